/*
 * Keeps one PmtWidget for each variable in a grid layout, keyed by the variable's id and placed at
 * the row and pile TVars gives it. Sync creates missing widgets, moves those whose cell changed
 * and shows each variable again. A removal listener registered in the constructor drops a widget
 * as soon as its variable leaves the list. A width change tells TVars how many piles fit and
 * rearranges, syncing again only when the pile count or the widget count no longer match.
 */
#include "core/ui/workspace/VarGridWidget.h"

#include "core/ui/workspace/HintRelay.h"
#include "core/ui/workspace/PmtWidget.h"
#include "core/ui/workspace/VarGridGeometry.h"
#include "core/options/Options.h"
#include "core/workspace/variables/Variables.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace kx {

VarGridWidget::VarGridWidget(TVars& vars, const TOptions& options, TSynVBScriptSyn& highlighter,
                             HintRelay& hints, QWidget* parent)
    : QWidget(parent)
    , vars_(vars)
    , options_(options)
    , highlighter_(highlighter)
    , hints_(hints)
    , grid_(new QGridLayout(this)) {
    grid_->setContentsMargins(2, 2, 2, 2);
    grid_->setSpacing(0);
    // Rows gather at the top instead of spreading over extra height.
    grid_->setAlignment(Qt::AlignTop);
    hints_.Watch(this, QString());
    // The listener is kept in removals_. Each removal drops the widget with that variable's id.
    removals_ = vars_.ListenForRemoval([this](const TPmt& pmt) { drop(pmt.Id()); });
}

PmtWidget* VarGridWidget::widgetFor(TPmt& pmt) {
    // A widget is made once per id and reused by later Syncs, and its signals are forwarded as the
    // grid's own.
    auto it = widgets_.find(pmt.Id());
    if (it != widgets_.end()) return it->second;
    auto* w = new PmtWidget(pmt, options_, highlighter_, hints_, this);
    connect(w, &PmtWidget::edited, this, &VarGridWidget::edited);
    connect(w, &PmtWidget::calculateRequested, this, &VarGridWidget::calculateRequested);
    connect(w, &PmtWidget::unitsConverterRequested, this, &VarGridWidget::unitsConverterRequested);
    widgets_[pmt.Id()] = w;
    return w;
}

void VarGridWidget::drop(TVarId id) {
    auto it = widgets_.find(id);
    if (it == widgets_.end()) return;
    // It leaves the grid now and is deleted once its own events are over.
    PmtWidget* w = it->second;
    widgets_.erase(it);
    // Detach comes first, so the widget never touches the variable again while its pending events
    // run before deleteLater frees it.
    w->Detach();
    grid_->removeWidget(w);
    w->deleteLater();
}

void VarGridWidget::Sync() {
    for (int i = 0; i < vars_.Count(); ++i) {
        PmtWidget* w = widgetFor(*vars_.Var(i));
        int row = -1, pile = -1, rowSpan = 0, pileSpan = 0;
        // A widget not yet in the layout keeps row and pile at -1, so it is always added below.
        if (int at = grid_->indexOf(w); at >= 0) grid_->getItemPosition(at, &row, &pile, &rowSpan, &pileSpan);
        if (row != vars_.RowOf(i) || pile != vars_.PileOf(i)) {
            grid_->removeWidget(w);
            // Only widgets whose cell changed are removed and added again.
            grid_->addWidget(w, vars_.RowOf(i), vars_.PileOf(i));
        }
        w->ShowModel();
        w->show();
        // The tallest widget's height so far sets the row height, which never shrinks.
        rowHeight_ = std::max(rowHeight_, w->sizeHint().height());
    }
    // Only the piles in use stretch, across the at most 5 piles RoomFor allows.
    for (int pile = 0; pile < 5; ++pile)
        grid_->setColumnStretch(pile, pile < vars_.Piles() ? 1 : 0);
    HintRelay::SetHint(this, vars_.NonEqualPiles() ? QStringLiteral("| Non-equal piles") : QString());
    setToolTip(vars_.NonEqualPiles() ? QStringLiteral("Non-equal piles") : QString());
    setMinimumHeight(NeededHeight());
}

void VarGridWidget::ApplyOptions() {
    for (auto& [id, w] : widgets_)
        w->ApplyOptions();
    // The variables' width may have changed: the next arrangement uses it.
    if (measuredWidth_ > 0) vars_.SetRoom(VarGridGeometry::RoomFor(measuredWidth_, options_.groupWidth));
}

PmtWidget* VarGridWidget::WidgetOf(int index) const {
    const TPmt* pmt = vars_.Var(index);
    // An index with no variable, or a variable Sync has not yet made a widget for, gives null.
    auto it = pmt ? widgets_.find(pmt->Id()) : widgets_.end();
    return it == widgets_.end() ? nullptr : it->second;
}

int VarGridWidget::NeededHeight() const {
    // Until a widget has been measured, the default row height is used; for example, 3 rows give 3
    // × 37 + 4 = 115 pixels.
    return VarGridGeometry::GridHeight(vars_.Rows(), rowHeight_ > 0 ? rowHeight_ : VarGridGeometry::DefaultRowHeight);
}

void VarGridWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only width changes matter, because height does not change how many piles fit.
    if (event->size().width() == event->oldSize().width()) return;
    const int piles = vars_.Piles();
    measuredWidth_ = event->size().width();
    vars_.SetRoom(VarGridGeometry::RoomFor(measuredWidth_, options_.groupWidth));
    vars_.ArrangeVars();
    // Sync runs again only when the arrangement changed the pile count or the widget count no
    // longer matches the variable count.
    if (vars_.Piles() != piles || int(widgets_.size()) != vars_.Count()) Sync();
}

} // namespace kx

#include "core/ui/workspace/CalcSpotWidget.h"

#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/options/Options.h"
#include "core/text/TextHelpers.h"
#include "core/ui/workspace/ExprLineWidget.h"
#include "core/ui/workspace/HintRelay.h"
#include "core/ui/workspace/OneLineField.h"
#include "core/ui/workspace/PmtWidget.h"
#include "core/ui/workspace/ProgramEditor.h"
#include "core/ui/workspace/VarGridWidget.h"
#include "core/workspace/CalcSpot.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <set>

namespace kx {

namespace {
constexpr int NoItem = std::numeric_limits<int>::min();
constexpr int ProgramEditorHeight = 150;
} // namespace

CalcSpotWidget::CalcSpotWidget(TCalcSpot& spot, const TOptions& options, TSynVBScriptSyn& highlighter,
                               QWidget* parent)
    : QWidget(parent)
    , spot_(spot)
    , options_(options)
    , highlighter_(highlighter)
    , hints_(new HintRelay(this))
    , editor_(new ProgramEditor(spot.Exprs, options, highlighter, this))
    , linesPanel_(new QWidget(this))
    , linesLayout_(new QVBoxLayout(linesPanel_))
    , grid_(new VarGridWidget(spot.Vars, options, highlighter, *hints_, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(editor_, 1);
    layout->addWidget(linesPanel_);
    layout->addWidget(grid_);
    layout->addStretch(0);
    linesLayout_->setContentsMargins(0, 0, 0, 0);
    linesLayout_->setSpacing(0);
    hints_->Watch(editor_, QStringLiteral("| Program"));

    connect(hints_, &HintRelay::hintChanged, this, &CalcSpotWidget::hintChanged);
    connect(editor_, &ProgramEditor::edited, this, &CalcSpotWidget::userEdited);
    connect(grid_, &VarGridWidget::edited, this, &CalcSpotWidget::userEdited);
    connect(grid_, &VarGridWidget::calculateRequested, this, &CalcSpotWidget::calculateRequested);
    connect(grid_, &VarGridWidget::unitsConverterRequested, this, &CalcSpotWidget::unitsConverterRequested);
    connect(qApp, &QApplication::focusChanged, this, &CalcSpotWidget::focusChanged);
    ApplyOptions();
    Refresh();
}

CalcSpotWidget::~CalcSpotWidget() {
    disconnect(qApp, &QApplication::focusChanged, this, &CalcSpotWidget::focusChanged);
}

ExprLineWidget* CalcSpotWidget::lineFor(TExpr* expr) {
    auto it = lines_.find(expr);
    if (it != lines_.end()) return it->second;
    auto* line =
        new ExprLineWidget(*expr, spot_.Exprs, spot_.project, options_, highlighter_, *hints_, linesPanel_);
    connect(line, &ExprLineWidget::edited, this, &CalcSpotWidget::userEdited);
    connect(line, &ExprLineWidget::calculateRequested, this, &CalcSpotWidget::calculateRequested);
    connect(line, &ExprLineWidget::memoRequested, this, &CalcSpotWidget::memoRequested);
    connect(line, &ExprLineWidget::hyperlinkRequested, this, &CalcSpotWidget::hyperlinkRequested);
    lines_[expr] = line;
    return line;
}

void CalcSpotWidget::syncLines() {
    std::set<TExpr*> present;
    for (int i = 0; i < spot_.Exprs.Count(); ++i)
        present.insert(spot_.Exprs.Expr(i));
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        // The line may be in the middle of its own event: it goes once that is over.
        linesLayout_->removeWidget(it->second);
        it->second->hide();
        it->second->deleteLater();
        it = lines_.erase(it);
    }
    for (int i = 0; i < spot_.Exprs.Count(); ++i) {
        ExprLineWidget* line = lineFor(spot_.Exprs.Expr(i));
        if (linesLayout_->indexOf(line) != i) {
            linesLayout_->removeWidget(line);
            linesLayout_->insertWidget(i, line);
        }
        line->ShowModel();
        line->show();
    }
}

void CalcSpotWidget::Refresh() {
    if (refreshing_) return;
    refreshing_ = true;
    syncLines();
    const bool program = spot_.Exprs.ProgramView();
    editor_->setVisible(program);
    if (program) {
        editor_->ShowModel();
        // The program's last error, while typing calculates it, stands in the status bar.
        HintRelay::SetHint(editor_, spot_.Exprs.programHint);
        const QWidget* focused = QApplication::focusWidget();
        if (focused && (focused == editor_ || editor_->isAncestorOf(focused)))
            emit hintChanged(HintPart(1, spot_.Exprs.programHint));
    }
    grid_->setVisible(spot_.CalcViewMode() != cvReduced);
    grid_->Sync();
    orderTabs();
    setEnabled(!spot_.Locked());
    refreshing_ = false;
}

void CalcSpotWidget::orderTabs() {
    QList<QWidget*> lines, vars;
    for (int i = 0; i < spot_.Exprs.Count(); ++i)
        if (ExprLineWidget* line = LineOf(i))
            lines << line->ExprField()->Edit() << line->ResultField()->Edit();
    for (int i = 0; i < spot_.Vars.Count(); ++i)
        if (PmtWidget* var = grid_->WidgetOf(i)) vars << var->NameField() << var->ValueField()->Edit();
    const QList<QWidget*> chain =
        spot_.Exprs.ProgramView() ? vars + QList<QWidget*>{editor_} + lines : lines + vars;
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void CalcSpotWidget::ApplyOptions() {
    highlighter_.SetEnabled(options_.colorCoding);
    QPalette pal = linesPanel_->palette();
    pal.setColor(QPalette::Window,
                 QColor(options_.exprsAroundColor & 0xFF, (options_.exprsAroundColor >> 8) & 0xFF,
                        (options_.exprsAroundColor >> 16) & 0xFF));
    linesPanel_->setPalette(pal);
    linesPanel_->setAutoFillBackground(true);
    for (auto& [expr, line] : lines_)
        line->ApplyOptions();
    grid_->ApplyOptions();
    editor_->ApplyOptions();
    Refresh();
}

void CalcSpotWidget::userEdited() {
    // Non-empty variables move ahead of empty ones: the item being typed into
    // may have a new index.
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused)) {
        const int index = itemIndexOf(focused);
        if (index != NoItem && index != spot_.GetActive()) {
            spot_.ActivateItem(index);
            syncFocusedSelection(focused);
        }
    }
    Refresh();
    emit edited();
}

QWidget* CalcSpotWidget::FieldOf(int itemIndex) const {
    if (itemIndex < 0) {
        ExprLineWidget* line = LineOf(-itemIndex - 1);
        return line ? line->ExprField()->Edit() : nullptr;
    }
    if (itemIndex == 0) return spot_.Exprs.ProgramView() ? editor_ : nullptr;
    PmtWidget* var = grid_->WidgetOf(itemIndex - 1);
    return var ? var->ValueField()->Edit() : nullptr;
}

ExprLineWidget* CalcSpotWidget::LineOf(int index) const {
    auto it = lines_.find(spot_.Exprs.Expr(index));
    return it == lines_.end() ? nullptr : it->second;
}

void CalcSpotWidget::FocusActiveItem() {
    spot_.ActiveItem(); // brings the index into range
    QWidget* field = FieldOf(spot_.GetActive());
    if (!field) field = FieldOf(-1);
    if (field) field->setFocus(Qt::OtherFocusReason);
}

int CalcSpotWidget::NeededHeight() const {
    int height = linesPanel_->sizeHint().height();
    if (spot_.Exprs.ProgramView()) height += std::max(ProgramEditorHeight, editor_->minimumHeight());
    if (spot_.CalcViewMode() != cvReduced) height += grid_->NeededHeight();
    return height;
}

int CalcSpotWidget::itemIndexOf(QWidget* w) {
    for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
        if (p == editor_) return 0;
        if (auto* var = qobject_cast<PmtWidget*>(p)) {
            const int index = spot_.Vars.IndexOf(&var->Pmt());
            if (index < 0) return NoItem;
            var->Pmt().nameFocused = w == var->NameField();
            return index + 1;
        }
        if (auto* line = qobject_cast<ExprLineWidget*>(p)) {
            const int index = spot_.Exprs.IndexOf(&line->Expr());
            if (index < 0) return NoItem;
            line->Expr().resultFocused = line->ResultField()->isAncestorOf(w);
            return -index - 1;
        }
    }
    return NoItem;
}

void CalcSpotWidget::focusChanged(QWidget* old, QWidget* now) {
    const bool wasIn = old && isAncestorOf(old);
    const bool isIn = now && isAncestorOf(now);
    if (wasIn && !isIn && now) {
        // The focus went elsewhere (a function button, say): the pilcrow shows where text will go.
        spot_.FrameExit();
        Refresh();
        return;
    }
    if (!isIn) return;
    if (!wasIn) spot_.FrameEnter();
    const int index = itemIndexOf(now);
    if (index != NoItem) spot_.ActivateItem(index);
    Refresh();
    syncFocusedSelection(now);
}

void CalcSpotWidget::syncFocusedSelection(QWidget* focused) {
    // The model follows the caret the user sees in the field that has the focus.
    for (QWidget* p = focused; p && p != this; p = p->parentWidget()) {
        if (auto* field = qobject_cast<OneLineField*>(p)) {
            field->SyncSelection();
            return;
        }
        if (auto* var = qobject_cast<PmtWidget*>(p); var && var->NameField() == focused) {
            var->SyncNameSelection();
            return;
        }
    }
}

} // namespace kx

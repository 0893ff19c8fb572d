/*
 * TfmGroups lays out to five scroll-area piles side by side and keeps one hidden-until-placed
 * TfmGroup frame per TGroup in frames_. TGroups drives it through the OnGroupAdded, OnGroupClosing
 * and OnLayout callbacks installed in the constructor and cleared in the destructor. In the other
 * direction, each frame's signals become calls on TGroups or are re-emitted as this frame's own
 * signals. relayout reads TGroups::Layout() and fills each pile with its group frames, then the
 * browser or an expanded board's page. inPiles_ remembers whose page was lifted into a pile, so it
 * can be handed back when the board is no longer expanded.
 */
#include "GroupsFrame.h"

#include "boards/groups/Groups.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kx {

TfmGroups::TfmGroups(TGroups& groups, BoardPageFactory pages, UiHooks& ui, QWidget* parent)
    : QWidget(parent)
    , groups_(groups)
    , pages_(std::move(pages))
    , ui_(ui) {
    setObjectName(QStringLiteral("fmGroups"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // Each pile is a resizable scroll area whose content layout ends in a stretch. relayout keeps
    // that stretch as the last item and inserts everything in front of it, so items pack to the
    // top.
    for (size_t i = 0; i < piles_.size(); ++i) {
        auto* box = new QScrollArea(this);
        box->setObjectName(QStringLiteral("Pile%1").arg(i + 1));
        box->setWidgetResizable(true);
        box->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget(box);
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addStretch(1);
        box->setWidget(content);
        piles_[i] = box;
        pileLayouts_[i] = layout;
        row->addWidget(box);
    }
    // Groups that existed before the hooks were installed get their frames here. Later ones come
    // through OnGroupAdded.
    for (int i = 0; i < groups_.GroupCount(); ++i)
        groupAdded(*groups_.GroupAt(i));
    // These assignments replace any callbacks TGroups held before. The destructor sets them back
    // to null.
    groups_.OnGroupAdded = [this](TGroup& g) { groupAdded(g); };
    groups_.OnGroupClosing = [this](TGroup& g) { groupClosing(g); };
    groups_.OnLayout = [this] { relayout(); };
    // Places the frames just created. Without this call they stay hidden until the model next asks
    // for a layout.
    relayout();
}

TfmGroups::~TfmGroups() {
    // The hooks are cleared first, so TGroups cannot call into a frame that is being destroyed.
    groups_.OnGroupAdded = nullptr;
    groups_.OnGroupClosing = nullptr;
    groups_.OnLayout = nullptr;
    // Group frames (and the board pages in them) go before the groups do.
    for (TfmGroup* f : std::as_const(frames_))
        delete f;
}

void TfmGroups::setBrowser(QWidget* browser) {
    browser_ = browser;
    // Relayout at once, so a new browser takes a browser pile without waiting for the next layout
    // change.
    relayout();
}

void TfmGroups::groupAdded(TGroup& group) {
    auto* frame = new TfmGroup(group, pages_, ui_, this);
    // Stays hidden until relayout finds the group in some pile.
    frame->hide();
    frames_.insert(&group, frame);
    connect(frame, &TfmGroup::entered, this,
            [this](TfmGroup* f) { groups_.SetActiveGroup(groups_.IndexOfGrp(f->group().Name())); });
    connect(frame, &TfmGroup::closeRequested, this,
            [this](TfmGroup* f) { groups_.Delete(groups_.IndexOfGrp(f->group().Name())); });
    connect(frame, &TfmGroup::addRequested, this,
            [this](TfmGroup* f) { emit addBoardRequested(&f->group()); });
    connect(frame, &TfmGroup::expandRequested, this, [this](IBoard* b) { groups_.ExpandToPile(*b); });
    connect(frame, &TfmGroup::restoreRequested, this, [this](IBoard* b) { groups_.Restore(*b); });
    connect(frame, &TfmGroup::exchangeRequested, this, [this](TfmGroup* source, TfmGroup* target) {
        groups_.Exchange(source->group().Name(), target->group().Name());
    });
    connect(frame, &TfmGroup::miniHelpRequested, this,
            [this](TfmGroup* f, int index) { emit miniHelpRequested(&f->group(), index); });
    connect(frame, &TfmGroup::editRequested, this,
            [this](TfmGroup* f) { emit editGroupRequested(&f->group()); });
}

void TfmGroups::groupClosing(TGroup& group) {
    // Entries whose page belongs to this frame are dropped first. Otherwise relayout would call
    // returnPage on the deleted frame.
    for (auto it = inPiles_.begin(); it != inPiles_.end();)
        it = it.value() == frames_.value(&group) ? inPiles_.erase(it) : std::next(it);
    // take removes the entry and returns the frame. Deleting null, for an unknown group, does
    // nothing.
    delete frames_.take(&group);
}

void TfmGroups::relayout() {
    // Guards against re-entry. A relayout asked for while one runs, for example through a TGroups
    // callback, returns at once.
    if (inLayout_) return;
    inLayout_ = true;
    const std::vector<TPileLayout> layout = groups_.Layout();
    // Boards no longer expanded go back to their tabs.
    for (auto it = inPiles_.begin(); it != inPiles_.end();) {
        const IBoard* board = it.key();
        const bool stays = std::any_of(layout.begin(), layout.end(),
                                       [&](const TPileLayout& p) { return p.Expanded == board; });
        if (stays) {
            ++it;
            continue;
        }
        // The key is stored as const IBoard*, while returnPage takes a mutable board.
        it.value()->returnPage(*const_cast<IBoard*>(board));
        it = inPiles_.erase(it);
    }
    for (size_t i = 0; i < piles_.size(); ++i) {
        QVBoxLayout* pileLayout = pileLayouts_[i];
        // Removes every layout item except the trailing stretch. The widgets remain children of
        // the content widget and are re-inserted below.
        while (pileLayout->count() > 1)
            pileLayout->takeAt(0);
        // Piles past the layout's size are hidden. For example, a two-pile layout shows piles 1
        // and 2 and hides 3 to 5.
        const bool shown = i < layout.size();
        piles_[i]->setVisible(shown);
        piles_[i]->setFixedWidth(groups_.PileWidth());
        if (!shown) continue;
        const TPileLayout& pile = layout[i];
        if (pile.State == TPileState::Browser && browser_) {
            browser_->setParent(piles_[i]->widget());
            pileLayout->insertWidget(0, browser_, 1);
            browser_->show();
        } else if (pile.State == TPileState::Expanded) {
            IBoard& board = *pile.Expanded;
            for (TfmGroup* f : std::as_const(frames_)) {
                QWidget* page = f->page(board);
                if (!page) continue;
                f->takePage(board);
                inPiles_.insert(&board, f);
                page->setParent(piles_[i]->widget());
                pileLayout->insertWidget(0, page, 1);
                page->show();
            }
        }
        // Groups are inserted from index 0 in order. So a pile reads top to bottom as its groups,
        // then the browser or page, then the stretch.
        int at = 0;
        for (TGroup* g : pile.Groups) {
            TfmGroup* f = frames_.value(g);
            if (!f) continue;
            f->setFixedHeight(groups_.GroupHeight());
            f->syncFromGroup();
            pileLayout->insertWidget(at++, f);
            f->show();
        }
    }
    // The browser is hidden when there are no piles or the first pile is not a Browser pile.
    if (browser_ && (layout.empty() || layout[0].State != TPileState::Browser)) browser_->hide();
    // A group placed nowhere (every pile holds a board) stays hidden.
    for (TfmGroup* f : std::as_const(frames_)) {
        bool placed = false;
        for (const TPileLayout& p : layout)
            placed |= std::find(p.Groups.begin(), p.Groups.end(), &f->group()) != p.Groups.end();
        if (!placed) f->hide();
    }
    // With no piles the whole frame hides, unless TGroups reports full expansion.
    setVisible(!layout.empty() || groups_.FullExpanded());
    // The guard is reset before laidOut is emitted, so handlers may relayout again.
    inLayout_ = false;
    emit laidOut();
}

void TfmGroups::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The pile count follows the width only when auto piles is on, the board is not fully expanded
    // and at least one pile exists.
    if (!autoPiles_ || groups_.FullExpanded() || groups_.PileCount() == 0) return;
    const int piles = groups_.PilesForWidth(event->size().width());
    // The count is changed only when the width calls for a different one.
    if (piles != groups_.PileCount()) groups_.SetPileCount(piles);
}

} // namespace kx

#pragma once
// The piles beside the workspace: up to five columns of group frames, the
// boards expanded to a pile, and the board browser's place in the first
// pile. What goes where is TGroups'; this frame draws it.

#include "boards/groups/ui/GroupFrame.h"

#include <QHash>
#include <QWidget>
#include <array>

class QScrollArea;
class QVBoxLayout;

namespace kx {

class TGroup;
class TGroups;

class TfmGroups : public QWidget {
    Q_OBJECT
public:
    // The piles and the hooks must outlive the frame.
    TfmGroups(TGroups& groups, BoardPageFactory pages, UiHooks& ui, QWidget* parent = nullptr);
    ~TfmGroups() override;

    TGroups& groups() { return groups_; }
    // The frame of an open group; null for none.
    TfmGroup* frame(const TGroup& group) const { return frames_.value(&group); }
    QScrollArea* pile(int index) const { return piles_.at(size_t(index)); }
    // The widget shown in the first pile when the board browser is on (null: a placeholder).
    void setBrowser(QWidget* browser);
    QWidget* browser() const { return browser_; }
    // The pile count follows the frame's width.
    void setAutoPiles(bool on) { autoPiles_ = on; }
    bool autoPiles() const { return autoPiles_; }

    // Lays the groups and expanded boards out as the piles say.
    void relayout();

signals:
    // The add button of a group: the open dialog is wanted.
    void addBoardRequested(kx::TGroup* group);
    void miniHelpRequested(kx::TGroup* group, int boardIndex);
    // A group's "Edit...": the group dialog is wanted.
    void editGroupRequested(kx::TGroup* group);
    void laidOut();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void groupAdded(TGroup& group);
    void groupClosing(TGroup& group);

    TGroups& groups_;
    BoardPageFactory pages_;
    UiHooks& ui_;
    std::array<QScrollArea*, 5> piles_{};
    std::array<QVBoxLayout*, 5> pileLayouts_{};
    QHash<const TGroup*, TfmGroup*> frames_;
    QHash<const IBoard*, TfmGroup*> inPiles_; // expanded boards and the frame whose page they are
    QWidget* browser_ = nullptr;
    bool autoPiles_ = true;
    bool inLayout_ = false;
};

} // namespace kx

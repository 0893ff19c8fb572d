#pragma once
// A function board: the functions of one component file as twenty button
// slots, opened and registered through the board manager, with what the
// buttons and their menu do apart from drawing.

#include "boards/board/Board.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

class TBrdManager;
class UiHooks;

class TFunc : public TBoard {
public:
    // `root` is the installation root (its BrdFunc/ holds the boards); the
    // manager and the hooks must outlive the board.
    TFunc(TBrdManager& manager, UiHooks& ui, QString root, QString groupName);
    // Leaves the manager's lists (without a reload) when still registered.
    ~TFunc() override;
    TFunc(const TFunc&) = delete;
    TFunc& operator=(const TFunc&) = delete;

    // Special names OpenBoard takes instead of a file.
    static inline const QString NewBoardName = QStringLiteral("<new>");
    static inline const QString ImportBoardName = QStringLiteral("<import>");

    // A board name from BrdFunc/, a path to a ".wsc" anywhere, or a name
    // containing "<new>" (asks for a name and language and makes the file)
    // or "<import>" (through ImportBoard).
    bool OpenBoard(const QString& fileName) override;
    bool CloseBoard() override;
    // Tells the widget to lay out and label its buttons again.
    void RefreshView() override;
    bool ExpandableWhenOpen() const override { return false; }

    // --- IBoard
    std::shared_ptr<TInnerFB> Inner() const override { return inner_; }
    void SetInner(std::shared_ptr<TInnerFB> inner) override;
    QString ClassId() const override;
    // Reads FileText (the file when there is none yet) into a new content.
    bool ReadContent() override;

    // The content; null until the board is open.
    const TInnerFB* Content() const { return inner_.get(); }
    const tFn* Slot(int slot) const;
    bool IsDefined(int slot) const;
    const QString& Root() const { return root_; }

    // --- buttons
    // A mouse release on the button of `slot`: a plain left click on a
    // defined slot calls OnInsertFunction, Shift or another button asks for
    // the menu (OnMenuRequested), a click on an empty slot does nothing.
    void ButtonReleased(int slot, bool leftButton, bool shift);
    // Inserts a call of the slot's function into the workspace's active field.
    std::function<void(const TFunc&, int slot)> OnInsertFunction;
    // The widget shows the button menu of the slot.
    std::function<void(TFunc&, int slot)> OnMenuRequested;
    // The widget lays out its buttons again.
    Event OnViewChanged;
    // Whether the workspace shows a single expression (a new function can be
    // made from its state); false when unset.
    std::function<bool()> SingleExpression;

    // --- the menu's actions
    // Shows the mini help of the board (view mode); on an empty slot, Edit.
    void MiniHelpClicked(int slot);
    // Follows the function's hyperlink; on an empty slot, marks it defined
    // (a function from the workspace state) and edits it.
    void HyperlinkClicked(int slot);
    // Opens the editor on the slot (a new function for an empty one).
    void EditClicked(int slot);
    // Clears the slot (after asking beginners), saves and reloads.
    void DeleteClicked(int slot);
    // The editor on the whole board (the toolbar's Edit button).
    void EditBoardClicked();
    // The mini help window (board kind and text); set by whoever shows it.
    std::function<void(const TFunc&)> OnShowMiniHelp;
    // The function-board editor: the board and the preselected slot (0: the
    // whole board); returns the changed text, nothing when unchanged.
    std::function<std::optional<QString>(TFunc&, int slot)> OnEditBoard;
    // Imports an old board for "<import>": fills the content and the name;
    // false when cancelled or failed. Without it "<import>" fails.
    std::function<bool(TInnerFB&, QString& name)> ImportBoard;
    // The Beginners option: deleting a function asks first.
    bool Beginners = true;

    // --- changing the content
    // Composes FileText from the content, saves it (with backup) and fires
    // OnEdited so the manager reads it again and reloads.
    void SaveContent();
    // Saves FileText to the board's file (the toolbar's Save).
    void SaveFileText();
    // Gives the board a new name asked for through the hooks; false when
    // cancelled or refused (the board then stays under its old name).
    // Throws EM for a name that is not an identifier.
    bool RenameBoard();

    // --- dragging functions between buttons
    // Whether the function in `sourceSlot` of `source` may be dropped on
    // `targetSlot` of this board.
    bool CanDrop(const TFunc& source, int sourceSlot, int targetSlot) const;
    // Moves (same board) or copies (another board) the function and saves
    // the target board before it is reloaded. Throws EM "#125" when the
    // target's file is missing (nothing changes then).
    void Drop(TFunc& source, int sourceSlot, int targetSlot);
    // True while a drag is being started from a button.
    bool Dragging = false;

private:
    bool makeNewBoard(const QString& fileName);
    bool askNewBoard();
    bool askFreeName();
    QString boardPath(const QString& name) const;
    bool registerWithManager();
    bool isRegistered() const;
    void setContentEdited();
    // Runs the editor on the slot (0: the whole board); saves a changed text,
    // else puts the slot's Defined flag back. Whether the text changed.
    bool runEditor(int slot, bool definedBefore);
    // The board's text under a new name and class id (`info` follows).
    QString renamedText(const QString& name, TBrdInfo& info) const;
    void restoreRefusedName(const TBrdInfo& oldInfo, const QString& oldFile, const QString& oldText,
                            const QString& refusal);

    TBrdManager& manager_;
    UiHooks& ui_;
    QString root_;
    std::shared_ptr<TInnerFB> inner_;
    // The content of a board being made ("<new>", "<import>") until it is saved.
    std::unique_ptr<TInnerFB> fresh_;
};

} // namespace kx

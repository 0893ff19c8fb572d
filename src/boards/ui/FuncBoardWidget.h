#pragma once
// A function board on screen: the board frame with the twenty function
// buttons, their menu and the dragging of functions between buttons. What
// each button does is TFunc's; this class draws and forwards.

#include "BoardFrame.h"

#include <QMimeData>
#include <QPushButton>
#include <array>
#include <memory>

class QMenu;
class QToolBar;

namespace kx {

class TFunc;
class FuncBoardWidget;

// One function button; its slot is 1..20.
class FuncButton : public QPushButton {
    Q_OBJECT
public:
    FuncButton(FuncBoardWidget& board, int slot, QWidget* parent);
    int slot() const { return slot_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    FuncBoardWidget& board_;
    int slot_;
    QPoint pressAt_;
    bool dragArmed_ = false;
};

// What a dragged function carries: its board and slot.
class FuncMimeData : public QMimeData {
    Q_OBJECT
public:
    static inline const QString Format = QStringLiteral("application/x-korvax-function");
    FuncMimeData(FuncBoardWidget& source, int slot);
    FuncBoardWidget* source() const { return source_; }
    int slot() const { return slot_; }

private:
    QPointer<FuncBoardWidget> source_;
    int slot_;
};

class FuncBoardWidget : public BoardFrame {
    Q_OBJECT
public:
    // Takes the board (not yet opened); open it with open().
    FuncBoardWidget(std::unique_ptr<TFunc> board, UiHooks& ui, QWidget* sheet = nullptr);
    // Shows a board someone else owns (a group); it must outlive the widget.
    FuncBoardWidget(TFunc& board, UiHooks& ui, QWidget* sheet = nullptr);
    ~FuncBoardWidget() override;

    TFunc& func() { return *func_; }
    const TFunc& func() const { return *func_; }
    // Opens the board from a file or a special name (TBoard::Create).
    bool open(const QString& fileName);

    FuncButton* button(int slot) const { return buttons_.at(size_t(slot - 1)); }
    QMenu* menu() const { return menu_; }
    QToolBar* funcToolBar() const { return funcToolBar_; }
    // Sets up the menu's items for `slot` (done before it pops up).
    void prepareMenu(int slot);
    // The slot the menu was last prepared for.
    int menuSlot() const { return menuSlot_; }

    // Captions, hints and geometry from the board's content.
    void refreshButtons();

    // The drag-and-drop handlers of the buttons.
    bool canAccept(const QMimeData* data, int targetSlot) const;
    // Drops the function; false when refused or failed (the failure is shown).
    bool drop(const QMimeData* data, int targetSlot);
    // Starts dragging the function of `slot` (blocks until the drop).
    void startDrag(int slot);

protected:
    // The buttons follow the size of the area they fill.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void layoutButtons();

    TFunc* func_; // owned by the frame
    std::array<FuncButton*, 20> buttons_{};
    QWidget* grid_ = nullptr;
    QToolBar* funcToolBar_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* miniHelpItem_ = nullptr;
    QAction* hyperlinkItem_ = nullptr;
    QAction* editItem_ = nullptr;
    QAction* deleteItem_ = nullptr;
    int menuSlot_ = 0;
};

} // namespace kx

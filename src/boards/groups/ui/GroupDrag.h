#pragma once
// Dragging a group's tabs and its title with the left button, and taking
// such drops: a tab dropped on the tabs of its own group moves there, on
// another group's tabs it is copied; a title dropped on another group's
// title exchanges the two groups. What a drop does is decided in BoardDrop.

#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QTabBar;

namespace kx {

class TfmGroup;
class UiHooks;

// What a dragged tab or title carries: the group frame it left and, for a
// tab, the board's name (its index may change while the drag goes on).
class TGroupMimeData : public QMimeData {
    Q_OBJECT
public:
    static inline const QString TabFormat = QStringLiteral("application/x-korvax-board-tab");
    static inline const QString TitleFormat = QStringLiteral("application/x-korvax-group-title");
    // A tab of `source` showing `board`.
    TGroupMimeData(TfmGroup& source, const QString& board);
    // The title of `source`.
    explicit TGroupMimeData(TfmGroup& source);
    TfmGroup* source() const { return source_; }
    const QString& board() const { return board_; }
    bool isTitle() const { return hasFormat(TitleFormat); }

private:
    QPointer<TfmGroup> source_;
    QString board_;
};

// Installed on a group frame's tab bar and title by the frame itself.
class TGroupDragger : public QObject {
    Q_OBJECT
public:
    // The frame and the hooks must outlive the dragger (the frame owns it).
    TGroupDragger(TfmGroup& frame, UiHooks& ui);

    // The drop handlers (the drag events come here): `at` in the tab bar's coordinates.
    bool canDropTab(const QMimeData* data) const;
    bool dropTab(const QMimeData* data, const QPoint& at);
    bool canDropTitle(const QMimeData* data) const;
    bool dropTitle(const QMimeData* data);

signals:
    // The title of `source` was dropped on this group's title.
    void exchangeRequested(kx::TfmGroup* source, kx::TfmGroup* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mouseEvent(QObject* watched, QEvent* event);
    void startDrag(QObject* watched);

    TfmGroup& frame_;
    UiHooks& ui_;
    QPoint pressAt_;
    QObject* pressedOn_ = nullptr; // the tab bar or the title while the left button is down there
    QString pressedBoard_;
};

} // namespace kx

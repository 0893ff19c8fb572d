#pragma once
// The mini help window: a board's or group's mini help with its descriptive
// fields, items and source (view mode), and a small editor for a memo
// (edit mode: a user data board's mini help, an expression's memo).

#include "boards/groups/BoardCatalog.h"

#include <QDialog>

class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QToolBar;

namespace kx {

class TfrmMiniHelp : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1300;

    explicit TfrmMiniHelp(QWidget* parent = nullptr);

    // View mode for a file's text; for a group `groupBoards` ("name=description"
    // lines of its open boards) replaces the items of its file. Runs modally.
    void ShowBoardHelp(TCatalogKind kind, const QString& text, const QStringList& groupBoards = {});
    // Edit mode: Done replaces `text` with the edited one (true); Cancel or
    // Escape leaves it (false).
    bool EditMemo(QString& text);

    // The two modes without running the window (ShowBoardHelp and EditMemo run it).
    void PrepareBoardHelp(TCatalogKind kind, const QString& text, const QStringList& groupBoards = {});
    void PrepareMemo(const QString& text);
    bool EditMode() const { return editMode_; }
    QString MemoText() const;

    QTextEdit* miniHelp() const { return REdit_; }
    QTableWidget* info() const { return vleInfo_; }
    QTableWidget* items() const { return vleItems_; }
    QPlainTextEdit* source() const { return source_; }
    QTabWidget* pages() const { return PageControl1_; }
    QToolBar* toolBar() const { return toolBar_; }

Q_SIGNALS:
    // F1: the program's help on this window.
    void helpRequested(int topic);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setMode(bool edit);
    void showText(const QString& text);

    QToolBar* toolBar_;
    QTabWidget* PageControl1_;
    QTextEdit* REdit_;
    QTableWidget* vleInfo_;
    QTableWidget* vleItems_;
    QPlainTextEdit* source_;
    bool editMode_ = false;
};

} // namespace kx

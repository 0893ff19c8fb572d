/*
 * TfrmMiniHelp is one dialog with two modes. It has a Done/Cancel toolbar and three tabs: mini
 * help plus info, items, and XML source. setMode switches between view mode and edit mode. In view
 * mode the text is read-only, the info table and tab bar show and the toolbar hides. In edit mode
 * the text is editable, the toolbar shows and the tab bar hides. PrepareBoardHelp and PrepareMemo
 * fill the widgets without running the dialog. ShowBoardHelp and EditMemo fill it and then run it
 * modally.
 */
#include "MiniHelpWindow.h"

#include "MiniHelpText.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace kx {

namespace {
// A read-only two-column table without row numbers, starting with no rows.
QTableWidget* pairList(QWidget* parent, const QString& key, const QString& value) {
    auto* list = new QTableWidget(0, 2, parent);
    list->setHorizontalHeaderLabels({key, value});
    list->horizontalHeader()->setStretchLastSection(true);
    list->verticalHeader()->hide();
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

// Appends one key/value row at the bottom.
void addRow(QTableWidget* list, const QString& key, const QString& value) {
    const int row = list->rowCount();
    list->insertRow(row);
    list->setItem(row, 0, new QTableWidgetItem(key));
    list->setItem(row, 1, new QTableWidgetItem(value));
}
} // namespace

TfrmMiniHelp::TfrmMiniHelp(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmMiniHelp"));
    resize(420, 360);
    auto* column = new QVBoxLayout(this);
    toolBar_ = new QToolBar(this);
    // Done accepts and Cancel rejects. EditMemo reads the text back only on acceptance.
    QAction* done = toolBar_->addAction(QStringLiteral("  Done"), this, &QDialog::accept);
    done->setObjectName(QStringLiteral("tbDone"));
    QAction* cancel = toolBar_->addAction(QStringLiteral(" Cancel "), this, &QDialog::reject);
    cancel->setObjectName(QStringLiteral("tbCancel"));
    column->addWidget(toolBar_);
    PageControl1_ = new QTabWidget(this);
    auto* tsMHelp = new QWidget;
    auto* helpColumn = new QVBoxLayout(tsMHelp);
    REdit_ = new QTextEdit(tsMHelp);
    // Pasting inserts plain text only, so the memo read back by MemoText holds no formatting.
    REdit_->setAcceptRichText(false);
    vleInfo_ = pairList(tsMHelp, QStringLiteral("Key"), QStringLiteral("Value"));
    helpColumn->addWidget(REdit_, 2);
    helpColumn->addWidget(vleInfo_, 1);
    // The doubled ampersand shows one literal ampersand rather than marking a mnemonic.
    PageControl1_->addTab(tsMHelp, QStringLiteral("MiniHelp && Info"));
    // Created without a parent. addTab gives the table to the tab widget.
    vleItems_ = pairList(nullptr, QStringLiteral("Item"), QStringLiteral("Description"));
    PageControl1_->addTab(vleItems_, QStringLiteral("Items description"));
    source_ = new QPlainTextEdit;
    source_->setReadOnly(true);
    PageControl1_->addTab(source_, QStringLiteral("XML Source"));
    column->addWidget(PageControl1_);
}

void TfrmMiniHelp::setMode(bool edit) {
    editMode_ = edit;
    setWindowTitle(edit ? QStringLiteral("Edit MiniHelp/Memo") : QStringLiteral("MiniHelp etc."));
    REdit_->setReadOnly(!edit);
    toolBar_->setVisible(edit);
    vleInfo_->setVisible(!edit);
    // In edit mode the tab bar is hidden and the first tab forced, so only the memo editor can be
    // reached.
    PageControl1_->tabBar()->setVisible(!edit);
    PageControl1_->setCurrentIndex(0);
}

void TfrmMiniHelp::showText(const QString& text) {
    ShowMiniHelpText(*REdit_, text);
}

void TfrmMiniHelp::PrepareBoardHelp(TCatalogKind kind, const QString& text, const QStringList& groupBoards) {
    setMode(false);
    QStringList items;
    TBrdInfo info;
    DescribeBoard(kind, text, items, info);
    // For a group the items parsed from its file are dropped in favour of the open boards' lines.
    if (kind == TCatalogKind::Group) items = groupBoards;
    vleItems_->setRowCount(0);
    for (const QString& item : items)
        addRow(vleItems_, item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1));
    showText(info.MiniHelp);
    source_->setPlainText(text);
    vleInfo_->setRowCount(0);
    const std::pair<const char*, QString> fields[] = {{"Keywords", info.Keywords},
                                                      {"Hyperlink", info.Hyperlink},
                                                      {"Author", info.Author},
                                                      {"Version", info.Version}};
    // Only non-empty fields become rows. When all are empty, the info table is hidden even in view
    // mode.
    for (const auto& [key, value] : fields)
        if (!value.isEmpty()) addRow(vleInfo_, QString::fromLatin1(key), value);
    vleInfo_->setVisible(vleInfo_->rowCount() > 0);
}

void TfrmMiniHelp::ShowBoardHelp(TCatalogKind kind, const QString& text, const QStringList& groupBoards) {
    PrepareBoardHelp(kind, text, groupBoards);
    exec();
}

void TfrmMiniHelp::PrepareMemo(const QString& text) {
    setMode(true);
    showText(text);
}

QString TfrmMiniHelp::MemoText() const {
    return REdit_->toPlainText();
}

bool TfrmMiniHelp::EditMemo(QString& text) {
    PrepareMemo(text);
    // On Cancel or Escape the caller's text is left as it was.
    if (exec() != QDialog::Accepted) return false;
    text = MemoText();
    return true;
}

void TfrmMiniHelp::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Q_EMIT helpRequested(HelpTopic);
        return;
    }
    // Copy on the Items tab puts every row on the clipboard as "item<TAB>description", one per
    // line. Both cells exist because addRow always sets them.
    if (event->matches(QKeySequence::Copy) && PageControl1_->currentWidget() == vleItems_) {
        QString text;
        for (int r = 0; r < vleItems_->rowCount(); ++r)
            text += vleItems_->item(r, 0)->text() + QLatin1Char('\t') + vleItems_->item(r, 1)->text() +
                    QLatin1Char('\n');
        QApplication::clipboard()->setText(text);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kx

// The open dialog (offscreen): the common list follows the kind checks and
// the keyword filter, the group and user data lists follow their folder
// trees, "More" shows the details each kind has, Find steps through the
// rows, Copy and OK give the list and the chosen file.
#include "boards/groups/ui/OpenDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// Source-tree root with a trailing slash; the fixture copies the shipped sample files from here.
const QString kShipped = QStringLiteral(KORVAX_SOURCE_ROOT_DIR "/");

// Writes bytes and creates any missing parent folders first. A failed open records a fatal failure
// but returns only from this helper.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test gets a temporary tree laid out like the program's folders. It holds copied samples
// plus files made to hit edge cases: a truncated board, an empty text file, a .csv that is not
// listed, an oversized .prn, a second user folder, and a second group folder whose group names a
// board that does not exist. The dialog opens on the Common page.
class OpenDialog : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Starts empty, so the dialog falls back to the root's Data/ folder; the dialog writes the
    // chosen folder back here on OK.
    QString userOption; // the options' user-data folder
    std::unique_ptr<TfrmOpenDialog> dialog;
    QString root() const { return dir.path() + "/"; }
    void SetUp() override {
        for (const char* f : {"BrdFunc/Trig.wsc", "BrdFunc/Stat.wsc", "BrdData/Constants.dbd",
                              "Groups/Math.grp", "Groups/Science.grp", "Data/Kepler.dat"}) {
            QDir().mkpath(QFileInfo(root() + f).absolutePath());
            QFile::copy(kShipped + f, root() + f);
        }
        // Not a complete board, so the Functions list leaves it out.
        write(root() + "BrdFunc/Broken.wsc", "<component");
        write(root() + "Data/Empty.txt", "");
        // The user data list shows only Bad.prn, Empty.txt and Kepler.dat, so this .csv file is
        // not listed.
        write(root() + "Data/notes.csv", "not user data\n");
        // More columns than a user data table may hold: the reader refuses it.
        write(root() + "Data/Bad.prn", "'refused\n" + QByteArray(20000, '\t') + "x\n");
        write(root() + "Mine/Lab.dat", "'Lab readings\n1\t2\n");
        // Gone.wsc is not on disk, so the group's items row for it has no description.
        write(root() + "Other/Two.grp", "[MiniHelp]\nTwo boards\n[Boards]\nTrig.wsc\nGone.wsc\n");
        // The address of userOption lets the dialog both read and update the kept user-data
        // folder.
        dialog = std::make_unique<TfrmOpenDialog>(root(), nullptr, &userOption);
        dialog->Prepare(TfrmOpenDialog::Common);
    }
    // Collects one column of a page's list from top to bottom; every row must have an item in that
    // column.
    QStringList column(TfrmOpenDialog::Page page, int c = 0) const {
        QStringList cells;
        QTableWidget* t = dialog->list(page);
        for (int r = 0; r < t->rowCount(); ++r)
            cells << t->item(r, c)->text();
        return cells;
    }
    QStringList common() const { return column(TfrmOpenDialog::Common); }
    // Selects a folder in a page's tree, as a click does.
    void chooseFolder(const char* tree, const QString& folder) {
        auto* view = dialog->findChild<QTreeView*>(tree);
        ASSERT_NE(view, nullptr);
        auto* model = qobject_cast<QFileSystemModel*>(view->model());
        ASSERT_NE(model, nullptr);
        // Setting the current index of the tree's model makes the dialog relist that folder.
        view->setCurrentIndex(model->index(folder));
    }
    // Switches to the page, then selects the row whose first column equals the name; the test
    // fails here if the file is not listed.
    void selectFile(TfrmOpenDialog::Page page, const QString& name) {
        dialog->pages()->setCurrentIndex(page);
        const int row = int(column(page).indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        dialog->list(page)->selectRow(row);
    }
    // The detail pages shown, by title.
    QStringList detailPages() const {
        QStringList shown;
        for (int i = 0; i < dialog->details()->count(); ++i)
            if (dialog->details()->isTabVisible(i)) shown << dialog->details()->tabText(i);
        return shown;
    }
    // Returns "<missing>" rather than an empty string, so a missing key cannot pass as an empty
    // value and shows up in failure messages.
    QString info(const QString& key) const {
        QTableWidget* t = dialog->infoView();
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0)->text() == key) return t->item(r, 1)->text();
        return "<missing>";
    }
    // Keyword items read "word (...)". Matching on the word plus " (" keeps "math" from matching a
    // longer word that starts with "math".
    QListWidgetItem* keyword(const QString& word) const {
        for (int i = 0; i < dialog->keywords()->count(); ++i)
            if (dialog->keywords()->item(i)->text().startsWith(word + " ("))
                return dialog->keywords()->item(i);
        return nullptr;
    }
};

// The common list shows groups, then function boards, then databases, each sorted by name.
// Unchecking a kind removes its rows.
TEST_F(OpenDialog, TheCommonListFollowsTheKindChecks) {
    EXPECT_EQ(common(), (QStringList{"Math.grp", "Science.grp", "Stat.wsc", "Trig.wsc", "Constants.dbd"}));
    EXPECT_EQ(dialog->list(TfrmOpenDialog::Functions)->rowCount(), 2) << "a broken board is not listed";
    dialog->kindCheck(TCatalogKind::Group)->setChecked(false);
    dialog->kindCheck(TCatalogKind::Data)->setChecked(false);
    EXPECT_EQ(common(), (QStringList{"Stat.wsc", "Trig.wsc"}));
}

// With the filter on and every keyword checked, all 5 files remain. Uncheck All empties the list,
// checking "math" leaves only Math.grp, and turning the filter off shows all 5 again.
TEST_F(OpenDialog, TheKeywordFilterKeepsTheFilesOfTheCheckedKeywords) {
    dialog->keywordsCheck()->setChecked(true);
    EXPECT_EQ(common().size(), 5) << "every keyword starts checked";
    ASSERT_NE(keyword("math"), nullptr);
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Uncheck All") b->click();
    EXPECT_TRUE(common().isEmpty());
    keyword("math")->setCheckState(Qt::Checked);
    EXPECT_EQ(common(), QStringList{"Math.grp"});
    dialog->keywordsCheck()->setChecked(false);
    EXPECT_EQ(common().size(), 5);
}

// Find trims the text and ignores case, so "  PHYSICAL constants " matches. Forward from no
// selection reaches Science.grp, then Constants.dbd, and backward returns to Science.grp. OK then
// gives the absolute path.
TEST_F(OpenDialog, FindSelectsAMatchingRowAndOkGivesItsPath) {
    dialog->findEdit()->setText("  PHYSICAL constants ");
    dialog->findNext(true);
    QTableWidget* t = dialog->list(TfrmOpenDialog::Common);
    ASSERT_GE(t->currentRow(), 0);
    EXPECT_EQ(t->item(t->currentRow(), 0)->text(), "Science.grp");
    dialog->findNext(true);
    EXPECT_EQ(t->item(t->currentRow(), 0)->text(), "Constants.dbd");
    dialog->findNext(false);
    EXPECT_EQ(t->item(t->currentRow(), 0)->text(), "Science.grp");
    dialog->acceptSelection();
    EXPECT_EQ(dialog->Result(), QDir(root()).absoluteFilePath("Groups/Science.grp"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// With no kept folder, the user page lists the root's Data/ folder sorted by name, without
// notes.csv. An empty file's first line is shown as a single space.
TEST_F(OpenDialog, TheUserDataPageListsTheFilesOfTheUserFolder) {
    EXPECT_EQ(dialog->userFolder(), root() + "Data/") << "no folder kept in the options: the root's Data/";
    EXPECT_EQ(dialog->list(TfrmOpenDialog::UserData)->horizontalHeaderItem(1)->text(), "First line");
    EXPECT_EQ(column(TfrmOpenDialog::UserData), (QStringList{"Bad.prn", "Empty.txt", "Kepler.dat"}));
    const QStringList firsts = column(TfrmOpenDialog::UserData, 1);
    EXPECT_EQ(firsts[1], " ") << "an empty file shows a blank";
    EXPECT_TRUE(firsts[2].startsWith("'Kepler's third law")) << firsts[2].toStdString();

    // Choosing another folder in the user tree relists the page with that folder's files.
    chooseFolder("stvUser", root() + "Mine");
    EXPECT_EQ(dialog->userFolder(), root() + "Mine/");
    EXPECT_EQ(column(TfrmOpenDialog::UserData), QStringList{"Lab.dat"});
}

// OK on the user page gives the folder plus the file name. It also stores the folder, with its
// trailing slash, in userOption.
TEST_F(OpenDialog, OkOnUserDataGivesFolderAndFileAndKeepsTheFolderInTheOptions) {
    chooseFolder("stvUser", root() + "Mine");
    selectFile(TfrmOpenDialog::UserData, "Lab.dat");
    dialog->acceptSelection();
    EXPECT_EQ(dialog->Result(), root() + "Mine/Lab.dat");
    EXPECT_EQ(userOption, root() + "Mine/");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // The next opening starts in the kept folder; a kept folder that is gone gives Data/ again.
    dialog->Prepare(TfrmOpenDialog::UserData);
    EXPECT_EQ(dialog->pages()->currentIndex(), TfrmOpenDialog::UserData);
    EXPECT_EQ(column(TfrmOpenDialog::UserData), QStringList{"Lab.dat"});
    EXPECT_TRUE(dialog->Result().isEmpty()) << "cleared when the dialog opens";
    userOption = root() + "Gone/";
    dialog->Prepare(-1);
    EXPECT_EQ(dialog->pages()->currentIndex(), TfrmOpenDialog::UserData) << "outside the pages: the last one";
    EXPECT_EQ(dialog->userFolder(), root() + "Data/");
}

// The group page starts in Groups/. Choosing Other replaces the group rows of the common list too,
// so Two.grp comes first and Math.grp is gone.
TEST_F(OpenDialog, TheGroupListFollowsTheGroupTree) {
    EXPECT_EQ(dialog->groupFolder(), root() + "Groups/");
    EXPECT_EQ(column(TfrmOpenDialog::Groups), (QStringList{"Math.grp", "Science.grp"}));
    chooseFolder("stvGroups", root() + "Other");
    EXPECT_EQ(column(TfrmOpenDialog::Groups), QStringList{"Two.grp"});
    EXPECT_EQ(common().first(), "Two.grp") << "the common list takes the new groups";
    EXPECT_FALSE(common().contains("Math.grp"));

    // With More on, selecting a group fills the items table with its boards in file order. A
    // board's description is taken from the listed boards, and Gone.wsc is not listed, so its
    // description is empty.
    dialog->moreButton()->setChecked(true);
    selectFile(TfrmOpenDialog::Groups, "Two.grp");
    QTableWidget* items = dialog->itemsView();
    ASSERT_EQ(items->rowCount(), 2);
    EXPECT_EQ(items->item(0, 0)->text(), "Trig.wsc");
    EXPECT_TRUE(items->item(0, 1)->text().startsWith("Inverse and reciprocal")) << "the board's description";
    EXPECT_EQ(items->item(1, 0)->text(), "Gone.wsc");
    EXPECT_EQ(items->item(1, 1)->text(), "") << "a board not listed has no description";
}

// More makes the dialog taller, and turning it off restores the exact height. A group shows
// MiniHelp and Items, a database also shows Info+, and user data shows only the User Data page.
TEST_F(OpenDialog, MoreShowsTheDetailPagesOfTheSelectedKind) {
    dialog->show();
    const int height = dialog->height();
    dialog->moreButton()->setChecked(true);
    EXPECT_GT(dialog->height(), height);

    selectFile(TfrmOpenDialog::Common, "Math.grp");
    EXPECT_EQ(detailPages(), (QStringList{"MiniHelp", "Items"}));
    EXPECT_TRUE(dialog->miniHelpView()->toPlainText().startsWith("Mathematics"));

    selectFile(TfrmOpenDialog::Databases, "Constants.dbd");
    EXPECT_EQ(detailPages(), (QStringList{"MiniHelp", "Info+", "Items"}));
    const QTextBlock first = dialog->miniHelpView()->document()->firstBlock();
    // Takes the weight of the block's first fragment, which is enough because a line has one
    // weight throughout.
    const auto weight = [](const QTextBlock& b) { return b.begin().fragment().charFormat().fontWeight(); };
    EXPECT_FALSE(first.text().isEmpty());
    EXPECT_EQ(weight(first), QFont::Bold) << "the first line is bold";
    ASSERT_TRUE(first.next().isValid());
    EXPECT_EQ(weight(first.next()), QFont::Normal);
    EXPECT_TRUE(info("Version").endsWith("  (2026-12-13 - 2026-12-13)")) << info("Version").toStdString();
    EXPECT_EQ(info("Classid").size(), 38);
    EXPECT_TRUE(info("Keywords").contains("CODATA"));
    EXPECT_TRUE(dialog->itemsView()->item(0, 0)->text().startsWith("speed of light"));

    selectFile(TfrmOpenDialog::UserData, "Kepler.dat");
    EXPECT_EQ(detailPages(), QStringList{"User Data"});
    QTableWidget* grid = dialog->userDataGrid();
    EXPECT_GT(grid->rowCount(), 5);
    EXPECT_EQ(grid->columnCount(), 2);
    ASSERT_NE(grid->item(0, 0), nullptr);
    // Lines that start with a quote are mini help, so the grid starts at the first data line.
    EXPECT_FALSE(grid->item(0, 0)->text().startsWith("'")) << "mini help lines are no data";
    // isVisibleTo tests visibility relative to the dialog, so it works whether or not the dialog
    // is on screen.
    EXPECT_FALSE(dialog->userDataNote()->isVisibleTo(dialog.get()));

    dialog->moreButton()->setChecked(false);
    EXPECT_EQ(dialog->height(), height);
}

// A file the reader refuses shows the reader's message and leaves the grid empty. Selecting a
// readable file hides the message and fills the grid.
TEST_F(OpenDialog, AUserDataFileTheReaderRefusesShowsItsMessage) {
    dialog->moreButton()->setChecked(true);
    selectFile(TfrmOpenDialog::UserData, "Bad.prn");
    EXPECT_TRUE(dialog->userDataNote()->isVisibleTo(dialog.get()));
    EXPECT_TRUE(dialog->userDataNote()->text().contains("too large"))
        << dialog->userDataNote()->text().toStdString();
    EXPECT_EQ(dialog->userDataGrid()->rowCount(), 0);
    selectFile(TfrmOpenDialog::UserData, "Kepler.dat");
    EXPECT_FALSE(dialog->userDataNote()->isVisibleTo(dialog.get())) << "the next file clears the message";
    EXPECT_GT(dialog->userDataGrid()->rowCount(), 0);
}

// The find buttons stay disabled while the text is empty or only spaces. On the user page Find
// searches the files' mini help, so " ORBIT" finds Kepler.dat. With no further match the row stays
// where it is, and searching back for "refused" reaches Bad.prn.
TEST_F(OpenDialog, FindStepsThroughTheUserDataMiniHelpsWhileTheTextIsNotBlank) {
    EXPECT_FALSE(dialog->findButton(true)->isEnabled());
    dialog->findEdit()->setText("   ");
    EXPECT_FALSE(dialog->findButton(false)->isEnabled()) << "blank text";
    dialog->pages()->setCurrentIndex(TfrmOpenDialog::UserData);
    dialog->findEdit()->setText(" ORBIT");
    EXPECT_TRUE(dialog->findButton(true)->isEnabled());
    dialog->findButton(true)->click();
    QTableWidget* t = dialog->list(TfrmOpenDialog::UserData);
    ASSERT_GE(t->currentRow(), 0);
    EXPECT_EQ(t->item(t->currentRow(), 0)->text(), "Kepler.dat");
    dialog->findButton(true)->click();
    EXPECT_EQ(t->item(t->currentRow(), 0)->text(), "Kepler.dat") << "no further match: the row stays";
    dialog->findEdit()->setText("refused");
    dialog->findButton(false)->click();
    EXPECT_EQ(t->item(t->currentRow(), 0)->text(), "Bad.prn");
}

// Rows are joined with CRLF and cells with tabs. The two group rows give three pieces, the last
// following the second row's line break. Each list also has exactly one action, Copy, which copies
// that list.
TEST_F(OpenDialog, CopyPutsTheListOnTheClipboard) {
    dialog->copyList(TfrmOpenDialog::Groups);
    const QString text = QGuiApplication::clipboard()->text();
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 3) << text.toStdString();
    EXPECT_TRUE(lines[0].startsWith("Math.grp\tMathematics")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Science.grp\t"));
    const auto actions = dialog->list(TfrmOpenDialog::Functions)->actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), "Copy");
    actions[0]->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Stat.wsc\t"));
}

// Enter in a list acts as OK for the selected row. OK also stores the current user folder (Data/
// here) even though a board was chosen.
TEST_F(OpenDialog, EnterInAListIsOk) {
    dialog->open();
    selectFile(TfrmOpenDialog::Functions, "Trig.wsc");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog->list(TfrmOpenDialog::Functions), &enter);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Result(), QDir(root()).absoluteFilePath("BrdFunc/Trig.wsc"));
    EXPECT_EQ(userOption, root() + "Data/") << "OK keeps the user-data folder in the options";
}

// F1 and the Help button send the same topic. Escape rejects the dialog, leaves Result empty and
// does not write userOption.
TEST_F(OpenDialog, HelpAndEscape) {
    QList<int> help;
    QObject::connect(dialog.get(), &TfrmOpenDialog::helpRequested, [&](int topic) { help << topic; });
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &f1);
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text().contains("Help")) b->click();
    EXPECT_EQ(help, (QList<int>{3110, 3110})) << "F1, then the Help button";
    dialog->open();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(dialog->Result().isEmpty());
    EXPECT_TRUE(userOption.isEmpty()) << "cancel keeps the options";
}

} // namespace

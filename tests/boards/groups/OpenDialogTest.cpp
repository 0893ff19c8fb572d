// The open dialog (offscreen): the common list follows the kind checks and
// the keyword filter, Find selects the matching row, OK gives the chosen file.
#include "boards/groups/ui/OpenDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

const QString kShipped = QStringLiteral(KORVAX_SOURCE_ROOT_DIR "/");

class OpenDialog : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<TfrmOpenDialog> dialog;
    QString root() const { return dir.path() + "/"; }
    void SetUp() override {
        for (const char* f : {"BrdFunc/Trig.wsc", "BrdFunc/Stat.wsc", "BrdData/Constants.dbd",
                              "Groups/Math.grp", "Groups/Science.grp"}) {
            QDir().mkpath(QFileInfo(root() + f).absolutePath());
            QFile::copy(kShipped + f, root() + f);
        }
        QFile broken(root() + "BrdFunc/Broken.wsc");
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("<component");
        broken.close();
        dialog = std::make_unique<TfrmOpenDialog>(root());
        dialog->Prepare(TfrmOpenDialog::Common);
    }
    QStringList common() const {
        QStringList names;
        QTableWidget* t = dialog->list(TfrmOpenDialog::Common);
        for (int r = 0; r < t->rowCount(); ++r)
            names << t->item(r, 0)->text();
        return names;
    }
    QListWidgetItem* keyword(const QString& word) const {
        for (int i = 0; i < dialog->keywords()->count(); ++i)
            if (dialog->keywords()->item(i)->text().startsWith(word + " ("))
                return dialog->keywords()->item(i);
        return nullptr;
    }
};

TEST_F(OpenDialog, TheCommonListFollowsTheKindChecks) {
    EXPECT_EQ(common(), (QStringList{"Math.grp", "Science.grp", "Stat.wsc", "Trig.wsc", "Constants.dbd"}));
    EXPECT_EQ(dialog->list(TfrmOpenDialog::Functions)->rowCount(), 2) << "a broken board is not listed";
    dialog->kindCheck(TCatalogKind::Group)->setChecked(false);
    dialog->kindCheck(TCatalogKind::Data)->setChecked(false);
    EXPECT_EQ(common(), (QStringList{"Stat.wsc", "Trig.wsc"}));
}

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

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

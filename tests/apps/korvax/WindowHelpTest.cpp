#include "WindowProgram.h"
#include "boards/groups/ui/MiniHelpWindow.h"
#include "boards/groups/ui/OpenDialog.h"
#include "core/ui/OptionsDialog.h"
#include "modules/ui/window/ModulesWindow.h"
#include "support/ProgramRoot.h"
#include "units/ui/ConverterWindow.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace kx::test {

// The pages the desktop was asked to open, in place of a browser.
class OpenedPages : public QObject {
    Q_OBJECT
public:
    OpenedPages() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedPages() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList pages;

public Q_SLOTS:
    void open(const QUrl& url) { pages << url.toLocalFile(); }
};

namespace {

void writePage(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
}

// Every window's and dialog's request for help reaches the program's help,
// which opens the topic's page where there is one and the contents elsewhere.
TEST(WindowHelpTest, EveryHelpRequestReachesTheProgramsHelp) {
    ProgramRoot root{QStringLiteral(KORVAX_TEMPLATE_DIR "/")};
    const QString help = root.path() + QStringLiteral("Help/");
    QDir().mkpath(help);
    writePage(help + QStringLiteral("index.html"));
    writePage(help + QStringLiteral("3110.html"));
    writePage(help + QStringLiteral("3210.html"));
    OpenedPages opened;
    TKorvaxProgram program(root.path(), false);

    QTest::keyClick(&program.groups().openDialog(), Qt::Key_F1);
    ASSERT_EQ(opened.pages, QStringList{help + QStringLiteral("3110.html")}) << "F1 in the open dialog";

    QTest::keyClick(&program.groups().miniHelp(), Qt::Key_F1);
    // The options dialog is made when it is first opened.
    program.window().ShowOptions(QString());
    auto* options = program.window().findChild<TfrmOptions*>();
    ASSERT_TRUE(options);
    QPushButton* optionsHelp = nullptr;
    for (QPushButton* button : options->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("Help")) optionsHelp = button;
    ASSERT_TRUE(optionsHelp);
    optionsHelp->click();
    options->reject();
    Q_EMIT program.unitsConverter().helpRequested(TfrmDimTrans::HelpTopic);
    program.modulesPanel().onHelpRequested(3410);
    program.window().command(QStringLiteral("Help/Contents"))->trigger();
    const QString index = help + QStringLiteral("index.html");
    EXPECT_EQ(opened.pages, QStringList({help + QStringLiteral("3110.html"), index, index,
                                         help + QStringLiteral("3210.html"), index, index}));
}

} // namespace
} // namespace kx::test


#include "WindowHelpTest.moc"

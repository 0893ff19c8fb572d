/*
 * Test workspace: it makes a temporary root with Bin, Temp and Projects folders and installs a
 * MessageCenter globally for its own lifetime. It reads options from Bin/Korvax.ini and builds a
 * calculator session in the chosen script language over that root. Open writes a small XML project
 * file from expression lines and variables and opens it in the session, so each test starts from a
 * known project. Member order matters, since later members are built from earlier ones.
 */
#pragma once
// A calculator session in a root of its own, with projects the tests write.

#include "core/app/CalculatorSession.h"
#include "core/messages/Messages.h"
#include "platform/UiHooks.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kx::test {

// Tests use these values to pick an expression's text and to set the session language.
enum Language { VBScript = 1, JScript = 2 };

// The same expression in either language.
struct Both {
    const char* vb;
    const char* js;
    // Picks the text for the language; a test that uses one text for both gives the same string
    // twice.
    QString in(Language language) const { return QString::fromUtf8(language == VBScript ? vb : js); }
};

class ModuleWorkspace {
public:
    // Members are built in declaration order: ui first, then dir_, root_, messages_, installed_,
    // options_, session_. So the temporary folder exists before rootPath runs, and the message
    // center is installed before options and session are built. Destruction runs in reverse, so
    // the session goes before the center is uninstalled.
    explicit ModuleWorkspace(Language language)
        : root_(rootPath(dir_))
        , messages_(ui, root_ + QStringLiteral("Bin/"))
        , installed_(messages_)
        , options_(root_ + QStringLiteral("Bin/Korvax.ini"))
        , session_(root_, options_, nullptr, ui) {
        session_.SetErrorsToItems(true);
        session_.SetLanguage(language == VBScript ? ScriptLanguage::VBScript : ScriptLanguage::JScript);
        // Every item is put in manual calc mode; the tests call Evaluate and EvalNext themselves
        // where they need values.
        spot().SetCalcModeAll(TCalcMode::Manual);
    }

    TCalcSpot& spot() { return session_.workspace(); }
    TCalculatorSession& session() { return session_; }
    TOptions& options() { return options_; }
    const QString& root() const { return root_; }

    // Writes a project with these expression lines and `name = text`
    // variables in the mode ("Explicit", "Parametric", "Equations") and opens it.
    void Open(const QStringList& expressions, const QList<std::pair<QString, QString>>& variables,
              const QString& mode = QStringLiteral("Explicit")) {
        // The mode string goes into Graph_mode; the expressions and variables follow as elements.
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<Korvax_report Id=\"Test\" Proc=\"base\" Version=\"4.1\">\n"
                                     "<Calc_state Language=\"VBScript\" Graph_mode=\"%1\">\n")
                          .arg(mode);
        for (const QString& e : expressions)
            xml += QStringLiteral("<Expression >%1</Expression>\n").arg(e.toHtmlEscaped());
        for (const auto& [name, text] : variables)
            xml += QStringLiteral("<Variable Name=\"%1\">%2</Variable>\n").arg(name, text.toHtmlEscaped());
        xml += QStringLiteral("</Calc_state>\n</Korvax_report>\n");
        // A file of its own each time: reopening one name is no new project.
        const QString file = root_ + QStringLiteral("Projects/Test%1.kxp").arg(++opened_);
        QFile out(file);
        // ASSERT in a void helper only leaves Open; the calling test goes on unless it checks for
        // fatal failures.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(xml.toUtf8());
        out.close();
        // On failure the messages the session showed through the recording hooks are printed.
        ASSERT_TRUE(session_.projectFile().OpenXML(file))
            << ui.texts(QStringLiteral("message")).join('\n').toStdString();
    }

    // Declared before every private member, so it exists when messages_ and session_ are given it.
    RecordingUiHooks ui;

private:
    // Creates the three subfolders and returns the path with a trailing slash, so paths such as
    // root_ + "Bin/" join without a separator.
    static QString rootPath(const QTemporaryDir& dir) {
        const QString root = dir.path() + QLatin1Char('/');
        for (const char* sub : {"Bin", "Temp", "Projects"})
            QDir(root).mkpath(QLatin1String(sub));
        return root;
    }
    // Installs the message center on construction and clears the global on destruction, tying the
    // global to this workspace's lifetime.
    struct Installed {
        explicit Installed(MessageCenter& m) { MessageCenter::install(&m); }
        ~Installed() { MessageCenter::install(nullptr); }
    };

    // Counts opened projects so every Open writes a new file name.
    int opened_ = 0;
    QTemporaryDir dir_;
    QString root_;
    MessageCenter messages_;
    Installed installed_;
    TOptions options_;
    TCalculatorSession session_;
};

} // namespace kx::test

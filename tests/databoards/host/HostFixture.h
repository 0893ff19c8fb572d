#pragma once
// The program's board manager over the real engines of one language, with
// a recording UI, for the data boards the host opens.

#include "core/messages/Messages.h"
#include "core/script/BrdManager.h"
#include "core/script/EngineFactory.h"
#include "databoards/host/DataBoard.h"
#include "platform/UiHooks.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kx::test {

inline QString Shipped(const char* file) {
    return QStringLiteral(KORVAX_SHIPPED_ROOT "/") + QString::fromLatin1(file);
}

// 1 VBScript, 2 JScript.
class DataHostTest : public ::testing::TestWithParam<int> {
protected:
    DataHostTest()
        : center(ui, dir.path())
        , manager(CreateScriptEngine, dir.filePath(QStringLiteral("Components.ini"))) {
        MessageCenter::install(&center);
        manager.SetUiHooks(&ui);
        manager.InitHost();
        manager.SetScriptLanguage(ScriptLanguageOfCode(GetParam()));
    }
    ~DataHostTest() override { MessageCenter::install(nullptr); }

    bool vbs() const { return GetParam() == 1; }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString write(const char* name, const QByteArray& text) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path(name);
    }
    std::unique_ptr<TDataBoard> open(const QString& file) {
        return OpenDataBoardFile(manager, file, QStringLiteral("Tests"));
    }
    // The value of an expression through the host; Null when it fails.
    Variant eval(const QString& expr) {
        Variant v;
        manager.EvalExpr(expr, v);
        return v;
    }
    // Statements, spelled for the language: VBScript's or JScript's.
    bool run(const char* vbsText, const char* jsText) {
        return manager.ExecScript(QString::fromUtf8(vbs() ? vbsText : jsText));
    }
    QStringList messages() const { return ui.texts(QStringLiteral("message")); }

    RecordingUiHooks ui;
    QTemporaryDir dir;
    MessageCenter center;
    TBrdManager manager;
};

inline std::string LanguageName(const ::testing::TestParamInfo<int>& info) {
    return info.param == 1 ? "VBScript" : "JScript";
}

} // namespace kx::test

/*
 * Each test gets a temporary directory that KORVAX_ROOT points to while the test runs. The
 * directory holds the usual folders, boards copied from the source tree, and a script manager set
 * up over it. GroupFixture installs its MessageCenter and changes the environment in SetUp, then
 * puts both back in TearDown after dropping the manager. Tests must therefore build their groups
 * after GroupFixture::SetUp and destroy them before its TearDown. FakeMaker builds FakeBoards from
 * file names alone, counts some calls and has flags that force errors.
 */
#pragma once
// A root of its own with a few shipped boards, a script host over it, and a
// board maker whose boards can be told to refuse closing.

#include "boards/groups/BoardMaker.h"
#include "boards/groups/Group.h"
#include "boards/highlighter/SynVBScriptSyn.h"
#include "core/messages/Messages.h"
#include "core/script/BrdManager.h"
#include "core/script/EngineFactory.h"
#include "platform/UiHooks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kx::test {

// The source tree's root with a trailing slash, so board paths such as "BrdFunc/Trig.wsc" can be
// appended directly when SetUp copies them.
inline const QString kShippedRoot = QStringLiteral(KORVAX_SOURCE_ROOT_DIR "/");

// A board of any kind that answers Close as told.
class FakeBoard : public IBoard {
public:
    // The kind is fixed once built; name, file and group change only through the setters.
    FakeBoard(QString name, QString file, QString group, BoardKind kind)
        : name_(std::move(name))
        , file_(std::move(file))
        , group_(std::move(group))
        , kind_(kind) {}
    QString BoardName() const override { return name_; }
    void SetBoardName(const QString& n) override { name_ = n; }
    QString GroupName() const override { return group_; }
    void SetGroupName(const QString& g) override { group_ = g; }
    BoardKind Kind() const override { return kind_; }
    QString FileName() const override { return file_; }
    void SetFileName(const QString& f) override { file_ = f; }
    // Every fake board reports enabled, and SetEnabled ignores its argument.
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    // Read by FakeMaker::Close: when true, Close reports failure, so a test can keep a board, and
    // with it its group, open.
    bool refuseClose = false;
    // Holds whatever FakeMaker::SetData stored; FakeMaker::Data returns it unchanged.
    Variant data;

private:
    QString name_, file_, group_;
    BoardKind kind_;
};

// Makes FakeBoards without touching the disk and records some calls; the refuse flags make the
// matching calls throw EM.
class FakeMaker : public IBoardMaker {
public:
    // Counts every Close call, whether refused or not.
    int closeCalls = 0;
    std::unique_ptr<IBoard> Open(const QString& entry, const QString& group) override {
        // Any entry containing "Missing" throws. Otherwise the name is the file name without its
        // last extension, e.g. "G1a.wsc" gives "G1a", and the kind comes from FileKind on the
        // entry.
        if (entry.contains("Missing")) throw EM("Board " + entry + " not found.");
        return std::make_unique<FakeBoard>(QFileInfo(entry).completeBaseName(), entry, group,
                                           FileKind(entry));
    }
    std::unique_ptr<IBoard> NewUserBoard(const QString& path, const QString& group) override {
        if (refuseNewUser) throw EM("No room for " + path);
        // User boards are always of Data kind and take their name from the path's base name.
        return std::make_unique<FakeBoard>(QFileInfo(path).completeBaseName(), path, group, BoardKind::Data);
    }
    bool Close(IBoard& board) override {
        ++closeCalls;
        // The cast assumes every board passed in was made by this maker; a refused close returns
        // false.
        return !static_cast<FakeBoard&>(board).refuseClose;
    }
    bool IsUserBoard(const IBoard& b) const override {
        // A data board counts as a user board unless its file ends in ".dbd". Shipped boards like
        // "G1b.dbd" are therefore not user boards, while those from NewUserBoard are.
        return b.Kind() == BoardKind::Data && !b.FileName().endsWith(".dbd");
    }
    // Only counts the call in reloads; the board is untouched.
    void ReloadUserBoard(IBoard&) override { ++reloads; }
    void SetData(IBoard& b, const Variant& v) override {
        if (refuseData) throw EM("The data do not fit.");
        static_cast<FakeBoard&>(b).data = v;
    }
    Variant Data(const IBoard& b) const override { return static_cast<const FakeBoard&>(b).data; }
    bool refuseData = false;
    bool refuseNewUser = false;
    // Records each saved board's name in saved instead of writing a file.
    void SaveUserBoard(IBoard& b) override { saved << b.BoardName(); }
    QStringList saved;
    TBrdInfo Info(const IBoard& b) const override {
        TBrdInfo i;
        i.Name = b.BoardName();
        // The mini help has the board name plus " board" on its first line and a second line
        // below, so tests can tell first-line hints from the whole text.
        i.MiniHelp = b.BoardName() + " board\nmore";
        return i;
    }
    int reloads = 0;
};

// Members are built in declaration order, so the MessageCenter is created after the temporary
// directory whose path it takes.
struct GroupFixture : ::testing::Test {
    RecordingUiHooks ui;
    QTemporaryDir dir;
    MessageCenter center{ui, dir.path()};
    TSynVBScriptSyn highlighter;
    std::unique_ptr<TBrdManager> manager;
    QByteArray oldRoot;

    void SetUp() override {
        MessageCenter::install(&center);
        // The old value is kept for TearDown; the new root gets a trailing slash, the same form
        // kShippedRoot has.
        oldRoot = qgetenv("KORVAX_ROOT");
        qputenv("KORVAX_ROOT", (dir.path() + "/").toUtf8());
        for (const char* folder : {"BrdFunc", "BrdData", "Groups", "Temp", "Data", "Bin"})
            QDir(dir.path()).mkpath(folder);
        // Copies only these five boards; names such as "G1a.wsc" in the test groups exist only
        // through FakeMaker, which needs no file.
        for (const char* board : {"BrdFunc/Trig.wsc", "BrdFunc/Hyper.wsc", "BrdFunc/Stat.wsc",
                                  "BrdData/Constants.dbd", "BrdData/Steel.dbd"})
            QFile::copy(kShippedRoot + board, dir.filePath(board));
        // Built after KORVAX_ROOT points at the temporary directory, with its component list under
        // that directory's Bin folder.
        manager = std::make_unique<TBrdManager>(CreateScriptEngine, dir.filePath("Bin/Components.ini"));
        manager->SetUiHooks(&ui);
        manager->SetHighlighter(&highlighter);
        manager->SetBeginners(false);
        // The registrar runner runs nothing and always reports 0.
        manager->SetRegistrarRunner([](const QStringList&) { return 0; });
        // InitHost is called after every setter above.
        manager->InitHost();
    }
    void TearDown() override {
        // The manager is destroyed before the MessageCenter is uninstalled and the old root
        // restored, the reverse of SetUp.
        manager.reset();
        MessageCenter::install(nullptr);
        qputenv("KORVAX_ROOT", oldRoot);
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }
    // Writes Groups/<name>.grp under the temporary root as UTF-8. A failing ASSERT_TRUE only
    // returns from this helper, so the calling test goes on.
    void writeGroup(const QString& name, const QString& text) const {
        QFile f(path("Groups/" + name + ".grp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

} // namespace kx::test

/*
 * Tests the board hints on three levels. BoardReferences picks out of an expression the names used
 * as boards. TBoardHints reports those that no open board or variable answers and names the group
 * file to open. ScanGroupBoards maps each board listed in the group files to its group.
 */
#include "BoardHints.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kx;

namespace {

// One expression, its script language, and the board names expected from it, in order.
struct ReferenceCase {
    const char* text;
    ScriptLanguage language;
    QStringList expected;
};

} // namespace

TEST(BoardHintsTest, FindsTheNamesThatReadAsBoards) {
    const QStringList variables = {QStringLiteral("x"), QStringLiteral("periods")};
    const ScriptLanguage vbs = ScriptLanguage::VBScript, js = ScriptLanguage::JScript;
    const ReferenceCase cases[] = {
        {"Steel[2,1]", vbs, {"Steel"}},
        {"Steel.Elem(2,1)*2", vbs, {"Steel"}},
        {"Constants[*,1]", js, {"Constants"}},
        // Each name once, in any case, in the order written.
        {"LogN(Kepler[7,1]/Kepler[0,1], kepler[7,0]) + Trig.Asin(1)", vbs, {"Kepler", "Trig"}},
        // A variable's members and the script's own objects are no boards.
        {"x.Length + periods.Count", vbs, {}},
        {"Calc_.Evaluate + Err.Number + Module_.Execute", vbs, {}},
        {"Math.sin(Trig.Asin(1)) + JSON.stringify(x)", js, {"Trig"}},
        // JScript's names are case-sensitive: «math» is no built-in object.
        {"math.sin(1)", js, {"math"}},
        // Not in literals or comments, not a member's member, no number or unit.
        {"\"Steel[2,1]\" & a ' Metals[1,1]", vbs, {}},
        {"'Steel[2,1]' + a // Metals.Elem(1,1)", js, {}},
        {"a.b.Steel[1,1]", vbs, {"a"}},
        {"1.5E3 + 2.5 * v*36 [km/h]", vbs, {}},
        {"Sqr(a^2 + b^2)", vbs, {}},
    };
    // Streams the expression into any failure so the failing case is named.
    for (const ReferenceCase& c : cases)
        EXPECT_EQ(BoardReferences(QString::fromUtf8(c.text), variables, c.language), c.expected) << c.text;
}

TEST(BoardHintsTest, HintsNameTheGroupOfEachBoardThatIsNotOpen) {
    const QHash<QString, QString> groups = {
        {QStringLiteral("steel"), QStringLiteral("Groups/Engineering.grp")},
        {QStringLiteral("trig"), QStringLiteral("Groups/Math.grp")}};
    // The predicate makes Trig the only open board, whatever its case.
    const TBoardHints hints(
        [](const QString& name) { return name.compare(QLatin1String("trig"), Qt::CaseInsensitive) == 0; },
        groups, ScriptLanguage::VBScript);
    // Steel and Foo are not open and are no variables; they come in the order written, and Trig is
    // left out.
    EXPECT_EQ(hints.MissingBoards(QStringLiteral("Trig.Asin(1) + Steel[2,1] + Foo.Bar"), {}),
              QStringList({QStringLiteral("Steel"), QStringLiteral("Foo")}));
    // Foo is in no group, so its hint has «<group>» where Steel's has its group file.
    EXPECT_EQ(hints.HintFor(QStringLiteral("Trig.Asin(1) + Steel[2,1] + Foo.Bar"), {}),
              QStringLiteral(
                  " (no open board is named \"Steel\"; open its group with --open Groups/Engineering.grp)"
                  " (no open board is named \"Foo\"; open its group with --open Groups/<group>.grp)"));
    EXPECT_EQ(hints.HintFor(QStringLiteral("Trig.Asin(1) + a"), {}), QString()) << "Trig is open";
    // The variable list is matched without regard to case here: «foo» hides «Foo».
    EXPECT_EQ(hints.HintFor(QStringLiteral("Foo.Bar"), {QStringLiteral("foo")}), QString())
        << "foo is a variable";
}

TEST(BoardHintsTest, ScansTheGroupFilesForTheirBoards) {
    const QHash<QString, QString> shipped = ScanGroupBoards(QStringLiteral(KORVAX_TEMPLATE_DIR "/Groups"));
    EXPECT_TRUE(shipped.value(QStringLiteral("steel")).endsWith(QLatin1String("/Engineering.grp")));
    EXPECT_TRUE(shipped.value(QStringLiteral("kepler")).endsWith(QLatin1String("/Stat.grp")))
        << "a user data board";
    EXPECT_TRUE(shipped.value(QStringLiteral("trig")).endsWith(QLatin1String("/Math.grp")));
    // Math names a group file, not a board listed in one, so it is no key.
    EXPECT_FALSE(shipped.contains(QStringLiteral("math"))) << "a group is no board";

    // From inside the root a group is named as the user types it there; a
    // damaged group file is left out.
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("Groups"));
    const auto write = [&root](const char* name, const QByteArray& text) {
        QFile file(root.filePath(QStringLiteral("Groups/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Both a bare board file and a numbered entry with a folder give a board, keyed by the
    // lower-cased base name.
    write("Mine.grp", "[MiniHelp]\nMine\n[Boards]\nRates.dbd\n1=Data/Tides.dat\n");
    // Eight bytes with two NULs, which the scan must skip rather than fail on.
    write("Broken.grp", QByteArray("\0\0binary", 8));
    const QString before = QDir::currentPath();
    // Working from the root, the group's path comes back relative to it, as «Groups/Mine.grp».
    QDir::setCurrent(root.path());
    const QHash<QString, QString> mine = ScanGroupBoards(root.filePath(QStringLiteral("Groups")));
    // The working directory is put back before the comparison, so a failed check leaves it as it
    // was found.
    QDir::setCurrent(before);
    EXPECT_EQ(mine, (QHash<QString, QString>{{QStringLiteral("rates"), QStringLiteral("Groups/Mine.grp")},
                                             {QStringLiteral("tides"), QStringLiteral("Groups/Mine.grp")}}));
}

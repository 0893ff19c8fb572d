// The variable's units menu over a small units table standing in for the
// program's units converter.
#include "WorkspaceFixture.h"
#include "core/options/UsageCounters.h"
#include "core/workspace/variables/Variables.h"

#include <map>

namespace kx::test {
namespace {

// Lengths and times by factor (SI units per unit); a units text is terms
// joined by "*" and "/", matched position by position like the converter does.
class FakeUnits : public IUnitsPort {
public:
    // Tests set this to false to check that the menu, the conversion and the converter dialog all
    // refuse when the port reports itself disabled.
    bool enabled = true;
    // Incremented at the start of every Convert call, so calls that end in std::nullopt are
    // counted too.
    int conversions = 0;
    // Maps a unit symbol to a pair of a dimension index and a factor. Two symbols are convertible
    // only when their indices match. The factor multiplies a quantity in that unit into the
    // dimension's base unit. For example, 2 km is 2 * 1000 = 2000 in the base of dimension 0.
    std::map<QString, std::pair<int, double>> table{
        {QStringLiteral("m"), {0, 1}},     {QStringLiteral("km"), {0, 1000}},
        {QStringLiteral("cm"), {0, 0.01}}, {QStringLiteral("ft"), {0, 0.3048}},
        {QStringLiteral("s"), {1, 1}},     {QStringLiteral("h"), {1, 3600}},
        {QStringLiteral("°"), {2, 1}},     {QStringLiteral("rad"), {2, 57.29577951308232}},
    };

    bool Enabled() const override { return enabled; }
    // Returns every table symbol that shares the unit's dimension, including the unit itself, in
    // the map's key order. For "m" that is cm, ft, km, m, so UnitConversions must drop the
    // selected unit itself. An unknown unit yields an empty list.
    QStringList CompatibleUnits(const QString& unit) const override {
        const auto found = table.find(unit);
        if (found == table.end()) return {};
        QStringList out;
        for (const auto& [symbol, dim] : table)
            if (dim.first == found->second.first) out << symbol;
        return out;
    }
    // Splits both texts into terms, and refuses if either text fails to split or the term counts
    // differ. Each pair of terms at the same position must have equal power and equal dimension. A
    // term with positive power scales the value by from/to, a negative one by to/from. For
    // example, 72 km/h to m/h gives 72 * 1000/1 = 72000 and then * 3600/3600, while 72000 m/h to
    // m/s gives 72000 * 1/3600 = 20.
    std::optional<double> Convert(double value, const QString& from, const QString& to) override {
        ++conversions;
        const auto a = terms(from);
        const auto b = terms(to);
        if (!a || !b || a->size() != b->size()) return std::nullopt;
        for (size_t i = 0; i < a->size(); ++i) {
            const auto& [sa, pa] = (*a)[i];
            const auto& [sb, pb] = (*b)[i];
            // table.at cannot throw here, because terms only emits words it found in the table.
            if (pa != pb || table.at(sa).first != table.at(sb).first) return std::nullopt;
            value *= pa > 0 ? table.at(sa).second / table.at(sb).second
                            : table.at(sb).second / table.at(sa).second;
        }
        return value;
    }

private:
    // Splits a units text at every "*" and "/". Each word must be a table key, otherwise the whole
    // text gives std::nullopt. The power is 1 after "*" and -1 after "/", set per separator rather
    // than accumulated, so "a/b*c" gives c power 1. "^" is no separator, so "s^2" stays one word
    // and fails. A leading, doubled or trailing separator, or an empty text, produces an empty
    // word, which is not in the table.
    std::optional<std::vector<std::pair<QString, int>>> terms(const QString& units) const {
        std::vector<std::pair<QString, int>> out;
        int power = 1;
        QString word;
        auto flush = [&] {
            if (!table.contains(word)) return false;
            out.emplace_back(word, power);
            word.clear();
            return true;
        };
        for (QChar c : units) {
            if (c == QLatin1Char('*') || c == QLatin1Char('/')) {
                if (!flush()) return std::nullopt;
                power = c == QLatin1Char('/') ? -1 : 1;
            } else {
                word += c;
            }
        }
        // The last word has no separator after it, so it is flushed here.
        if (!flush()) return std::nullopt;
        return out;
    }
};

class UnitsMenuTest : public JsWorkspaceTest {
protected:
    // Points the shared env at the fake port and the counters. Later tests change env.units and
    // units.enabled and expect the variables to see the change on their next call.
    UnitsMenuTest() {
        env.units = &units;
        env.counters = &counters;
    }
    // Returns the row AddVar created by dereferencing it directly, so each test relies on AddVar
    // returning a row.
    TPmt& var(const QString& name, const QString& value) { return *vars.AddVar(name, value); }

    FakeUnits units;
    UsageCounters counters;
    TVars vars{env};
};

// The hint has the form "Default = <value> [<units>]", and an empty default value gives "No
// Default value". Per these cases, applying the default value is offered for number texts only
// (not "pi/2"), and applying the default units only when units are given.
TEST_F(UnitsMenuTest, DefaultItemsFollowTheParameterDescription) {
    struct Case {
        const char* defValue;
        const char* defUnits;
        bool valueEnabled;
        const char* hint;
        bool unitsEnabled;
    } cases[] = {
        {"9.81", "m/s^2", true, "Default = 9.81 [m/s^2]", true},
        {"-2e3", "", true, "Default = -2e3 []", false},
        {"pi/2", "rad", false, "Default = pi/2 [rad]", true},
        {"", "", false, "No Default value", false},
    };
    for (const Case& c : cases) {
        // Every case adds a new variable, also named "x". Each check reads only the row just
        // added.
        TPmt& p = var(QStringLiteral("x"), QString());
        TParamInfo info;
        info.name = QStringLiteral("X");
        info.defValue = QString::fromUtf8(c.defValue);
        info.defUnits = QString::fromUtf8(c.defUnits);
        p.SetParamInfo(info);
        EXPECT_EQ(p.DefaultValueEnabled(), c.valueEnabled) << c.defValue;
        EXPECT_EQ(p.DefaultValueHint(), QString::fromUtf8(c.hint)) << c.defValue;
        EXPECT_EQ(p.DefaultUnitsEnabled(), c.unitsEnabled) << c.defValue;
    }
    TPmt& p = var(QStringLiteral("y"), QString());
    // Fields in order: name, default value, default units, required type, and a final string left
    // empty.
    p.SetParamInfo({QStringLiteral("Y"), QStringLiteral("2.5"), QStringLiteral("km"), vkDouble, QString()});
    ASSERT_TRUE(p.ApplyDefaultValue());
    ASSERT_TRUE(p.ApplyDefaultUnits());
    // Applying the value and then the units composes the value text "2.5 [km]".
    EXPECT_EQ(p.cbValue.PlainText(), QStringLiteral("2.5 [km]"));
}

// The menu lists the compatible units minus the selected one. The selected text is trimmed first
// (" km "), and an unknown or empty unit gives an empty list.
TEST_F(UnitsMenuTest, ConversionsSkipTheSelectedUnitAndStopAt21) {
    TPmt& p = var(QStringLiteral("x"), QStringLiteral("2 [m]"));
    EXPECT_EQ(p.UnitConversions(QStringLiteral("m")),
              (QStringList{QStringLiteral("cm"), QStringLiteral("ft"), QStringLiteral("km")}));
    EXPECT_EQ(p.UnitConversions(QStringLiteral(" km ")),
              (QStringList{QStringLiteral("cm"), QStringLiteral("ft"), QStringLiteral("m")}));
    EXPECT_TRUE(p.UnitConversions(QStringLiteral("parsec")).isEmpty());
    EXPECT_TRUE(p.UnitConversions(QString()).isEmpty());

    // Adds u0 to u29 as lengths with factors 2 to 31, making 34 lengths. Dropping "m" leaves 33,
    // which the menu must cut to 21.
    for (int i = 0; i < 30; ++i)
        units.table[QStringLiteral("u") + QString::number(i)] = {0, i + 2.0};
    const QStringList many = p.UnitConversions(QStringLiteral("m"));
    EXPECT_EQ(many.size(), 21);
    EXPECT_FALSE(many.contains(QStringLiteral("m")));

    units.enabled = false;
    EXPECT_TRUE(p.UnitConversions(QStringLiteral("m")).isEmpty());
    // A missing port behaves like a disabled one.
    env.units = nullptr;
    EXPECT_TRUE(p.UnitConversions(QStringLiteral("m")).isEmpty());
}

// Only the selected unit word is replaced in the units. The value is multiplied by the factor the
// converter returns for the whole old and new units text.
TEST_F(UnitsMenuTest, ConvertingReplacesTheSelectedUnitAndTheValue) {
    TPmt& p = var(QStringLiteral("v"), QStringLiteral("72 [km/h]"));
    int changes = 0;
    p.onChange = [&](const TChangeSender&) { ++changes; };
    ASSERT_TRUE(p.ConvertToUnit(QStringLiteral("km"), QStringLiteral("m")));
    EXPECT_EQ(p.Units(), QStringLiteral("m/h"));
    EXPECT_DOUBLE_EQ(p.Value().toDouble(), 72000);
    EXPECT_EQ(p.cbValue.PlainText(), QStringLiteral("72000 [m/h]"));
    EXPECT_EQ(p.ScriptText(), QStringLiteral("72000"));
    EXPECT_EQ(changes, 1); // the workspace recalculates with the new value

    ASSERT_TRUE(p.ConvertToUnit(QStringLiteral("h"), QStringLiteral("s")));
    EXPECT_EQ(p.cbValue.PlainText(), QStringLiteral("20 [m/s]"));

    // The second «m» is a whole word; the «m» inside «cm» is not.
    TPmt& q = var(QStringLiteral("q"), QStringLiteral("3 [cm*m]"));
    // Only the whole word "m" at the second position changes. The converter pairs cm with cm
    // (factor 1) and m with cm (1/0.01 = 100), so 3 becomes 300.
    ASSERT_TRUE(q.ConvertToUnit(QStringLiteral("m"), QStringLiteral("cm")));
    EXPECT_EQ(q.cbValue.PlainText(), QStringLiteral("300 [cm*cm]"));
}

// For every refused case the value text, the units and the value must stay exactly as they were.
TEST_F(UnitsMenuTest, ConvertingRefusesWhatIsNoNumberWithThatUnit) {
    struct Case {
        const char* text;
        const char* selected;
        const char* target;
    } cases[] = {
        {"0..10 [m]", "m", "km"}, // a range
        {"2*3 [m]", "m", "km"},   // a rule
        {"5 [mm]", "m", "km"},    // no whole «m» in the units
        {"5", "m", "km"},         // no units
        {"5 [m]", "m", "s"},      // the converter refuses
    };
    for (const Case& c : cases) {
        TPmt& p = var(QStringLiteral("x"), QString::fromUtf8(c.text));
        // Calculated before the snapshot, so the comparison sees the state that a conversion would
        // have to preserve.
        vars.CalcVars(true);
        const QString before = p.cbValue.PlainText();
        const QString unitsBefore = p.Units();
        const Variant value = p.Value();
        EXPECT_FALSE(p.ConvertToUnit(QString::fromUtf8(c.selected), QString::fromUtf8(c.target))) << c.text;
        EXPECT_EQ(p.cbValue.PlainText(), before) << c.text;
        EXPECT_EQ(p.Units(), unitsBefore) << c.text;
        EXPECT_EQ(p.Value().toString(), value.toString()) << c.text;
        // Deleted so that the next case's "x" is added to a grid without this row.
        vars.DeleteVar(vars.IndexOf(&p));
    }
    units.enabled = false;
    TPmt& p = var(QStringLiteral("y"), QStringLiteral("5 [m]"));
    EXPECT_FALSE(p.ConvertToUnit(QStringLiteral("m"), QStringLiteral("km")));
    EXPECT_EQ(p.cbValue.PlainText(), QStringLiteral("5 [m]"));
}

// OpenUnitsConverter returns a refusal message, or an empty string when the dialog opens. On
// success it fills text with what the dialog shows: the result for a rule, otherwise the value
// text. The "UnitsConv" usage counter grows by one only when the dialog opens.
TEST_F(UnitsMenuTest, ConverterRefusesRangesBlocksStringsAndADisabledConverter) {
    struct Case {
        const char* text;
        const char* refusal;
        const char* opensWith;
    } cases[] = {
        {"2.5 [m]", "", "2.5 [m]"},
        {"7", "", "7"},
        {"a*2 [ft]", "", "6 [ft]"}, // a rule shows its result
        {"a*3", "", "9"},
        {"0..10;2", "Range type cannot be converted.", ""},
        {"[1,2]", "Block type cannot be converted.", ""},
        {"\"abc\"", "String type cannot be converted.", ""},
    };
    // With a = 3, "a*2 [ft]" shows 6 [ft] and "a*3" shows 9.
    var(QStringLiteral("a"), QStringLiteral("3"));
    for (const Case& c : cases) {
        TPmt& p = var(QStringLiteral("x"), QString::fromUtf8(c.text));
        vars.CalcVars(true);
        const int counted = counters.value(QStringLiteral("UnitsConv"));
        QString text;
        EXPECT_EQ(p.OpenUnitsConverter(text), QString::fromUtf8(c.refusal)) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.opensWith)) << c.text;
        // A non-empty refusal string means no use is counted.
        EXPECT_EQ(counters.value(QStringLiteral("UnitsConv")), counted + (*c.refusal ? 0 : 1)) << c.text;
        vars.DeleteVar(vars.IndexOf(&p));
    }
    TPmt& p = var(QStringLiteral("y"), QStringLiteral("5 [m]"));
    units.enabled = false;
    EXPECT_EQ(p.UnitsConverterRefusal(), QStringLiteral("Units converter is disabled."));
    env.units = nullptr;
    EXPECT_EQ(p.UnitsConverterRefusal(), QStringLiteral("Units converter is disabled."));

    env.units = &units;
    units.enabled = true;
    // The converter's answer text is parsed back like typed input, so "500 [cm]" becomes a plain
    // value with units cm.
    p.ApplyConverterAnswer(QStringLiteral("500 [cm]"));
    EXPECT_EQ(p.Status(), vsValue);
    EXPECT_EQ(p.Units(), QStringLiteral("cm"));
    EXPECT_EQ(p.Value().toDouble(), 500);
}

} // namespace
} // namespace kx::test

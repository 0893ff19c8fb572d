// The table of built-in functions and constants, gathered from the families.
#include "Builtins.h"

#include <QHash>

namespace kx::vbs {

// Looks up a built-in function by a name the caller has already lowercased, and returns nullptr
// when no family defines it.
const Builtin* findBuiltin(const QString& lower) {
    // The map is built once, on the first call, from the family spans. It stores pointers into the
    // storage of those spans, so the entries must outlive every lookup.
    static const QHash<QString, const Builtin*> table = [] {
        QHash<QString, const Builtin*> t;
        // QHash::insert replaces an existing key, so if two families share a lowercased name, the
        // family listed later wins.
        for (auto family : {mathBuiltins(), stringBuiltins(), conversionBuiltins(), dateBuiltins(),
                            arrayBuiltins(), infoBuiltins(), hostBuiltins()})
            for (const Builtin& b : family)
                t.insert(QString::fromLatin1(b.name).toLower(), &b);
        return t;
    }();
    return table.value(lower, nullptr);
}

// Fills `value` and returns true for a known constant. For an unknown name it returns false and
// leaves `value` untouched. The name must already be lowercased.
bool findBuiltinConstant(const QString& lower, Variant& value) {
    static const QHash<QString, Variant> table = [] {
        QHash<QString, Variant> t;
        // Both helpers lowercase the name as they store it, so lookups match the names in any
        // case.
        auto num = [&](const char* name, int32_t v) {
            t.insert(QString::fromLatin1(name).toLower(), Variant(v));
        };
        auto text = [&](const char* name, QString v) {
            t.insert(QString::fromLatin1(name).toLower(), Variant(v));
        };
        text("vbCr", QStringLiteral("\r"));
        text("vbLf", QStringLiteral("\n"));
        text("vbCrLf", QStringLiteral("\r\n"));
        text("vbNewLine", QStringLiteral("\r\n"));
        text("vbTab", QStringLiteral("\t"));
        // vbNullChar is a one-character string holding U+0000. vbNullString is a
        // default-constructed QString.
        text("vbNullChar", QString(QChar(0)));
        text("vbNullString", QString());
        text("vbFormFeed", QStringLiteral("\f"));
        text("vbVerticalTab", QStringLiteral("\v"));
        // The hexadecimal literal does not fit a signed 32-bit value, so the cast stores it as a
        // negative Long.
        num("vbObjectError", int32_t(0x80040000));
        num("vbTrue", -1);
        num("vbFalse", 0);
        num("vbUseDefault", -2);
        num("vbBinaryCompare", 0);
        num("vbTextCompare", 1);
        num("vbDatabaseCompare", 2);
        const char* days[] = {"vbSunday",   "vbMonday", "vbTuesday", "vbWednesday",
                              "vbThursday", "vbFriday", "vbSaturday"};
        // Days are numbered by position, vbSunday = 1 through vbSaturday = 7, to match the weekday
        // numbering used by the date built-ins.
        for (int i = 0; i < 7; ++i)
            num(days[i], i + 1);
        num("vbUseSystemDayOfWeek", 0);
        num("vbUseSystem", 0);
        num("vbFirstJan1", 1);
        num("vbFirstFourDays", 2);
        num("vbFirstFullWeek", 3);
        num("vbGeneralDate", 0);
        num("vbLongDate", 1);
        num("vbShortDate", 2);
        num("vbLongTime", 3);
        num("vbShortTime", 4);
        const char* types[] = {"vbEmpty",  "vbNull",     "vbInteger", "vbLong",       "vbSingle",
                               "vbDouble", "vbCurrency", "vbDate",    "vbString",     "vbObject",
                               "vbError",  "vbBoolean",  "vbVariant", "vbDataObject", "vbDecimal"};
        // Each type constant takes its position in the list, from vbEmpty = 0 to vbDecimal = 14.
        // vbByte and vbArray are set on their own below.
        for (int i = 0; i < 15; ++i)
            num(types[i], i);
        num("vbByte", 17);
        num("vbArray", 8192);
        num("vbOKOnly", 0);
        num("vbOKCancel", 1);
        num("vbAbortRetryIgnore", 2);
        num("vbYesNoCancel", 3);
        num("vbYesNo", 4);
        num("vbRetryCancel", 5);
        num("vbCritical", 16);
        num("vbQuestion", 32);
        num("vbExclamation", 48);
        num("vbInformation", 64);
        num("vbDefaultButton1", 0);
        num("vbDefaultButton2", 256);
        num("vbDefaultButton3", 512);
        num("vbDefaultButton4", 768);
        num("vbApplicationModal", 0);
        num("vbSystemModal", 4096);
        num("vbOK", 1);
        num("vbCancel", 2);
        num("vbAbort", 3);
        num("vbRetry", 4);
        num("vbIgnore", 5);
        num("vbYes", 6);
        num("vbNo", 7);
        num("vbBlack", 0);
        num("vbRed", 255);
        num("vbGreen", 65280);
        num("vbYellow", 65535);
        num("vbBlue", 16711680);
        num("vbMagenta", 16711935);
        num("vbCyan", 16776960);
        num("vbWhite", 16777215);
        return t;
    }();
    auto it = table.constFind(lower);
    if (it == table.constEnd()) return false;
    value = it.value();
    return true;
}

} // namespace kx::vbs

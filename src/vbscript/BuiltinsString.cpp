// String built-ins: Len, Left, Right, Mid, InStr, InStrRev, Replace, StrComp,
// case and trimming, Chr/Asc and their wide and byte forms, Escape, and the
// number formats FormatNumber, FormatCurrency, FormatPercent.
#include "Builtins.h"
#include "platform/Windows1252.h"

#include <charconv>
#include <cmath>

namespace kx::vbs {

namespace {

int32_t count(const Variant& v) {
    const Variant x = valueOf(v);
    if (x.isNull()) throw ScriptError(err::InvalidUseOfNull);
    const int32_t n = x.toLong();
    if (n < 0) invalidCall();
    return n;
}

Qt::CaseSensitivity compareMode(const Variant* a, int n, int i) {
    if (!given(a, n, i)) return Qt::CaseSensitive;
    const int32_t m = lng(a[i]);
    if (m < 0 || m > 2) invalidCall();
    return m == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

Variant fLen(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) return v;
    return Variant(int32_t(v.toString().size()));
}

Variant fLeft(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    const int32_t n = count(a[1]);
    if (v.isNull()) return v;
    return Variant(v.toString().left(n));
}

Variant fRight(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    const int32_t n = count(a[1]);
    if (v.isNull()) return v;
    return Variant(v.toString().right(n));
}

Variant fMid(Runtime&, Variant* a, int n) {
    const Variant v = valueOf(a[0]);
    const Variant s = valueOf(a[1]);
    if (s.isNull()) throw ScriptError(err::InvalidUseOfNull);
    const int32_t start = s.toLong();
    if (start < 1) invalidCall();
    int32_t len = -1;
    if (given(a, n, 2)) len = count(a[2]);
    if (v.isNull()) return v;
    const QString text = v.toString();
    if (start > text.size()) return Variant(QString());
    return Variant(text.mid(start - 1, len));
}

Variant caseChange(const Variant& a0, bool upper) {
    const Variant v = valueOf(a0);
    if (v.isNull()) return v;
    return Variant(upper ? v.toString().toUpper() : v.toString().toLower());
}
Variant fLCase(Runtime&, Variant* a, int) {
    return caseChange(a[0], false);
}
Variant fUCase(Runtime&, Variant* a, int) {
    return caseChange(a[0], true);
}

Variant trim(const Variant& a0, bool left, bool right) {
    const Variant v = valueOf(a0);
    if (v.isNull()) return v;
    const QString s = v.toString();
    qsizetype b = 0, e = s.size();
    if (left)
        while (b < e && s[b] == QLatin1Char(' '))
            ++b;
    if (right)
        while (e > b && s[e - 1] == QLatin1Char(' '))
            --e;
    return Variant(s.mid(b, e - b));
}
Variant fLTrim(Runtime&, Variant* a, int) {
    return trim(a[0], true, false);
}
Variant fRTrim(Runtime&, Variant* a, int) {
    return trim(a[0], false, true);
}
Variant fTrim(Runtime&, Variant* a, int) {
    return trim(a[0], true, true);
}

constexpr int32_t MaxString = int32_t(MaxTextLength);

Variant fSpace(Runtime&, Variant* a, int) {
    const int32_t n = count(a[0]);
    if (n > MaxString) throw ScriptError(err::OutOfMemory);
    return Variant(QString(n, QLatin1Char(' ')));
}

QChar chrOf(int32_t code) {
    if (code < 0 || code > 255) invalidCall();
    const QString s = windows1252::decode(QByteArray(1, char(code)));
    return s.isEmpty() ? QChar(code) : s[0];
}

Variant fString(Runtime&, Variant* a, int) {
    const int32_t n = count(a[0]);
    const Variant c = valueOf(a[1]);
    if (c.isNull()) return c;
    QChar ch;
    if (c.isString()) {
        if (c.rawString().isEmpty()) invalidCall();
        ch = c.rawString()[0];
    } else {
        ch = chrOf(c.toLong() & 0xFF);
    }
    if (n > MaxString) throw ScriptError(err::OutOfMemory);
    return Variant(QString(n, ch));
}

Variant fInStr(Runtime&, Variant* a, int n) {
    int32_t start = 1;
    int i = 0;
    if (n >= 3) {
        const Variant s = valueOf(a[0]);
        if (s.isNull()) throw ScriptError(err::InvalidUseOfNull);
        start = s.toLong();
        if (start < 1) invalidCall();
        i = 1;
    }
    const Variant v1 = valueOf(a[i]), v2 = valueOf(a[i + 1]);
    const Qt::CaseSensitivity cs = compareMode(a, n, i + 2);
    if (v1.isNull() || v2.isNull()) return Variant::null();
    const QString s1 = v1.toString(), s2 = v2.toString();
    if (start > s1.size()) return Variant(int32_t(0));
    if (s2.isEmpty()) return Variant(start);
    return Variant(int32_t(s1.indexOf(s2, start - 1, cs) + 1));
}

Variant fInStrRev(Runtime&, Variant* a, int n) {
    const Variant v1 = valueOf(a[0]), v2 = valueOf(a[1]);
    int32_t start = -1;
    if (given(a, n, 2)) {
        start = lng(a[2]);
        if (start == 0 || start < -1) invalidCall();
    }
    const Qt::CaseSensitivity cs = compareMode(a, n, 3);
    if (v1.isNull() || v2.isNull()) return Variant::null();
    const QString s1 = v1.toString(), s2 = v2.toString();
    if (start == -1) start = int32_t(s1.size());
    if (start > s1.size()) return Variant(int32_t(0));
    if (s2.isEmpty()) return Variant(start);
    const qsizetype from = start - s2.size();
    if (from < 0) return Variant(int32_t(0));
    return Variant(int32_t(s1.lastIndexOf(s2, from, cs) + 1));
}

Variant fStrComp(Runtime&, Variant* a, int n) {
    const Variant v1 = valueOf(a[0]), v2 = valueOf(a[1]);
    const Qt::CaseSensitivity cs = compareMode(a, n, 2);
    if (v1.isNull() || v2.isNull()) return Variant::null();
    const int r = v1.toString().compare(v2.toString(), cs);
    return Variant::integer(int16_t(r < 0 ? -1 : r > 0 ? 1 : 0));
}

Variant fStrReverse(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) throw ScriptError(err::InvalidUseOfNull);
    QString s = v.toString();
    std::reverse(s.begin(), s.end());
    return Variant(s);
}

Variant fReplace(Runtime&, Variant* a, int n) {
    const Variant v = valueOf(a[0]), f = valueOf(a[1]), r = valueOf(a[2]);
    if (v.isNull()) return v;
    if (f.isNull() || r.isNull()) return Variant::null();
    int32_t start = 1, limit = -1;
    if (given(a, n, 3)) {
        start = lng(a[3]);
        if (start < 1) invalidCall();
    }
    if (given(a, n, 4)) {
        limit = lng(a[4]);
        if (limit < -1) invalidCall();
    }
    const Qt::CaseSensitivity cs = compareMode(a, n, 5);
    const QString text = v.toString();
    if (start > text.size()) return Variant(QString());
    QString s = text.mid(start - 1);
    const QString find = f.toString(), with = r.toString();
    if (find.isEmpty() || limit == 0) return Variant(s);
    QString out;
    qsizetype pos = 0;
    int done = 0;
    for (;;) {
        if (limit >= 0 && done >= limit) break;
        const qsizetype hit = s.indexOf(find, pos, cs);
        if (hit < 0) break;
        out += QStringView(s).mid(pos, hit - pos);
        checkLength(out.size() + with.size());
        out += with;
        pos = hit + find.size();
        ++done;
    }
    out += QStringView(s).mid(pos);
    return Variant(out);
}

Variant fAsc(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) throw ScriptError(err::InvalidUseOfNull);
    const QString s = v.toString();
    if (s.isEmpty()) invalidCall();
    const auto bytes = windows1252::encode(s.left(1));
    return Variant::integer(int16_t(bytes && !bytes->isEmpty() ? uint8_t(bytes->at(0)) : uint8_t('?')));
}
Variant fAscW(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) throw ScriptError(err::InvalidUseOfNull);
    const QString s = v.toString();
    if (s.isEmpty()) invalidCall();
    return Variant::integer(int16_t(s[0].unicode()));
}
Variant fAscB(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) throw ScriptError(err::InvalidUseOfNull);
    const QString s = v.toString();
    if (s.isEmpty()) invalidCall();
    return Variant::integer(int16_t(s[0].unicode() & 0xFF));
}
Variant fChr(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) throw ScriptError(err::InvalidUseOfNull);
    return Variant(QString(chrOf(v.toLong())));
}
Variant fChrW(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) throw ScriptError(err::InvalidUseOfNull);
    const int32_t c = v.toLong();
    if (c < -32768 || c > 65535) invalidCall();
    return Variant(QString(QChar(char16_t(c & 0xFFFF))));
}
Variant fChrB(Runtime&, Variant* a, int) {
    const int32_t c = lng(a[0]);
    if (c < 0 || c > 255) invalidCall();
    return Variant(QString(QChar(char16_t(c))));
}

// The byte forms work on the UTF-16 bytes of the text.
QByteArray bytesOf(const QString& s) {
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}
QString fromBytes(const QByteArray& b) {
    QByteArray padded = b;
    if (padded.size() % 2) padded.append('\0');
    return QString(reinterpret_cast<const QChar*>(padded.constData()), padded.size() / 2);
}
Variant fLenB(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) return v;
    return Variant(int32_t(v.toString().size() * 2));
}
Variant fLeftB(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    const int32_t n = count(a[1]);
    if (v.isNull()) return v;
    return Variant(fromBytes(bytesOf(v.toString()).left(n)));
}
Variant fRightB(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    const int32_t n = count(a[1]);
    if (v.isNull()) return v;
    return Variant(fromBytes(bytesOf(v.toString()).right(n)));
}
Variant fMidB(Runtime&, Variant* a, int n) {
    const Variant v = valueOf(a[0]);
    const int32_t start = lng(a[1]);
    if (start < 1) invalidCall();
    int32_t len = -1;
    if (given(a, n, 2)) len = count(a[2]);
    if (v.isNull()) return v;
    return Variant(fromBytes(bytesOf(v.toString()).mid(start - 1, len)));
}
Variant fInStrB(Runtime&, Variant* a, int n) {
    int32_t start = 1;
    int i = 0;
    if (n >= 3) {
        start = lng(a[0]);
        if (start < 1) invalidCall();
        i = 1;
    }
    const Variant v1 = valueOf(a[i]), v2 = valueOf(a[i + 1]);
    if (v1.isNull() || v2.isNull()) return Variant::null();
    const QByteArray b1 = bytesOf(v1.toString()), b2 = bytesOf(v2.toString());
    if (start > b1.size()) return Variant(int32_t(0));
    if (b2.isEmpty()) return Variant(start);
    return Variant(int32_t(b1.indexOf(b2, start - 1) + 1));
}

bool escapeKeeps(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
           QStringView(u"@*_+-./").contains(c);
}

Variant fEscape(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) return v;
    QString out;
    for (QChar c : v.toString()) {
        if (escapeKeeps(c))
            out += c;
        else if (c.unicode() < 256)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QStringLiteral("%u%1")
                       .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                       .toUpper()
                       .replace(QLatin1String("%U"), QLatin1String("%u"));
    }
    return Variant(out);
}

Variant fUnescape(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) return v;
    const QString s = v.toString();
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('%')) {
            bool ok = false;
            if (i + 5 < s.size() + 0 && (s[i + 1] == QLatin1Char('u') || s[i + 1] == QLatin1Char('U'))) {
                const uint code = s.mid(i + 2, 4).toUInt(&ok, 16);
                if (ok && s.mid(i + 2, 4).size() == 4) {
                    out += QChar(char16_t(code));
                    i += 5;
                    continue;
                }
            }
            if (i + 2 < s.size()) {
                const uint code = s.mid(i + 1, 2).toUInt(&ok, 16);
                if (ok) {
                    out += QChar(char16_t(code));
                    i += 2;
                    continue;
                }
            }
        }
        out += s[i];
    }
    return Variant(out);
}

// ---- number formats ----

// Tristate arguments: -1 true, 0 false, -2 the default.
bool tristate(const Variant* a, int n, int i, bool def) {
    if (!given(a, n, i)) return def;
    const int32_t t = lng(a[i]);
    if (t == -2) return def;
    return t != 0;
}

QString formatFixed(double x, int digits, bool leadingZero, bool parens, bool group) {
    if (digits < 0) digits = 2;
    if (digits > 255) invalidCall();
    char buf[400];
    // Halves round away from zero, as the formats show them.
    const double scale = std::pow(10.0, std::min(digits, 15));
    double rounded = x;
    if (digits <= 15 && std::fabs(x) * scale < 9e15) {
        const double s = std::fabs(x) * scale;
        const double r = std::floor(s + 0.5);
        rounded = std::copysign(r / scale, x);
    }
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(rounded), std::chars_format::fixed, digits);
    std::string t(buf, res.ptr);
    const bool negative = rounded < 0 && std::fabs(rounded) > 0;
    std::string intPart = t.substr(0, t.find('.'));
    std::string frac = t.find('.') == std::string::npos ? std::string() : t.substr(t.find('.'));
    if (group && intPart.size() > 3) {
        std::string g;
        int c = 0;
        for (auto it = intPart.rbegin(); it != intPart.rend(); ++it) {
            if (c && c % 3 == 0) g.insert(g.begin(), ',');
            g.insert(g.begin(), *it);
            ++c;
        }
        intPart = g;
    }
    if (!leadingZero && intPart == "0" && !frac.empty()) intPart.clear();
    QString out = QString::fromLatin1((intPart + frac).c_str());
    if (negative) out = parens ? QLatin1Char('(') + out + QLatin1Char(')') : QLatin1Char('-') + out;
    return out;
}

Variant formatWith(Variant* a, int n, double factor, const QString& prefix, const QString& suffix,
                   bool parensDefault) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) throw ScriptError(err::InvalidUseOfNull);
    const double x = v.toDouble() * factor;
    const int digits = given(a, n, 1) ? lng(a[1]) : -1;
    const bool lead = tristate(a, n, 2, true);
    const bool parens = tristate(a, n, 3, parensDefault);
    const bool group = tristate(a, n, 4, true);
    QString body = formatFixed(x, digits < -1 ? -1 : digits, lead, parens, group);
    if (body.startsWith(QLatin1Char('(')))
        return Variant(QLatin1Char('(') + prefix + body.mid(1, body.size() - 2) + suffix + QLatin1Char(')'));
    if (body.startsWith(QLatin1Char('-'))) return Variant(QLatin1Char('-') + prefix + body.mid(1) + suffix);
    return Variant(prefix + body + suffix);
}

Variant fFormatNumber(Runtime&, Variant* a, int n) {
    return formatWith(a, n, 1, {}, {}, false);
}
Variant fFormatCurrency(Runtime&, Variant* a, int n) {
    return formatWith(a, n, 1, QStringLiteral("$"), {}, true);
}
Variant fFormatPercent(Runtime&, Variant* a, int n) {
    return formatWith(a, n, 100, {}, QStringLiteral("%"), false);
}

const Builtin table[] = {
    {"Len", fLen, 1, 1},
    {"Left", fLeft, 2, 2},
    {"Right", fRight, 2, 2},
    {"Mid", fMid, 2, 3},
    {"LCase", fLCase, 1, 1},
    {"UCase", fUCase, 1, 1},
    {"LTrim", fLTrim, 1, 1},
    {"RTrim", fRTrim, 1, 1},
    {"Trim", fTrim, 1, 1},
    {"Space", fSpace, 1, 1},
    {"String", fString, 2, 2},
    {"InStr", fInStr, 2, 4},
    {"InStrRev", fInStrRev, 2, 4},
    {"StrComp", fStrComp, 2, 3},
    {"StrReverse", fStrReverse, 1, 1},
    {"Replace", fReplace, 3, 6},
    {"Asc", fAsc, 1, 1},
    {"AscW", fAscW, 1, 1},
    {"AscB", fAscB, 1, 1},
    {"Chr", fChr, 1, 1},
    {"ChrW", fChrW, 1, 1},
    {"ChrB", fChrB, 1, 1},
    {"LenB", fLenB, 1, 1},
    {"LeftB", fLeftB, 2, 2},
    {"RightB", fRightB, 2, 2},
    {"MidB", fMidB, 2, 3},
    {"InStrB", fInStrB, 2, 4},
    {"Escape", fEscape, 1, 1},
    {"Unescape", fUnescape, 1, 1},
    {"FormatNumber", fFormatNumber, 1, 5},
    {"FormatCurrency", fFormatCurrency, 1, 5},
    {"FormatPercent", fFormatPercent, 1, 5},
};

} // namespace

std::span<const Builtin> stringBuiltins() {
    return table;
}

} // namespace kx::vbs

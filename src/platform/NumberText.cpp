#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace kx {

DecimalDigits decimalDigits(double x, int digits) {
    digits = std::clamp(digits, 1, 17);
    // «d.ddde±xx»: the digits without the point, then the exponent.
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, digits - 1);
    const char* e = std::find(buf, res.ptr, 'e');
    char ds[32];
    qsizetype n = 0;
    for (const char* p = buf; p != e; ++p)
        if (*p != '.') ds[n++] = *p;
    while (n > 1 && ds[n - 1] == '0')
        --n;
    int exponent = 0;
    if (x != 0 && e != res.ptr) std::from_chars(e + (e[1] == '+' ? 2 : 1), res.ptr, exponent);
    return {QString::fromLatin1(ds, n), exponent};
}

namespace {

QString nonFinite(double x) {
    if (std::isnan(x)) return QStringLiteral("NaN");
    return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Lays out significant digits in fixed notation.
QString fixedLayout(const QString& ds, int exponent) {
    QString out;
    if (exponent < 0) {
        out = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + ds;
    } else if (ds.size() <= exponent + 1) {
        out = ds + QString(exponent + 1 - ds.size(), QLatin1Char('0'));
    } else {
        out = ds.left(exponent + 1) + QLatin1Char('.') + ds.mid(exponent + 1);
    }
    return out;
}

QString mantissaLayout(const QString& ds) {
    return ds.size() == 1 ? ds : ds.left(1) + QLatin1Char('.') + ds.mid(1);
}

} // namespace

QString generalFormat(double x, int digits) {
    if (!std::isfinite(x)) return nonFinite(x);
    if (x == 0) return QStringLiteral("0");
    const DecimalDigits d = decimalDigits(x, digits);
    const QString sign = x < 0 ? QStringLiteral("-") : QString();
    const bool fixed = d.exponent >= -5 && d.exponent < std::clamp(digits, 1, 17);
    if (fixed) return sign + fixedLayout(d.digits, d.exponent);
    return sign + mantissaLayout(d.digits) + QLatin1Char('E') + QString::number(d.exponent);
}

QString roundTripFloat(double x) {
    if (!std::isfinite(x) || x == 0) return generalFormat(x, 15);
    // The shortest scientific text that reads back tells how many digits are needed.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    int digits = 0;
    const char* p = buf;
    for (; p != res.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') ++digits;
    int exponent = 0;
    if (p != res.ptr) std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, exponent);
    // Whole numbers below 1E17 keep their fixed form («10», not «1E1»): their
    // digits up to the point read back the same.
    if (exponent >= digits && exponent < 17) digits = exponent + 1;
    return generalFormat(x, std::clamp(digits, 1, 17));
}

QString scriptNumberText(double x) {
    if (!std::isfinite(x)) return nonFinite(x);
    if (x == 0) return QStringLiteral("0");
    const DecimalDigits d = decimalDigits(x, 15);
    const QString sign = x < 0 ? QStringLiteral("-") : QString();
    if (d.exponent >= -4 && d.exponent < 15) return sign + fixedLayout(d.digits, d.exponent);
    QString exp = QString::number(std::abs(d.exponent)).rightJustified(2, QLatin1Char('0'));
    return sign + mantissaLayout(d.digits) + QLatin1Char('E') +
           (d.exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) + exp;
}

namespace {

// The text as plain ASCII without surrounding blanks, or empty when it holds
// anything outside ASCII.
std::optional<std::string> asciiTrimmed(QStringView text) {
    text = text.trimmed();
    std::string s;
    s.reserve(size_t(text.size()));
    for (QChar c : text) {
        if (c.unicode() > 127) return std::nullopt;
        s.push_back(char(c.unicode()));
    }
    return s;
}

} // namespace

std::optional<bool> parseBooleanWord(QStringView text) {
    const QStringView t = text.trimmed();
    for (const bool value : {true, false}) {
        const QLatin1StringView word = value ? QLatin1StringView("True") : QLatin1StringView("False");
        const QLatin1StringView hashed = value ? QLatin1StringView("#TRUE#") : QLatin1StringView("#FALSE#");
        if (t.compare(word, Qt::CaseInsensitive) == 0 || t.compare(hashed, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

std::optional<double> parseDouble(QStringView text) {
    auto s = asciiTrimmed(text);
    if (!s || s->empty()) return std::nullopt;
    const char* first = s->data();
    const char* last = first + s->size();
    if (*first == '+') ++first;
    if (first == last) return std::nullopt;
    // from_chars accepts "inf"/"nan" and hex with a flag; only plain decimal is a number here.
    for (const char* p = first; p != last; ++p) {
        const char c = *p;
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '-' ||
              c == '+'))
            return std::nullopt;
    }
    double value = 0;
    auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow gives zero; overflow is not a number we can hold.
        const bool tiny = std::string(first, last).find("e-") != std::string::npos ||
                          std::string(first, last).find("E-") != std::string::npos;
        if (tiny && res.ptr == last) return 0.0;
        return std::nullopt;
    }
    if (res.ec != std::errc() || res.ptr != last) return std::nullopt;
    return value;
}

std::optional<qint64> parseInteger(QStringView text) {
    auto s = asciiTrimmed(text);
    if (!s || s->empty()) return std::nullopt;
    const char* first = s->data();
    const char* last = first + s->size();
    if (*first == '+') ++first;
    if (first == last || *first == '+') return std::nullopt;
    qint64 value = 0;
    auto res = std::from_chars(first, last, value, 10);
    if (res.ec != std::errc() || res.ptr != last) return std::nullopt;
    return value;
}

} // namespace kx

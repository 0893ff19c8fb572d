// Date and time built-ins: Now, Date, Time, Timer, the parts of a date,
// DateSerial, TimeSerial, DateValue, TimeValue, DateAdd, DateDiff, DatePart,
// IsDate, WeekdayName, MonthName, FormatDateTime.
#include "Builtins.h"

#include <QDateTime>
#include <cmath>

namespace kx::vbs {

namespace {

// Day 0 of the date numbering; each date is counted in days from this day.
const QDate& epoch() {
    static const QDate e(1899, 12, 30);
    return e;
}

// Indexed by month - 1; dayNames is indexed by weekday - 1, where 1 is Sunday.
const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const dayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Days and seconds of a date: the date part counts from the epoch, the time
// part is always positive.
void split(double ole, qint64& days, int& seconds) {
    // Truncation goes toward zero, and the fraction is taken as absolute. So -1.25 splits into day
    // -1 and 21600 seconds (6:00), not day -2.
    days = qint64(std::trunc(ole));
    double frac = std::fabs(ole - std::trunc(ole));
    seconds = int(std::lround(frac * 86400.0));
    // Rounding to the nearest second can reach a full day. For example, 0.999999 rounds to 86400
    // seconds, which becomes day 1 at 0 seconds. The carry moves away from zero for negative
    // dates.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += ole < 0 ? -1 : 1;
    }
}

// Inverse of split. For negative days the time is subtracted, so combine(-1, 21600) gives -1.25.
double combine(qint64 days, int seconds) {
    const double frac = seconds / 86400.0;
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

// Reports a Null argument through isNull instead of raising, so the caller can return Null. Any
// other value goes through toDate.
double nullableDate(const Variant& v, bool& isNull) {
    const Variant x = valueOf(v);
    isNull = x.isNull();
    return isNull ? 0 : toDate(x);
}

// `which` indexes year, month, day, hour, minute, second in that order. A Null date gives Null.
Variant part(const Variant& v, int which) {
    bool isNull;
    const double d = nullableDate(v, isNull);
    if (isNull) return Variant::null();
    const DateParts p = dateParts(d);
    const int values[] = {p.year, p.month, p.day, p.hour, p.minute, p.second};
    return Variant::integer(int16_t(values[which]));
}

Variant fYear(Runtime&, Variant* a, int) {
    return part(a[0], 0);
}
Variant fMonth(Runtime&, Variant* a, int) {
    return part(a[0], 1);
}
Variant fDay(Runtime&, Variant* a, int) {
    return part(a[0], 2);
}
Variant fHour(Runtime&, Variant* a, int) {
    return part(a[0], 3);
}
Variant fMinute(Runtime&, Variant* a, int) {
    return part(a[0], 4);
}
Variant fSecond(Runtime&, Variant* a, int) {
    return part(a[0], 5);
}

// A missing argument, or 0 (system), is taken as Sunday (1). Values outside 0 to 7 are an invalid
// call.
int firstDayArg(const Variant* a, int n, int i) {
    if (!given(a, n, i)) return 1;
    const int f = lng(a[i]);
    if (f < 0 || f > 7) invalidCall();
    return f == 0 ? 1 : f;
}

// Weekday counted from the given first day (1 = Sunday).
int weekdayFrom(int weekday, int firstDay) {
    // Example: a Monday (2) with Monday (2) as first day gives (0 + 7) % 7 + 1 = 1.
    return (weekday - firstDay + 7) % 7 + 1;
}

Variant fWeekday(Runtime&, Variant* a, int n) {
    bool isNull;
    const double d = nullableDate(a[0], isNull);
    // The first-day argument is checked before the Null test, so a bad first day raises even when
    // the date is Null.
    const int first = firstDayArg(a, n, 1);
    if (isNull) return Variant::null();
    return Variant::integer(int16_t(weekdayFrom(dateParts(d).weekday, first)));
}

Variant fWeekdayName(Runtime&, Variant* a, int n) {
    const int w = lng(a[0]);
    const bool abbrev = given(a, n, 1) && valueOf(a[1]).toBool();
    const int first = firstDayArg(a, n, 2);
    if (w < 1 || w > 7) invalidCall();
    // The name is shifted by the first day. WeekdayName(1, False, 2) indexes (0 + 1) % 7 = 1,
    // which is Monday.
    const QString name = QString::fromLatin1(dayNames[(w - 1 + first - 1) % 7]);
    return Variant(abbrev ? name.left(3) : name);
}

Variant fMonthName(Runtime&, Variant* a, int n) {
    const int m = lng(a[0]);
    if (m < 1 || m > 12) invalidCall();
    const bool abbrev = given(a, n, 1) && valueOf(a[1]).toBool();
    const QString name = QString::fromLatin1(monthNames[m - 1]);
    return Variant(abbrev ? name.left(3) : name);
}

Variant fNow(Runtime&, Variant*, int) {
    const QDateTime now = QDateTime::currentDateTime();
    // The integer division drops milliseconds, so Now holds whole seconds.
    return Variant::date(combine(epoch().daysTo(now.date()), now.time().msecsSinceStartOfDay() / 1000));
}
Variant fDate(Runtime&, Variant*, int) {
    return Variant::date(double(epoch().daysTo(QDate::currentDate())));
}
Variant fTime(Runtime&, Variant*, int) {
    // The time alone, as a fraction of a day on day 0.
    return Variant::date(QTime::currentTime().msecsSinceStartOfDay() / 1000 / 86400.0);
}
Variant fTimer(Runtime&, Variant*, int) {
    // Seconds since midnight, keeping the milliseconds.
    return Variant::single(float(QTime::currentTime().msecsSinceStartOfDay() / 1000.0));
}

Variant fDateSerial(Runtime&, Variant* a, int) {
    int y = lng(a[0]);
    // Two-digit years are widened: 0 to 29 become 2000 to 2029, and 30 to 99 become 1900 to 1999.
    // For example, 5 gives 2005 and 45 gives 1945. Other years pass unchanged to makeDate's range
    // check.
    if (y >= 0 && y < 30)
        y += 2000;
    else if (y >= 30 && y < 100)
        y += 1900;
    return Variant::date(makeDate(y, lng(a[1]), lng(a[2])));
}

Variant fTimeSerial(Runtime&, Variant* a, int) {
    // Out-of-range parts are carried by makeTime; for example, 25 hours lands on day 1 at 1:00.
    return Variant::date(makeTime(lng(a[0]), lng(a[1]), lng(a[2])));
}

Variant fDateValue(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    // Unlike the conversions, DateValue and TimeValue pass Null through.
    if (v.isNull()) return v;
    // Truncation toward zero drops the time and keeps the day, for negative dates too.
    return Variant::date(std::trunc(toDate(v)));
}

Variant fTimeValue(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) return v;
    const double d = toDate(v);
    // The absolute fraction keeps the time positive, matching split.
    return Variant::date(std::fabs(d - std::trunc(d)));
}

// Only Date values and strings that parseDateText accepts count as dates, so a number gives False.
Variant fIsDate(Runtime&, Variant* a, int) {
    const Variant v = valueOf(a[0]);
    if (v.type() == VarType::Date) return Variant(true);
    if (!v.isString()) return Variant(false);
    double d;
    return Variant(parseDateText(v.rawString(), d));
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval interval(const Variant& v) {
    // Interval codes are matched case-insensitively; an unknown code is an invalid call.
    const QString s = str(v).toLower();
    if (s == QLatin1String("yyyy")) return Interval::Year;
    if (s == QLatin1String("q")) return Interval::Quarter;
    if (s == QLatin1String("m")) return Interval::Month;
    if (s == QLatin1String("y")) return Interval::DayOfYear;
    if (s == QLatin1String("d")) return Interval::Day;
    if (s == QLatin1String("w")) return Interval::Weekday;
    if (s == QLatin1String("ww")) return Interval::Week;
    if (s == QLatin1String("h")) return Interval::Hour;
    if (s == QLatin1String("n")) return Interval::Minute;
    if (s == QLatin1String("s")) return Interval::Second;
    invalidCall();
}

// The amount is truncated toward zero. A Null amount raises Invalid use of Null, while a Null date
// returns Null.
Variant fDateAdd(Runtime&, Variant* a, int) {
    const Interval iv = interval(a[0]);
    const Variant nv = valueOf(a[1]);
    if (nv.isNull()) throw ScriptError(err::InvalidUseOfNull);
    const double amount = std::trunc(nv.toDouble());
    bool isNull;
    const double d = nullableDate(a[2], isNull);
    if (isNull) return Variant::null();
    qint64 days;
    int secs;
    split(d, days, secs);
    // Years, quarters and months move the calendar month and clamp the day to that month's end, so
    // January 31 plus one month gives the last day of February. The time of day is kept. Results
    // outside years 100 to 9999 are an invalid call.
    auto addMonths = [&](double months) {
        if (std::fabs(months) > 120000) invalidCall();
        const QDate date = epoch().addDays(days);
        const QDate moved = QDate(date.year(), date.month(), 1).addMonths(int(months));
        const int day = std::min(date.day(), moved.daysInMonth());
        const QDate result(moved.year(), moved.month(), day);
        if (!result.isValid() || result.year() < 100 || result.year() > 9999) invalidCall();
        return Variant::date(combine(epoch().daysTo(result), secs));
    };
    double seconds = 0;
    switch (iv) {
    case Interval::Year:
        return addMonths(amount * 12);
    case Interval::Quarter:
        return addMonths(amount * 3);
    case Interval::Month:
        return addMonths(amount);
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday:
        seconds = amount * 86400;
        break;
    case Interval::Week:
        seconds = amount * 7 * 86400;
        break;
    case Interval::Hour:
        seconds = amount * 3600;
        break;
    case Interval::Minute:
        seconds = amount * 60;
        break;
    case Interval::Second:
        seconds = amount;
        break;
    }
    // The other intervals add seconds to the absolute time, and floor splits the sum back into a
    // day and non-negative seconds. Subtracting 1 hour from day 0 at midnight gives -3600, which
    // splits into day -1 and 82800 seconds.
    const double absolute = double(days) * 86400 + secs + seconds;
    const double newDays = std::floor(absolute / 86400);
    if (std::fabs(newDays) > 2958465) invalidCall();
    return Variant::date(combine(qint64(newDays), int(absolute - newDays * 86400)));
}

// Absolute seconds since the epoch of a date value.
double absoluteSeconds(double d) {
    qint64 days;
    int secs;
    split(d, days, secs);
    return double(days) * 86400 + secs;
}

// The result is d2 minus d1. Calendar intervals compare fields, not elapsed time: "yyyy" from
// December 31 to the following January 1 gives 1. The first-day argument is checked before the
// Null test.
Variant fDateDiff(Runtime&, Variant* a, int n) {
    const Interval iv = interval(a[0]);
    bool n1, n2;
    const double d1 = nullableDate(a[1], n1), d2 = nullableDate(a[2], n2);
    const int first = firstDayArg(a, n, 3);
    if (n1 || n2) return Variant::null();
    const DateParts p1 = dateParts(d1), p2 = dateParts(d2);
    const double s1 = absoluteSeconds(d1), s2 = absoluteSeconds(d2);
    const double day1 = std::floor(s1 / 86400), day2 = std::floor(s2 / 86400);
    double r = 0;
    switch (iv) {
    case Interval::Year:
        r = p2.year - p1.year;
        break;
    case Interval::Quarter:
        // Counts quarters as year * 4 + (month - 1) / 3, so any move into a new quarter counts as
        // 1.
        r = (p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3);
        break;
    case Interval::Month:
        r = (p2.year * 12 + p2.month) - (p1.year * 12 + p1.month);
        break;
    case Interval::DayOfYear:
    case Interval::Day:
        r = day2 - day1;
        break;
    case Interval::Weekday:
        // "w" counts whole 7-day spans, truncated toward zero, whatever the first day is.
        r = std::trunc((day2 - day1) / 7);
        break;
    case Interval::Week: {
        // Week boundaries (the first day of the week) crossed.
        const double w1 = std::floor((day1 - (first - 1) + 6) / 7),
                     w2 = std::floor((day2 - (first - 1) + 6) / 7);
        // Day 0 is a Saturday. With Sunday first, day 0 gives 0 and day 1 gives 1, so Saturday to
        // Sunday crosses one boundary.
        r = w2 - w1;
        break;
    }
    case Interval::Hour:
        // Counts hour boundaries crossed, not elapsed hours, so 1:59 to 2:00 gives 1.
        r = std::floor(s2 / 3600) - std::floor(s1 / 3600);
        break;
    case Interval::Minute:
        r = std::floor(s2 / 60) - std::floor(s1 / 60);
        break;
    case Interval::Second:
        r = s2 - s1;
        break;
    }
    // Results that fit a Long return as Long; larger ones return as Double.
    if (std::fabs(r) <= 2147483647.0) return Variant(int32_t(r));
    return Variant(r);
}

Variant fDatePart(Runtime&, Variant* a, int n) {
    const Interval iv = interval(a[0]);
    bool isNull;
    const double d = nullableDate(a[1], isNull);
    const int first = firstDayArg(a, n, 2);
    if (isNull) return Variant::null();
    const DateParts p = dateParts(d);
    // QDate is built from the parts so it can give the day of the year.
    const QDate date = QDate(p.year, p.month, p.day);
    switch (iv) {
    case Interval::Year:
        return Variant::integer(int16_t(p.year));
    case Interval::Quarter:
        return Variant::integer(int16_t((p.month - 1) / 3 + 1));
    case Interval::Month:
        return Variant::integer(int16_t(p.month));
    case Interval::DayOfYear:
        return Variant::integer(int16_t(date.dayOfYear()));
    case Interval::Day:
        return Variant::integer(int16_t(p.day));
    case Interval::Weekday:
        return Variant::integer(int16_t(weekdayFrom(p.weekday, first)));
    case Interval::Week: {
        const QDate jan1(p.year, 1, 1);
        // Qt numbers Monday 1 to Sunday 7; % 7 + 1 turns this into 1 = Sunday before shifting by
        // the first day.
        const int jan1Weekday = weekdayFrom(jan1.dayOfWeek() % 7 + 1, first);
        // Week 1 holds January 1. For example, if January 1 is a Wednesday and Sunday is first,
        // jan1Weekday is 4. January 5 is then day of year 5, giving (4 + 3) / 7 + 1 = 2.
        return Variant::integer(int16_t((date.dayOfYear() - 1 + jan1Weekday - 1) / 7 + 1));
    }
    case Interval::Hour:
        return Variant::integer(int16_t(p.hour));
    case Interval::Minute:
        return Variant::integer(int16_t(p.minute));
    case Interval::Second:
        return Variant::integer(int16_t(p.second));
    }
    invalidCall();
}

// A Null value raises an error. Format 0 is the general text, 1 is "Weekday, Month d, yyyy", 2 is
// m/d/yyyy, 3 is h:mm:ss with AM/PM, and 4 is a 24-hour hh:mm. Any other format is an invalid
// call.
Variant fFormatDateTime(Runtime&, Variant* a, int n) {
    const Variant v = valueOf(a[0]);
    if (v.isNull()) throw ScriptError(err::InvalidUseOfNull);
    const double d = toDate(v);
    const int format = given(a, n, 1) ? lng(a[1]) : 0;
    const DateParts p = dateParts(d);
    switch (format) {
    case 0:
        return Variant(dateToText(d));
    case 1:
        // The two-string arg fills %1 and %2 in one call; the later args fill %3 with the day and
        // %4 with the year.
        return Variant(QStringLiteral("%1, %2 %3, %4")
                           .arg(QString::fromLatin1(dayNames[p.weekday - 1]),
                                QString::fromLatin1(monthNames[p.month - 1]))
                           .arg(p.day)
                           .arg(p.year));
    case 2:
        return Variant(QStringLiteral("%1/%2/%3").arg(p.month).arg(p.day).arg(p.year));
    case 3:
        return Variant(QStringLiteral("%1:%2:%3 %4")
                           .arg(p.hour % 12 == 0 ? 12 : p.hour % 12)
                           .arg(p.minute, 2, 10, QLatin1Char('0'))
                           .arg(p.second, 2, 10, QLatin1Char('0'))
                           .arg(p.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM")));
    case 4:
        return Variant(QStringLiteral("%1:%2")
                           .arg(p.hour, 2, 10, QLatin1Char('0'))
                           .arg(p.minute, 2, 10, QLatin1Char('0')));
    default:
        invalidCall();
    }
}

const Builtin table[] = {
    {"Now", fNow, 0, 0},
    {"Date", fDate, 0, 0},
    {"Time", fTime, 0, 0},
    {"Timer", fTimer, 0, 0},
    {"Year", fYear, 1, 1},
    {"Month", fMonth, 1, 1},
    {"Day", fDay, 1, 1},
    {"Hour", fHour, 1, 1},
    {"Minute", fMinute, 1, 1},
    {"Second", fSecond, 1, 1},
    {"Weekday", fWeekday, 1, 2},
    {"WeekdayName", fWeekdayName, 1, 3},
    {"MonthName", fMonthName, 1, 2},
    {"DateSerial", fDateSerial, 3, 3},
    {"TimeSerial", fTimeSerial, 3, 3},
    {"DateValue", fDateValue, 1, 1},
    {"TimeValue", fTimeValue, 1, 1},
    {"DateAdd", fDateAdd, 3, 3},
    {"DateDiff", fDateDiff, 3, 5},
    {"DatePart", fDatePart, 2, 4},
    {"IsDate", fIsDate, 1, 1},
    {"FormatDateTime", fFormatDateTime, 1, 2},
};

} // namespace

// Date values pass unchecked. Strings are parsed as dates first, then as numbers. Other values are
// converted to numbers and range-checked, and the negated test also sends NaN to Overflow.
double toDate(const Variant& v0) {
    const Variant v = valueOf(v0);
    switch (v.type()) {
    case VarType::Date:
        return v.rawDouble();
    case VarType::Null:
        throw ScriptError(err::InvalidUseOfNull);
    case VarType::String: {
        double d;
        if (parseDateText(v.rawString(), d)) return d;
        return v.toDouble(); // a number as text, else Type mismatch
    }
    default: {
        const double d = v.toDouble();
        if (!(d >= -657434.0 && d < 2958466.0)) throw ScriptError(err::Overflow);
        return d;
    }
    }
}

QString dateToText(double oleDate) {
    return Variant::date(oleDate).toString();
}

// Splits through split, so the time is always read from the positive fraction.
DateParts dateParts(double ole) {
    qint64 days;
    int secs;
    split(ole, days, secs);
    const QDate date = epoch().addDays(days);
    DateParts p;
    p.year = date.year();
    p.month = date.month();
    p.day = date.day();
    p.hour = secs / 3600;
    p.minute = secs / 60 % 60;
    p.second = secs % 60;
    // Converts Qt's Monday = 1 to Sunday = 7 into 1 = Sunday to 7 = Saturday.
    p.weekday = date.dayOfWeek() % 7 + 1;
    return p;
}

double makeDate(int year, int month, int day) {
    // Months beyond 1..12 carry into the year; days carry into the month.
    const int m0 = month - 1;
    // The carry uses floor division. Month 13 gives m0 = 12 and carry 1, so it becomes January of
    // the next year. Month 0 gives m0 = -1 and carry -1, so it becomes December of the previous
    // year.
    const int carry = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    year += carry;
    const int m = m0 - carry * 12 + 1;
    if (year < 100 || year > 9999) invalidCall();
    // Days carry by adding to the first of the month, so day 0 becomes the last day of the
    // previous month. The year range is checked both before and after this carry.
    const QDate d = QDate(year, m, 1).addDays(qint64(day) - 1);
    if (!d.isValid() || d.year() < 100 || d.year() > 9999) invalidCall();
    return double(epoch().daysTo(d));
}

double makeTime(int hour, int minute, int second) {
    // Total seconds are floored into days, so negative totals land on earlier days. TimeSerial(-1,
    // 0, 0) gives -3600, which becomes day -1 at 82800 seconds.
    const double total = double(hour) * 3600 + double(minute) * 60 + second;
    const double days = std::floor(total / 86400);
    return combine(qint64(days), int(total - days * 86400));
}

std::span<const Builtin> dateBuiltins() {
    return table;
}

} // namespace kx::vbs

#pragma once
// Date text and date keys.
//
// Date text is always M/d/yyyy (month first, no leading zeros) whatever the
// locale, so ledger files move between machines. The reader also takes
// M/d/yy from older files and leading zeros.
#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace Dates {

// Whether a date's text reads back as that date: a valid day of the years
// 1 to 9999. No other date is ever written.
bool writable(const QDate& d);
// The days that the calendar and the date fields offer, 1/1/0100 to
// 12/31/9999.
QDate firstOffered();
QDate lastOffered();

// The text of a writable date; callers never pass another (a debug build
// stops there), which gives empty text.
QString shortDate(const QDate& d);
// The same text written into `out` (at least kShortDateBuffer chars);
// returns its length (0 for a date that is not writable).
inline constexpr int kShortDateBuffer = 40;
qsizetype writeShortDate(const QDate& d, char* out);

// Parses M/d/yyyy or M/d/yy (00-68 -> 2000-2068, 69-99 -> 1969-1999), with
// optional blanks around; nothing else. Returns no value for an invalid day.
std::optional<QDate> parse(QStringView text);

// Seconds from 1904-01-01 to the day (calendar days x 86400), as ten
// zero-padded digits, so that text order is date order.
QString dateKey(const QDate& d);
// The same key written into `out` (at least kDateKeyBuffer chars); returns
// its length.
inline constexpr int kDateKeyBuffer = 24;
qsizetype writeDateKey(const QDate& d, char* out);
qint64 dateSeconds(const QDate& d);
// The number a date key holds (blanks around, a sign, digits), or
// none. Keys are ordered by it: as text they are in date order only from
// 1904 to about 2220.
std::optional<qint64> keyValue(QStringView key);

// Month and year steps that clamp to the end of the month:
// 31 January + 1 month = 28/29 February, 29 February + 1 year = 28 February.
QDate addMonths(const QDate& d, int months);
QDate addYears(const QDate& d, int years);

} // namespace Dates

/*
 * Writes dates as M/d/yyyy into caller buffers and parses that text back, checking each field's
 * digit count before QDate judges the day. Date keys count seconds from 1 January 1904 and are
 * zero-padded to ten digits when not negative. keyValue reads a key back as a number. The QString
 * forms wrap the buffer writers.
 */
#include "platform/dates.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Dates {

namespace {
const QDate kEpoch(1904, 1, 1);

// Reads an unsigned number of 1..4 digits at pos; returns -1 when none.
int readNumber(QStringView s, qsizetype& pos, int& digits)
{
    int value = 0;
    digits = 0;
    // Only ASCII digits count: isDigit alone accepts other scripts' digits, whose code minus '0'
    // is not their value.
    while (pos < s.size() && s[pos].isDigit() && s[pos].unicode() < 128) {
        // A fifth digit fails the whole number rather than stopping there, so 12345 never reads as
        // 1234.
        if (digits == 4)
            return -1;
        value = value * 10 + (s[pos].unicode() - '0');
        ++digits;
        ++pos;
    }
    return digits == 0 ? -1 : value;
}
} // namespace

bool writable(const QDate& d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

QDate firstOffered()
{
    return QDate(100, 1, 1);
}

QDate lastOffered()
{
    return QDate(9999, 12, 31);
}

qsizetype writeShortDate(const QDate& d, char* out)
{
    // The reader takes years of up to four digits and no sign: other text
    // would be stored as a date the program cannot read back.
    Q_ASSERT_X(writable(d), "Dates::writeShortDate", "a date whose text does not read back");
    if (!writable(d))
        return 0;
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    // A valid month or day has at most two digits, so the four-character bounds are never reached.
    char* p = std::to_chars(out, out + 4, m).ptr;
    *p++ = '/';
    p = std::to_chars(p, p + 4, day).ptr;
    *p++ = '/';
    // The year always has four digits (0965, not 965), so the text reads back.
    char year[16];
    const char* yearEnd = std::to_chars(year, year + sizeof year, y).ptr;
    // Pads the year to four digits: 965 gives one '0', so the text ends "/0965".
    for (qsizetype n = yearEnd - year; n < 4; ++n)
        *p++ = '0';
    p = std::copy(static_cast<const char*>(year), yearEnd, p);
    return p - out;
}

QString shortDate(const QDate& d)
{
    char buf[kShortDateBuffer];
    return QString::fromLatin1(buf, writeShortDate(d, buf));
}

std::optional<QDate> parse(QStringView text)
{
    QStringView s = text.trimmed();
    qsizetype pos = 0;
    int digits = 0;
    const int month = readNumber(s, pos, digits);
    // Month and day take one or two digits, leading zero allowed ("07/04"), and each must be
    // followed by a slash.
    if (month < 0 || digits > 2 || pos >= s.size() || s[pos] != QLatin1Char('/'))
        return std::nullopt;
    ++pos;
    const int day = readNumber(s, pos, digits);
    if (day < 0 || digits > 2 || pos >= s.size() || s[pos] != QLatin1Char('/'))
        return std::nullopt;
    ++pos;
    int year = readNumber(s, pos, digits);
    if (year < 0 || pos != s.size())
        return std::nullopt;
    // One or two year digits pick a century (68 gives 2068, 69 gives 1969); three digits fail.
    if (digits <= 2)
        year += year <= 68 ? 2000 : 1900;
    else if (digits != 4)
        return std::nullopt;
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

qint64 dateSeconds(const QDate& d)
{
    return kEpoch.daysTo(d) * 86400;
}

qsizetype writeDateKey(const QDate& d, char* out)
{
    const qint64 secs = dateSeconds(d);
    // A date before 1904 gives a negative count, written with its sign and no padding.
    if (secs < 0)
        return std::to_chars(out, out + kDateKeyBuffer, secs).ptr - out;
    char digits[kDateKeyBuffer];
    const qsizetype n = std::to_chars(digits, digits + sizeof digits, secs).ptr - digits;
    // Pads to ten digits: 2 January 1904 is 86400 seconds, written "0000086400".
    const qsizetype pad = n < 10 ? 10 - n : 0;
    std::memset(out, '0', size_t(pad));
    std::memcpy(out + pad, digits, size_t(n));
    return pad + n;
}

std::optional<qint64> keyValue(QStringView key)
{
    bool ok = false;
    const qint64 v = key.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString dateKey(const QDate& d)
{
    char out[kDateKeyBuffer];
    return QString::fromLatin1(out, writeDateKey(d, out));
}

QDate addMonths(const QDate& d, int months)
{
    return d.addMonths(months); // QDate clamps to the month's last day
}

QDate addYears(const QDate& d, int years)
{
    return d.addYears(years); // 29 February becomes 28 February
}

} // namespace Dates

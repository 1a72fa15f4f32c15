#include "platform/amounts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Amounts {

namespace {

// Scans the leading number; returns its length in chars from start (after
// blanks), or 0 when there is none. Writes the Latin-1 form into buf.
qsizetype scanNumber(QStringView text, char* buf, qsizetype bufSize, qsizetype& consumedTotal)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    qsizetype len = 0;
    auto put = [&](char c) {
        if (len < bufSize - 1)
            buf[len] = c;
        ++len;
    };
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        if (text[i] == QLatin1Char('-'))
            put('-');
        ++i;
    }
    const qsizetype digitsStart = i;
    while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
        put(char(text[i].unicode()));
        ++i;
    }
    if (i == digitsStart) {
        consumedTotal = 0;
        return 0;
    }
    if (i + 1 < n && text[i] == QLatin1Char('.') && text[i + 1].unicode() >= '0' && text[i + 1].unicode() <= '9') {
        put('.');
        ++i;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            put(char(text[i].unicode()));
            ++i;
        }
    } else if (i < n && text[i] == QLatin1Char('.')) {
        ++i; // "5." reads as 5
    }
    consumedTotal = i;
    return len;
}

} // namespace

double leadingNumber(QStringView text)
{
    // Fast path for the usual amount text: up to 15 digits in all, so the
    // digits make an exact integer and the quotient by an exact power of
    // ten is the correctly rounded value, the same that from_chars gives.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                        1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    {
        const char16_t* p = text.utf16();
        const char16_t* const e = p + text.size();
        while (p < e && (*p == u' ' || *p == u'\t'))
            ++p;
        bool negative = false;
        if (p < e && (*p == u'-' || *p == u'+'))
            negative = *p++ == u'-';
        quint64 mantissa = 0;
        int digits = 0;
        int decimals = 0;
        const char16_t* const intStart = p;
        while (p < e && *p >= u'0' && *p <= u'9' && digits < 16) {
            mantissa = mantissa * 10 + (*p++ - u'0');
            if (mantissa != 0)
                ++digits;
        }
        const bool anyInt = p != intStart;
        if (!anyInt)
            return 0.0;
        if (p < e && *p == u'.' && p + 1 < e && p[1] >= u'0' && p[1] <= u'9') {
            ++p;
            while (p < e && *p >= u'0' && *p <= u'9' && digits < 16) {
                mantissa = mantissa * 10 + (*p++ - u'0');
                ++decimals;
                if (mantissa != 0)
                    ++digits;
            }
        }
        const bool moreDigits = p < e && *p >= u'0' && *p <= u'9';
        if (!moreDigits && digits <= 15 && decimals <= 15) {
            const double v = double(mantissa) / kPow10[decimals];
            return negative ? -v : v;
        }
    }
    char small[64];
    qsizetype consumed = 0;
    qsizetype len = scanNumber(text, small, sizeof small, consumed);
    if (len == 0)
        return 0.0;
    double value = 0.0;
    if (len < qsizetype(sizeof small)) {
        std::from_chars(small, small + len, value);
    } else {
        // A very long number: scan again into a buffer of its size.
        QByteArray big(len + 1, '\0');
        scanNumber(text, big.data(), big.size(), consumed);
        std::from_chars(big.constData(), big.constData() + len, value);
    }
    if (!std::isfinite(value))
        return 0.0;
    return value;
}

bool isPlainNumber(QStringView text)
{
    // Leading blanks only as the reader skips them (a line end in front
    // would make the amount read as 0); any white space after.
    QStringView t = text;
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    if (t.isEmpty())
        return false;
    char small[8];
    qsizetype consumed = 0;
    if (scanNumber(t, small, sizeof small, consumed) == 0)
        return false;
    if (consumed != t.size())
        return false;
    // Twenty characters or fewer read as a finite number, zero only when
    // no digit but 0 is written.
    if (t.size() <= 20)
        return true;
    // "5." is accepted by the reader; as typed input it is fine too. A
    // number too large or too small for a double would read as 0.
    if (leadingNumber(t) == 0.0) {
        for (QChar c : t) {
            if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
                return false;
        }
    }
    return true;
}

bool holdsExactly(double value)
{
    return std::fabs(value) < kAmountLimit; // false for NaN and infinities too
}

QString tooLargeMessage(QStringView what)
{
    return QStringLiteral("The %1 is too large. An amount can have at most %2 digits before the decimal point.")
        .arg(what)
        .arg(kAmountIntegerDigits);
}

namespace {
// Any mask, with literal text and "#" decimals.
QString formatGeneral(double value, QLatin1StringView mask)
{
    // Reads the mask: "0" and "#" digit places, the first "." as the decimal
    // point, "-" as the sign's place (the sign of a negative value is always
    // written in front), and any other character, or one escaped with "\\",
    // as literal text before or after the number.
    int minDecimals = 0;
    int decimals = 0;
    int minInt = 0;
    bool hasPoint = false;
    bool seenPlace = false;
    std::string prefix, suffix;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        char c = mask[i].toLatin1();
        bool literal = false;
        if (c == '\\' && i + 1 < mask.size()) {
            c = mask[++i].toLatin1();
            literal = true;
        }
        if (!literal && (c == '0' || c == '#')) {
            seenPlace = true;
            if (hasPoint) {
                if (c == '0' && decimals == minDecimals)
                    ++minDecimals;
                ++decimals;
            } else if (c == '0') {
                ++minInt;
            }
        } else if (!literal && c == '.' && !hasPoint) {
            hasPoint = true;
            seenPlace = true;
        } else if (!literal && c == '-') {
            // the sign's place
        } else {
            (seenPlace ? suffix : prefix) += c;
        }
    }
    if (!std::isfinite(value))
        value = 0.0;

    // Shortest decimal form that reads back as the same double.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string digits(buf, res.ptr);
    bool negative = false;
    if (!digits.empty() && digits[0] == '-') {
        negative = true;
        digits.erase(0, 1);
    }
    std::string intPart = digits;
    std::string frac;
    if (auto p = digits.find('.'); p != std::string::npos) {
        intPart = digits.substr(0, p);
        frac = digits.substr(p + 1);
    }
    // Round half away from zero at `decimals` places, on the decimal text.
    bool roundUp = frac.size() > size_t(decimals) && frac[decimals] >= '5';
    frac.resize(decimals, '0');
    if (roundUp) {
        std::string all = intPart + frac;
        int i = int(all.size()) - 1;
        while (i >= 0) {
            if (all[i] == '9') {
                all[i] = '0';
                --i;
            } else {
                ++all[i];
                break;
            }
        }
        if (i < 0)
            all.insert(all.begin(), '1');
        intPart = all.substr(0, all.size() - decimals);
        frac = all.substr(all.size() - decimals);
    }
    // Strip leading zeros of the integer part, then pad to the mask's minimum.
    size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
    while (int(intPart.size()) < minInt)
        intPart.insert(intPart.begin(), '0');
    const bool isZero = intPart.find_first_not_of('0') == std::string::npos
        && frac.find_first_not_of('0') == std::string::npos;
    // "#" decimal places drop their trailing zeros.
    while (int(frac.size()) > minDecimals && frac.back() == '0')
        frac.pop_back();
    std::string out;
    if (negative && !isZero)
        out += '-';
    out += prefix;
    out += intPart;
    if (hasPoint) {
        out += '.';
        out += frac;
    }
    out += suffix;
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}
} // namespace

namespace {
// The amount masks: "-", "#" and "0" places and one "." followed by "0"s.
bool isAmountMask(QLatin1StringView mask)
{
    bool point = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const char c = mask[i].toLatin1();
        if (c == '.') {
            if (point)
                return false;
            point = true;
        } else if (point ? c != '0' : (c != '0' && c != '#' && c != '-')) {
            return false;
        }
    }
    return true;
}
} // namespace

qsizetype formatTo(double value, QLatin1StringView mask, char* out)
{
    if (!isAmountMask(mask)) {
        const QString text = formatGeneral(value, mask);
        const qsizetype n = std::min<qsizetype>(text.size(), kFormatBuffer);
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(text[i].unicode());
        return n;
    }
    // Decimals and minimum integer digits from the mask.
    int decimals = 0;
    int minInt = 0;
    const qsizetype dot = mask.indexOf(QLatin1Char('.'));
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const char c = mask[i].toLatin1();
        if (dot >= 0 && i > dot) {
            if (c == '0' || c == '#')
                ++decimals;
        } else if (c == '0') {
            ++minInt;
        }
    }
    decimals = std::min(decimals, kMaxDecimals);
    minInt = std::min(minInt, kMaxIntDigits);
    if (!std::isfinite(value))
        value = 0.0;

    // Shortest decimal form that reads back as the same double; the
    // integer part gets one spare place in front for a carry.
    char buf[kFormatBuffer];
    buf[0] = '0';
    auto res = std::to_chars(buf + 1, buf + sizeof buf, value, std::chars_format::fixed);
    char* digits = buf + 1;
    char* const end = res.ptr;
    bool negative = false;
    if (*digits == '-') {
        negative = true;
        *digits++ = '0'; // the spare place moves right by one
    }
    // digits .. end: integer part [with a leading spare '0'], maybe ".frac".
    char* dotPos = std::find(digits, end, '.');
    char* const intBegin = digits - 1; // the spare place, always '0'
    char* const intEnd = dotPos;
    const char* fracBegin = dotPos == end ? end : dotPos + 1;
    const qsizetype fracLen = end - fracBegin;

    // Keep `decimals` fraction digits (padded with zeros) right after the
    // integer part, then round half away from zero on the decimal text.
    char frac[kMaxDecimals + 1];
    for (int i = 0; i < decimals; ++i)
        frac[i] = i < fracLen ? fracBegin[i] : '0';
    const bool roundUp = fracLen > decimals && fracBegin[decimals] >= '5';
    if (roundUp) {
        int i = decimals - 1;
        for (; i >= 0; --i) {
            if (frac[i] == '9') {
                frac[i] = '0';
            } else {
                ++frac[i];
                break;
            }
        }
        if (i < 0) {
            char* p = intEnd - 1;
            for (;; --p) {
                if (*p == '9') {
                    *p = '0';
                } else {
                    ++*p; // the spare place stops the carry at the latest
                    break;
                }
            }
        }
    }
    // Strip leading zeros of the integer part, then pad to the mask's minimum.
    const char* intFirst = intBegin;
    while (intFirst < intEnd && *intFirst == '0')
        ++intFirst;
    qsizetype intLen = intEnd - intFirst;
    bool isZero = intLen == 0;
    for (int i = 0; isZero && i < decimals; ++i)
        isZero = frac[i] == '0';
    qsizetype n = 0;
    if (negative && !isZero)
        out[n++] = '-';
    for (qsizetype pad = minInt - intLen; pad > 0; --pad)
        out[n++] = '0';
    std::memcpy(out + n, intFirst, size_t(intLen));
    n += intLen;
    if (dot >= 0) {
        out[n++] = '.';
        std::memcpy(out + n, frac, size_t(decimals));
        n += decimals;
    }
    return n;
}

QString format(double value, QLatin1StringView mask)
{
    if (!isAmountMask(mask))
        return formatGeneral(value, mask);
    char out[kFormatBuffer];
    const qsizetype n = formatTo(value, mask, out);
    return QString::fromLatin1(out, n);
}

qsizetype standardPrefix(QStringView text, double& value)
{
    const char16_t* const b = text.utf16();
    const char16_t* const e = b + text.size();
    const char16_t* p = b;
    const bool negative = p < e && *p == u'-';
    if (negative)
        ++p;
    const char16_t* const intStart = p;
    quint64 cents = 0;
    while (p < e && *p >= u'0' && *p <= u'9')
        cents = cents * 10 + quint64(*p++ - u'0');
    const qsizetype intLen = p - intStart;
    if (intLen == 0 || intLen > 13 || (intLen > 1 && *intStart == u'0'))
        return -1;
    if (e - p < 3 || p[0] != u'.' || p[1] < u'0' || p[1] > u'9' || p[2] < u'0' || p[2] > u'9')
        return -1;
    cents = cents * 100 + quint64(p[1] - u'0') * 10 + quint64(p[2] - u'0');
    p += 3;
    if (p < e && *p >= u'0' && *p <= u'9')
        return -1;
    if (negative && cents == 0)
        return -1; // "-0.00" is written as "0.00"
    // At most 15 digits: an exact integer, and its quotient by 100 is the
    // correctly rounded value, as leadingNumber reads it.
    const double v = double(cents) / 100.0;
    value = negative ? -v : v;
    return p - b;
}

qsizetype standardPrefix(QStringView text)
{
    double ignored = 0;
    return standardPrefix(text, ignored);
}

QString formatLong(double value)
{
    return format(value, value < 0 ? kLongNeg : kLong);
}

QString formatShort(double value)
{
    return format(value, value < 0 ? kShortNeg : kShort);
}

QString formatUnsigned(double value)
{
    return format(value, kLong);
}

} // namespace Amounts

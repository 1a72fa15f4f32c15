#include "platform/amounts.h"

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
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    char small[8];
    qsizetype consumed = 0;
    if (scanNumber(t, small, sizeof small, consumed) == 0)
        return false;
    if (consumed != t.size())
        return false;
    // "5." is accepted by the reader; as typed input it is fine too.
    return std::isfinite(leadingNumber(t));
}

QString format(double value, QLatin1StringView mask)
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

#pragma once
// Amount text: the one place that turns cell text into numbers and back.
#include <QString>
#include <QStringView>

namespace Amounts {

// The masks the program writes amounts with.
inline constexpr const char* kLongNeg = "-########0.00";
inline constexpr const char* kLong = "########0.00";
inline constexpr const char* kShortNeg = "-######0.00";
inline constexpr const char* kShort = "######0.00";

// The leading number of a text: optional blanks, an optional sign, digits,
// and an optional "." followed by digits. Reading stops at the first other
// character; a text that does not begin with a number reads as 0.
double leadingNumber(QStringView text);

// True when the whole text (blanks around allowed) is such a number and
// nothing else: what an editor accepts as an amount.
bool isPlainNumber(QStringView text);

// Formats with a mask: "0" digit places always written, "#" only when
// needed (decimals drop trailing zeros), "." the decimal point, other
// characters (or any one after "\\") literal text around the number. Rounds half away from zero to the mask's
// decimals from the shortest decimal form of the value (1.005 -> "1.01").
// Writes the minus sign of a negative value whatever the mask, never
// writes "-0.00", and never drops integer digits the mask has no room for.
QString format(double value, QLatin1StringView mask);
inline QString format(double value, const char* mask) { return format(value, QLatin1StringView(mask)); }

// Formats by sign with the long pair ("-########0.00" / "########0.00").
QString formatLong(double value);
// Formats by sign with the short pair ("-######0.00" / "######0.00").
QString formatShort(double value);
// "########0.00": opening amounts, adjustments, transfer amounts.
QString formatUnsigned(double value);

} // namespace Amounts

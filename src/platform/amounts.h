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

// The range of an amount. Amounts are kept as doubles of whole units, and
// every decimal of at most 15 significant digits comes back unchanged from
// a double (text -> double -> shortest text). An amount of at most 13
// integer digits and two decimals is such a number, so below 10^13 every
// cent is told apart and written back exactly; above it neighbouring cents
// can fall on one double (99999999999999999.99 reads as 10^17). 2^53 cents
// would be the bound for amounts counted in cents; held as units, the
// doubles near 2^53 cents lie 1/64 apart, wider than a cent.
inline constexpr double kAmountLimit = 1e13;
inline constexpr int kAmountIntegerDigits = 13;
// Whether the value is an amount held exactly (its magnitude below
// kAmountLimit). Every amount typed or imported is checked with it.
bool holdsExactly(double value);
// What an editor says when a typed number is too large to be an amount;
// `what` names the field ("amount", "adjustment", ...).
QString tooLargeMessage(QStringView what);

// Formats with a mask: "0" digit places always written, "#" only when
// needed (decimals drop trailing zeros), "." the decimal point, other
// characters (or any one after "\\") literal text around the number. Rounds half away from zero to the mask's
// decimals from the shortest decimal form of the value (1.005 -> "1.01").
// Writes the minus sign of a negative value whatever the mask, never
// writes "-0.00", and never drops integer digits the mask has no room for.
QString format(double value, QLatin1StringView mask);

// The same text written into `out` (at least kFormatBuffer chars, Latin-1);
// returns its length. Lets hot loops format without allocating. Meant for
// the amount masks ("-", "#", "0", and "." followed by "0"s); other masks
// give format()'s text, cut to kFormatBuffer characters.
inline constexpr int kMaxDecimals = 30;
inline constexpr int kMaxIntDigits = 60;
inline constexpr int kFormatBuffer = 420;
qsizetype formatTo(double value, QLatin1StringView mask, char* out);
inline QString format(double value, const char* mask) { return format(value, QLatin1StringView(mask)); }

// When the text begins with an amount already in the standard form (an
// optional "-", an integer part without leading zeros, "." and two
// decimals, at most 15 digits, not "-0.00") followed by anything but a
// digit, returns that amount's length: formatting the text's leading
// number with any of the masks above gives exactly that part back.
// Returns -1 otherwise. Lets the reformatting of a whole ledger skip
// amounts that are already standard.
qsizetype standardPrefix(QStringView text);
// The same, also giving the amount's value (what leadingNumber reads from
// the text) when the text begins with a standard amount.
qsizetype standardPrefix(QStringView text, double& value);

// Formats by sign with the long pair ("-########0.00" / "########0.00").
QString formatLong(double value);
// Formats by sign with the short pair ("-######0.00" / "######0.00").
QString formatShort(double value);
// "########0.00": opening amounts, adjustments, transfer amounts.
QString formatUnsigned(double value);

} // namespace Amounts

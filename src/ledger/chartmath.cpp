#include "ledger/chartmath.h"

#include "platform/amounts.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ChartMath {

namespace {
constexpr double kTwoPi = 6.2831852; // 2 x 3.1415926
constexpr double kLimit = 1e300;
} // namespace

int toWhole(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(std::lround(v));
}

double usable(double v)
{
    if (!std::isfinite(v))
        return 0.0;
    return std::clamp(v, -kLimit, kLimit);
}

double YScale::lineY(int i) const
{
    if (numberOfLines <= 0)
        return yMargin / 2 + band;
    return interval * i + yMargin / 2;
}

double YScale::lineValue(int i) const
{
    if (numberOfLines <= 0)
        return min;
    // (n - i) x max / n, widened to reach down to min below the zero line.
    return (double(numberOfLines - i) * max + double(i) * min) / numberOfLines;
}

double YScale::zeroY() const
{
    return yMargin / 2 + band - (0.0 - min) * yscale;
}

YScale setYScale(double& min, double& max, const QList<double>& values, int chartHeight, int yMargin,
                 int labelHeight)
{
    for (double raw : values) {
        const double v = usable(raw);
        if (v > max)
            max = v;
        else if (v < min)
            min = v;
    }
    YScale s;
    s.min = min;
    s.max = max;
    s.yMargin = yMargin;
    s.range = max - min; // both held to 1e300: finite
    s.band = std::max(0.0, double(chartHeight) - yMargin - labelHeight);
    if (s.range > 0) {
        // Never fewer than one interval: a range below one still gets a grid.
        s.numberOfLines = s.range >= 4 ? 4 : std::clamp(toWhole(s.range), 1, 4);
        s.yscale = s.band / s.range;
        s.interval = s.band / s.numberOfLines;
    }
    return s;
}

Bar bar(double slot, int first, int i, double value, double yscale, int zeroY)
{
    Bar b;
    b.x = toWhole(slot * (2.0 * i - 1) + first);
    b.w = std::max(0, toWhole(slot));
    const int h = toWhole(usable(value) * yscale);
    b.negative = h < 0;
    b.h = h < 0 ? (h == INT_MIN ? INT_MAX : -h) : h;
    b.top = b.negative ? zeroY : zeroY - b.h;
    return b;
}

QList<QList<QPoint>> pieSlices(const QList<double>& values, int width, int height)
{
    QList<QList<QPoint>> out;
    out.reserve(values.size());
    const int cx = toWhole(width / 2.0);
    const int cy = toWhole(height - height / 2.0);
    const int d = std::max(0, std::min(width, height));
    const double r = d / 2.0;
    auto at = [&](double share) {
        const double t = share * kTwoPi;
        return QPoint(toWhole(cx + std::sin(t) * r), toWhole(cy + std::cos(t) * r));
    };

    // Shares of the magnitudes; scaled by the largest first so the sum stays finite.
    double largest = 0;
    for (double v : values)
        largest = std::max(largest, std::abs(usable(v)));
    double sum = 0;
    if (largest > 0) {
        for (double v : values)
            sum += std::abs(usable(v)) / largest;
    }
    // About one arc point per pixel of the circumference for a full turn.
    const int perTurn = std::max(16, toWhole(3.1415926 * d));

    int last = -1;
    for (int i = 0; i < values.size(); ++i) {
        if (sum > 0 && usable(values[i]) != 0)
            last = i;
    }
    double start = 0;
    for (int i = 0; i < values.size(); ++i) {
        QList<QPoint> poly;
        const double share = sum > 0 ? std::abs(usable(values[i])) / largest / sum : 0.0;
        if (share > 0) {
            const int steps = std::max(1, int(std::ceil(share * perTurn)));
            poly.reserve(steps + 2);
            poly.append(QPoint(cx, cy));
            for (int k = 0; k < steps; ++k)
                poly.append(at(start + share * k / steps));
            poly.append(i == last ? at(0) : at(start + share));
            start += share;
        }
        out.append(poly);
    }
    return out;
}

QString createEllipse(const QString& text, int width, bool forceNoEllipse,
                      const std::function<double(const QString&)>& measure)
{
    if (forceNoEllipse || measure(text) < width)
        return text;
    if (width <= 0)
        return QString();
    // The longest beginning of the text that measures narrower than the
    // width, found by halving: as many measurements as the text has bits
    // of length, and it always ends.
    qsizetype lo = 0;                // known to fit (the empty text fits)
    qsizetype hi = text.size();      // known not to fit
    while (hi - lo > 1) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (measure(text.left(mid)) < width)
            lo = mid;
        else
            hi = mid;
    }
    QString kept = text.left(lo);
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    return kept + QStringLiteral("...");
}

double barValue(QStringView cell)
{
    QStringView t = cell;
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        t = t.left(dot);
    if (t.startsWith(QLatin1Char('-')))
        t = t.mid(1);
    return Amounts::leadingNumber(t);
}

double pieAmount(QStringView cell)
{
    return Amounts::leadingNumber(cell);
}

} // namespace ChartMath

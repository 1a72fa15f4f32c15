// Chart arithmetic without a window: the y scale and its grid, bars, pie
// outlines, label shortening and the amounts read from account cells.
#include "ledger/chartmath.h"
#include "testsupport.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace ChartMath;

namespace {
// The inner picture at the charts window's size is 543 x 398.
constexpr int kInnerHeight = 398;

// Computes a fresh scale: min and max start at 0 so no earlier drawing widens it, with the inner
// height and the same two further arguments as every call in this file.
YScale scaleOf(const QList<double>& values)
{
    double min = 0, max = 0;
    return setYScale(min, max, values, kInnerHeight, 20, 6);
}
} // namespace

class TestChartMath : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gridLinesAndLabelsAtTheDesignSize()
    {
        // Worked at the design size: the largest value, 100, gives 4 intervals of 25. The band
        // from y 10 to 382 is 372 pixels, so yscale is 372 / 100 = 3.72 and the lines lie 93
        // apart, labelled 100 down to 0, with zero on the bottom line.
        const YScale s = scaleOf({50, 100, 20});
        QCOMPARE(s.numberOfLines, 4);
        QCOMPARE(s.yscale, 3.72);
        const int ys[] = {10, 103, 196, 289, 382};
        const double labels[] = {100, 75, 50, 25, 0};
        for (int i = 0; i <= 4; ++i) {
            QCOMPARE(toWhole(s.lineY(i)), ys[i]);
            QCOMPARE(s.lineValue(i), labels[i]);
        }
        QCOMPARE(toWhole(s.zeroY()), 382);
    }

    void intervalsFollowTheRange_data()
    {
        QTest::addColumn<double>("largest");
        QTest::addColumn<int>("intervals");
        QTest::newRow("3") << 3.0 << 3;
        QTest::newRow("4") << 4.0 << 4;
        QTest::newRow("250") << 250.0 << 4;
        // A positive range that converts to no whole interval still gets one.
        QTest::newRow("0.3") << 0.3 << 1;
    }
    void intervalsFollowTheRange()
    {
        QFETCH(double, largest);
        QFETCH(int, intervals);
        const YScale s = scaleOf({largest});
        QCOMPARE(s.numberOfLines, intervals);
        QVERIFY(std::isfinite(s.yscale) && std::isfinite(s.interval));
        QCOMPARE(toWhole(s.lineY(0)), 10);
        QCOMPARE(toWhole(s.lineY(intervals)), 382);
    }

    void zeroRangeNeverDividesByZero()
    {
        // No values, or only zeros, give no intervals, a zero scale and a zero interval, yet still
        // one line at the bottom, 382, labelled 0, and a bar of height 0 whose top is that line.
        for (const QList<double>& values : {QList<double>{}, QList<double>{0, 0, 0}}) {
            const YScale s = scaleOf(values);
            QCOMPARE(s.numberOfLines, 0);
            QCOMPARE(s.yscale, 0.0);
            QCOMPARE(s.interval, 0.0);
            // One line, at the bottom of the band, standing for 0.
            QCOMPARE(toWhole(s.lineY(0)), 382);
            QCOMPARE(s.lineValue(0), 0.0);
            const Bar b = bar(50, 103, 0, 0, s.yscale, 382);
            QCOMPARE(b.h, 0);
            QCOMPARE(b.top, 382);
        }
    }

    void undefinedAndHugeValuesStayFinite()
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Infinite and NaN inputs must not make the range infinite or zero. toWhole turns NaN into
        // 0, holds infinities at the int limits and rounds halves away from zero. A bar of 1e308
        // at scale 1e10, whose height overflows a double, still gets a height of at least 0.
        const YScale s = scaleOf({inf, nan, 1e308, -1e308});
        QVERIFY(std::isfinite(s.range) && s.range > 0);
        QVERIFY(std::isfinite(s.yscale));
        QCOMPARE(toWhole(nan), 0);
        QCOMPARE(toWhole(inf), std::numeric_limits<int>::max());
        QCOMPARE(toWhole(-inf), std::numeric_limits<int>::min());
        QCOMPARE(toWhole(2.5), 3);
        QCOMPARE(toWhole(-2.5), -3);
        const Bar b = bar(50, 103, 0, 1e308, 1e10, 382);
        QVERIFY(b.h >= 0);
    }

    void scaleNeverShrinksBetweenDrawings()
    {
        // The caller's min and max carry over between calls, so after 100 a drawing of 10 keeps
        // 100 as its top line.
        double min = 0, max = 0;
        setYScale(min, max, {100}, kInnerHeight, 20, 6);
        const YScale again = setYScale(min, max, {10}, kInnerHeight, 20, 6);
        QCOMPARE(again.max, 100.0);
        QCOMPARE(again.lineValue(0), 100.0);
    }

    void negativeValuesHangBelowTheZeroLine()
    {
        // A range from -100 to 100 puts zero halfway, at (10 + 382) / 2 = 196. A bar of 50 ends on
        // that line, and one of -50 starts on it with the same height and is marked negative.
        const YScale s = scaleOf({100, -100});
        QCOMPARE(s.lineValue(0), 100.0);
        QCOMPARE(s.lineValue(s.numberOfLines), -100.0);
        QCOMPARE(toWhole(s.zeroY()), 196); // halfway down the band
        const Bar up = bar(50, 103, 0, 50, s.yscale, 196);
        const Bar down = bar(50, 103, 1, -50, s.yscale, 196);
        QCOMPARE(up.top + up.h, 196);
        QCOMPARE(down.top, 196);
        QCOMPARE(down.h, up.h);
        QVERIFY(down.negative && !up.negative);
    }

    void barsOfTheWorkedExample()
    {
        // chartWidth 500 (543 - xOffset 43), five entries: slot 50, first 103.
        const double slot = 500.0 / 10;
        // first = 50 + 43 + 10 = 103. The bars start at 53 and step 100 apart, each 50 wide and 50
        // * 3.72 = 186 high, so their tops are at 382 - 186 = 196.
        const int first = toWhole(slot + 43 + 10);
        const int xs[] = {53, 153, 253, 353, 453};
        for (int i = 0; i < 5; ++i) {
            const Bar b = bar(slot, first, i, 50, 3.72, 382);
            QCOMPARE(b.x, xs[i]);
            QCOMPARE(b.w, 50);
            QCOMPARE(b.h, 186);
            QCOMPARE(b.top, 196);
        }
    }

    void pieSlicesStartBelowAndTurnCounterClockwise()
    {
        // In 543 x 398 the centre is (272, 199) and the radius 199, so straight below is (272,
        // 398) and straight right is (471, 199). Each slice is a polygon starting with the centre.
        // The amount 1 of 4 is a quarter from below to the right, and the slice of 3 runs on from
        // there back to below.
        const auto slices = pieSlices({1, 3}, 543, 398);
        QCOMPARE(slices.size(), 2);
        const QPoint centre(272, 199);
        const QPoint below(272, 398), right(471, 199);
        QCOMPARE(slices[0].first(), centre);
        QCOMPARE(slices[0][1], below); // starts straight below the centre
        QCOMPARE(slices[0].last(), right); // a quarter: ends straight right
        QCOMPARE(slices[1][1], right);
        QCOMPARE(slices[1].last(), below); // the last slice closes below
    }

    void pieCostDoesNotGrowWithTheAmounts()
    {
        const auto small = pieSlices({1, 3}, 543, 398);
        const auto huge = pieSlices({5e8, 1.5e9}, 543, 398);
        auto points = [](const QList<QList<QPoint>>& s) {
            qsizetype n = 0;
            for (const auto& p : s)
                n += p.size();
            return n;
        };
        // Amounts in the same 1 : 3 proportion give the same number of points, under 2000, so the
        // outline's size follows the angles, not the amounts.
        QCOMPARE(points(huge), points(small));
        QVERIFY(points(small) < 2000);
        // Fractional amounts: the slices still meet (no sliver, no overlap).
        const auto frac = pieSlices({0.4, 0.4}, 543, 398);
        QCOMPARE(frac[0].last(), frac[1][1]);
        QCOMPARE(frac[1].last(), QPoint(272, 398));
    }

    void pieOfNothingOrNegatives()
    {
        // Nothing to draw, or a total of zero, gives only empty polygons.
        for (const auto& slices : {pieSlices({}, 543, 398), pieSlices({0, 0}, 543, 398)}) {
            for (const auto& p : slices)
                QVERIFY(p.isEmpty());
        }
        // A negative amount takes a slice of its size.
        const auto mixed = pieSlices({-1, 3}, 543, 398);
        // Ending straight right makes the -1 slice a quarter of 1 + 3 = 4.
        QCOMPARE(mixed[0].last(), QPoint(471, 199));
        // One entry is a whole disc closing below the centre.
        const auto one = pieSlices({0.3}, 543, 398);
        QVERIFY(one[0].size() > 100);
        QCOMPARE(one[0].last(), QPoint(272, 398));
    }

    void labelShortening_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("result");
        // Every character measures 10 wide.
        QTest::newRow("narrower is whole") << "Rent" << 41 << false << "Rent";
        // The expected texts keep the longest start that is narrower than the width, with the dots
        // not counted: Ren is 30 < 40 while Rent is 40, and Gro is 30 < 35. With width 5 only the
        // dots remain, a width of 0 or less gives empty text, and force keeps the text whole.
        QTest::newRow("exactly as wide is shortened") << "Rent" << 40 << false << "Ren...";
        QTest::newRow("wider loses its end") << "Groceries" << 35 << false << "Gro...";
        QTest::newRow("forced whole") << "Groceries" << 35 << true << "Groceries";
        QTest::newRow("nothing fits") << "Groceries" << 5 << false << "...";
        QTest::newRow("no width") << "Groceries" << 0 << false << "";
        QTest::newRow("negative width") << "Groceries" << -7 << false << "";
    }
    void labelShortening()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, force);
        QFETCH(QString, result);
        auto measure = [](const QString& t) { return 10.0 * t.size(); };
        QCOMPARE(createEllipse(text, width, force, measure), result);
    }

    void shorteningALongLabelEndsQuickly()
    {
        // Measuring every length in turn would take about 100000 calls, but the result must come
        // in under 40. At one unit per character, 11 x's are narrower than 12 and 12 are not.
        const QString text(100000, QLatin1Char('x'));
        int calls = 0;
        auto measure = [&](const QString& t) {
            ++calls;
            return double(t.size());
        };
        QCOMPARE(createEllipse(text, 12, false, measure), QStringLiteral("xxxxxxxxxxx..."));
        QVERIFY(calls < 40);
    }

    void amountsReadFromAccountCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<double>("bar");
        QTest::addColumn<double>("pie");
        // barValue drops the sign and the cents (-1234.56 gives 1234, 0.99 gives 0), while
        // pieAmount keeps both. Empty text, or text without a number, is 0 for each.
        QTest::newRow("negative total") << "-1234.56" << 1234.0 << -1234.56;
        QTest::newRow("zero") << "0.00" << 0.0 << 0.0;
        QTest::newRow("balance with its space") << "250.75 " << 250.0 << 250.75;
        QTest::newRow("below one") << "0.99" << 0.0 << 0.99;
        QTest::newRow("empty") << "" << 0.0 << 0.0;
        QTest::newRow("not a number") << "abc" << 0.0 << 0.0;
    }
    void amountsReadFromAccountCells()
    {
        QFETCH(QString, cell);
        QFETCH(double, bar);
        QFETCH(double, pie);
        QCOMPARE(barValue(cell), bar);
        QCOMPARE(pieAmount(cell), pie);
    }
};

CW_TEST_MAIN(TestChartMath)
#include "tst_chartmath.moc"

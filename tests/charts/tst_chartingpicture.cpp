// The chart renderer drawn into its own picture at the charts window's
// size (553 x 432): title bar, background, grid rows, bar extents, pie
// slices and line segments by their colours; copying and printing.
#include "charts/chartingpicture.h"
#include "platform/gui/pagesurface.h"
#include "testsupport.h"

#include <QClipboard>
#include <QFile>
#include <QTest>

namespace {
constexpr int kW = 553, kH = 432;
// chartPicture's top-left corner in the chart's own picture.
constexpr int kInnerX = 5, kInnerY = 29;

const QColor kGreen(126, 164, 29), kYellow(255, 196, 15), kOrange(255, 128, 0);

QColor at(const QImage& img, int x, int y)
{
    return QColor(img.pixel(x, y));
}
bool isColor(const QImage& img, int x, int y, const QColor& c)
{
    return at(img, x, y).rgb() == c.rgb();
}
} // namespace

class TestChartingPicture : public QObject {
    Q_OBJECT

    // Read-outs of the chart's private layout.
    static int xOffsetOf(const chartingPicture& c) { return c.xOffset; }
    static int topOf(const chartingPicture& c) { return c.topOfChart; }
    static int bottomOf(const chartingPicture& c) { return c.bottomOfChart; }
    static int linesOf(const chartingPicture& c) { return c.numberOfLines; }
    static double chartWidthOf(const chartingPicture& c) { return c.chartWidth; }
    static QSize innerSizeOf(const chartingPicture& c) { return c.chartPicture.size(); }
    static QString shorten(const chartingPicture& c, const QString& t, int w) { return c.createEllipse(t, w); }

    // Bar i of a bar chart as the chart placed it, in the own picture.
    static QRect barRect(const chartingPicture& c, int i, double value)
    {
        const int n = c.entryCount();
        const double slot = c.chartWidth / (2.0 * n);
        const int first = ChartMath::toWhole(slot + c.xOffset + 10);
        const auto b = ChartMath::bar(slot, first, i, value, c.yscale, c.bottomOfChart);
        return QRect(b.x + kInnerX, b.top + kInnerY, b.w, b.h);
    }

private Q_SLOTS:
    void titleBarBackgroundAndGridAtTheDesignSize()
    {
        chartingPicture c(kW, kH, 32);
        c.title = QStringLiteral("T");
        c.titleColor = QColor(0, 0, 200);
        c.addColoredValue(100, QString(), kGreen, QStringLiteral("a"));
        c.chartType = 0; // grid without a chart kind
        c.headerHeight = 80;
        c.drawChart();
        QCOMPARE(c.headerHeight, 24);
        QCOMPARE(innerSizeOf(c), QSize(543, 398));

        // Title bar rows 0-23 grey (away from the title text), white text in it.
        for (int y : {1, 12, 23})
            QVERIFY(isColor(c, 300, y, QColor(100, 100, 100)));
        bool white = false;
        for (int y = 0; y < 24 && !white; ++y)
            for (int x = 5; x < 20 && !white; ++x)
                white = at(c, x, y).red() > 200;
        QVERIFY(white);
        // Frame, then background: row 24 a little towards white; the inner
        // picture's top row is exactly the start colour.
        QVERIFY(isColor(c, 0, 200, QColor(100, 100, 100)));
        QVERIFY(isColor(c, kW - 1, 200, QColor(100, 100, 100)));
        QCOMPARE(at(c, 2, 24), QColor(toWhole(170 * 408.0 / 432 + 255 * 24.0 / 432),
                                      toWhole(204 * 408.0 / 432 + 255 * 24.0 / 432),
                                      toWhole(233 * 408.0 / 432 + 255 * 24.0 / 432)));
        QCOMPARE(at(c, 300, kInnerY), QColor(170, 204, 233));

        // Grid lines in titleColor at the rows of a 0-100 scale, nothing between.
        QCOMPARE(linesOf(c), 4);
        QCOMPARE(topOf(c), 10);
        QCOMPARE(bottomOf(c), 382);
        const int x = kInnerX + 543 - 10;
        for (int y : {10, 103, 196, 289, 382}) {
            QVERIFY2(isColor(c, x, kInnerY + y, c.titleColor), qPrintable(QString::number(y)));
            QVERIFY(!isColor(c, x, kInnerY + y + 1, c.titleColor));
        }
        QVERIFY(xOffsetOf(c) > 5);
        QCOMPARE(chartWidthOf(c), 543.0 - xOffsetOf(c));
    }

    void barsStandOnTheBottomLineInTheirColours()
    {
        chartingPicture c(kW, kH, 32);
        c.chartType = 1;
        c.yFormat = QStringLiteral("\\$#.##");
        c.showValues = true;
        const QList<double> values{100, 50, 0};
        const QList<QColor> colors{kGreen, kYellow, kOrange};
        for (int i = 0; i < 3; ++i)
            c.addColoredValue(values[i], QString(), colors[i], QStringLiteral("Account %1").arg(i));
        c.drawChart();

        for (int i = 0; i < 2; ++i) {
            const QRect r = barRect(c, i, values[i]);
            QCOMPARE(r.bottom(), kInnerY + 381);
            QCOMPARE(r.height(), i == 0 ? 372 : 186);
            // Corners inside the bar carry its colour; the pixel above it does not.
            QVERIFY(isColor(c, r.left() + 1, r.top(), colors[i]));
            QVERIFY(isColor(c, r.right() - 1, r.bottom(), colors[i]));
            QVERIFY(!isColor(c, r.left() + 1, r.top() - 1, colors[i]));
            QVERIFY(!isColor(c, r.right() + 1, r.bottom(), colors[i]));
        }
        // A tall bar carries its value in white inside it.
        const QRect tall = barRect(c, 0, 100);
        bool white = false;
        for (int y = tall.top(); y <= tall.bottom() && !white; ++y)
            for (int x = tall.left(); x <= tall.right() && !white; ++x)
                white = at(c, x, y).blue() > 200 && at(c, x, y).red() > 200;
        QVERIFY(white);
        // The 0 bar has no height: its value stands dark above the bottom line.
        const QRect flat = barRect(c, 2, 0);
        QCOMPARE(flat.height(), 0);
        bool dark = false;
        for (int y = flat.top() - 30; y < flat.top() && !dark; ++y)
            for (int x = flat.left(); x <= flat.left() + flat.width() && !dark; ++x)
                dark = at(c, x, y).lightness() < 60;
        QVERIFY(dark);
        QVERIFY(!isColor(c, flat.left() + 2, flat.top() - 1, kOrange));
    }

    void chartOfZerosOrNothingDrawsWithoutAScale()
    {
        for (const QList<double>& values : {QList<double>{}, QList<double>{0, 0, 0}}) {
            chartingPicture c(kW, kH, 32);
            c.chartType = 1;
            c.showValues = true;
            c.yFormat = QStringLiteral("\\$#.##");
            for (double v : values)
                c.addColoredValue(v, QString(), kGreen, QStringLiteral("Zero"));
            c.drawChart();
            // One grid line, at the bottom of the band; no bar pixels.
            QCOMPARE(linesOf(c), 0);
            QCOMPARE(topOf(c), 382);
            QCOMPARE(bottomOf(c), 382);
            QVERIFY(isColor(c, kInnerX + 533, kInnerY + 382, Qt::black));
            for (int y = kInnerY; y < kInnerY + 382; ++y)
                QVERIFY(!isColor(c, kInnerX + 533, y, Qt::black));
            for (int y = kInnerY; y < kH; y += 3)
                for (int x = 0; x < kW; x += 3)
                    QVERIFY(!isColor(c, x, y, kGreen));
        }
    }

    void redrawKeepsTheEarlierMaximum()
    {
        chartingPicture c(kW, kH, 32);
        c.chartType = 1;
        c.addColoredValue(100, QString(), kGreen, QStringLiteral("a"));
        c.drawChart();
        c.clearValues();
        QCOMPARE(c.entryCount(), 0);
        QVERIFY(c.valueR.isEmpty() && c.valueG.isEmpty() && c.valueB.isEmpty());
        c.addColoredValue(10, QString(), kYellow, QStringLiteral("b"));
        c.drawChart();
        // A 10 on a scale still running to 100: a bar of 37 pixels in the new colour.
        const QRect r = barRect(c, 0, 10);
        QCOMPARE(r.height(), 37);
        QVERIFY(isColor(c, r.left() + 1, r.top(), kYellow));
    }

    void pieSlicesFillTheCircle()
    {
        chartingPicture c(kW, kH, 32);
        c.chartType = 2;
        c.addColoredValue(1, QString(), kGreen, QStringLiteral("a"));
        c.addColoredValue(3, QString(), kOrange, QStringLiteral("b"));
        c.drawChart();
        QCOMPARE(xOffsetOf(c), 0); // no grid for a pie
        // Centre (272, 199) of the inner picture, radius 199: the quarter
        // below-right is the first entry's, the rest the second's.
        const int cx = kInnerX + 272, cy = kInnerY + 199;
        QVERIFY(isColor(c, cx + 100, cy + 100, kGreen));
        QVERIFY(isColor(c, cx + 100, cy - 100, kOrange));
        QVERIFY(isColor(c, cx - 100, cy - 100, kOrange));
        QVERIFY(isColor(c, cx - 100, cy + 100, kOrange));
        // No grid line runs through the picture.
        QVERIFY(!isColor(c, kInnerX + 20, kInnerY + 10, Qt::black));
        // Outside the circle: background.
        QVERIFY(!isColor(c, kInnerX + 10, kInnerY + 10, kOrange));

        chartingPicture one(kW, kH, 32);
        one.chartType = 2;
        one.addColoredValue(12.5, QString(), QColor(12, 101, 206), QStringLiteral("a"));
        one.drawChart();
        for (QPoint p : {QPoint(100, 0), QPoint(0, 100), QPoint(-100, 0), QPoint(0, -100), QPoint(70, 70)})
            QVERIFY(isColor(one, cx + p.x(), cy + p.y(), QColor(12, 101, 206)));
    }

    void lineKeepsItsFirstSegment()
    {
        chartingPicture c(kW, kH, 32);
        c.chartType = 3;
        c.addColoredValue(100, QString(), kGreen, QStringLiteral("a"));
        c.addColoredValue(0, QString(), kOrange, QStringLiteral("b"));
        c.drawChart();
        // The segment from point 0 (top line) to point 1 (bottom line) is in entry 1's colour.
        const double step = chartWidthOf(c) / 2;
        const QPoint p0(xOffsetOf(c), 10), p1(ChartMath::toWhole(step + xOffsetOf(c)), 382);
        const QPoint mid = (p0 + p1) / 2 + QPoint(kInnerX, kInnerY);
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy)
            for (int dx = -2; dx <= 2 && !found; ++dx)
                found = isColor(c, mid.x() + dx, mid.y() + dy, kOrange);
        QVERIFY(found);
    }

    void randomBarColoursStayInTheirRange()
    {
        chartingPicture c(kW, kH, 32);
        c.chartType = 1;
        c.useRandomColors = true;
        for (int i = 0; i < 5; ++i)
            c.addColoredValue(100, QString(), kGreen, QString());
        c.drawChart();
        for (int i = 0; i < 5; ++i) {
            const QRect r = barRect(c, i, 100);
            const QColor col = at(c, r.left() + 1, r.bottom());
            QVERIFY(col.red() >= 30 && col.red() <= 150);
            QVERIFY(col.green() >= 30 && col.green() <= 150);
            QVERIFY(col.blue() >= 30 && col.blue() <= 200);
        }
        // addValue keeps every list one entry long, with an empty label.
        c.addValue(5, QStringLiteral("cap"));
        QCOMPARE(c.entryCount(), 6);
        QCOMPARE(c.valueR.size(), 6);
    }

    void moreEntriesThanPixelsStillDraw()
    {
        chartingPicture c(kW, kH, 32);
        c.chartType = 1;
        c.showValues = true;
        for (int i = 0; i < 3000; ++i)
            c.addColoredValue(i, QString(), kGreen, QStringLiteral("A rather long account name"));
        c.drawChart();
        QCOMPARE(shorten(c, QStringLiteral("A rather long account name"), 0), QString());
        // Labels narrower than their pitch stay whole, wider ones end in "...".
        QCOMPARE(shorten(c, QStringLiteral("Rent"), 200), QStringLiteral("Rent"));
        QVERIFY(shorten(c, QStringLiteral("A rather long account name"), 60).endsWith(QLatin1String("...")));
        c.forceNoEllipse = true;
        QCOMPARE(shorten(c, QStringLiteral("A rather long account name"), 60),
                 QStringLiteral("A rather long account name"));
    }

    // A chart smaller than its parts: the picture keeps its size, the bar or
    // slice is drawn only inside the inner picture, which exists only where
    // it has room (otherwise the chart is its background, title bar and
    // frame), and nothing is drawn outside.
    void tinyChartsDrawWhatFits_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("inner"); // in the own picture; empty when none fits
        QTest::addColumn<bool>("shows");  // room for the bar and the slice
        QTest::newRow("nothing") << QSize(0, 0) << QRect() << false;
        QTest::newRow("no room for the inner picture") << QSize(10, 34) << QRect() << false;
        QTest::newRow("a sliver") << QSize(20, 40) << QRect(kInnerX, kInnerY, 10, 6) << false;
        QTest::newRow("small") << QSize(60, 50) << QRect(kInnerX, kInnerY, 50, 16) << false;
        QTest::newRow("room for both") << QSize(200, 120) << QRect(kInnerX, kInnerY, 190, 86) << true;
    }
    void tinyChartsDrawWhatFits()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, inner);
        QFETCH(bool, shows);
        for (int type : {1, 2}) {
            chartingPicture c(size.width(), size.height(), 32);
            c.chartType = type;
            c.showValues = true;
            c.addColoredValue(5, QString(), kGreen, QStringLiteral("a"));
            c.drawChart();
            QCOMPARE(c.size(), size);
            QCOMPARE(innerSizeOf(c), inner.size());
            int inside = 0;
            for (int y = 0; y < c.height(); ++y) {
                for (int x = 0; x < c.width(); ++x) {
                    if (!isColor(c, x, y, kGreen))
                        continue;
                    QVERIFY2(inner.contains(x, y), qPrintable(QStringLiteral("type %1 at %2,%3").arg(type).arg(x).arg(y)));
                    ++inside;
                }
            }
            if (shows)
                QVERIFY2(inside > 0, qPrintable(QString::number(type)));
            // The title bar is drawn whatever the size.
            if (!size.isEmpty())
                QVERIFY(isColor(c, size.width() / 2, 1, QColor(100, 100, 100)));
        }
    }

    void copyPutsTheChartOnTheClipboard()
    {
        chartingPicture c(kW, kH, 32);
        c.chartType = 1;
        c.addColoredValue(40, QString(), kGreen, QStringLiteral("a"));
        c.copyChart();
        const QImage clip = QGuiApplication::clipboard()->image();
        QCOMPARE(clip.size(), QSize(kW, kH));
        QCOMPARE(clip.convertToFormat(QImage::Format_RGB32), c.convertToFormat(QImage::Format_RGB32));
    }

    void printGoesThroughTheDialogAndLandsOnThePage()
    {
        auto& seam = TestSeam::seam();
        chartingPicture c(kW, kH, 32);
        c.chartType = 1;
        c.addColoredValue(40, QString(), kGreen, QStringLiteral("a"));
        const QImage before = c.copy();

        // Cancelled: nothing is drawn.
        seam.printToPdf.clear();
        c.printChart();
        QCOMPARE(static_cast<const QImage&>(c), before);

        // Confirmed: the chart is drawn and printed.
        const QString pdf = TestEnv::home() + QStringLiteral("/chart.pdf");
        seam.printToPdf = pdf;
        c.printChart();
        seam.printToPdf.clear();
        QVERIFY(static_cast<const QImage&>(c) != before);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("%PDF"));

        // On a wide page it keeps its size, centred; on a narrow one it shrinks to fit.
        RecordingSurface wide(700, 800);
        c.printOn(wide);
        QCOMPARE(wide.ops.size(), 1);
        QCOMPARE(wide.ops[0].verb, QStringLiteral("picture"));
        QCOMPARE(wide.ops[0].w, double(kW));
        QCOMPARE(wide.ops[0].x, (700.0 - kW) / 2);
        QCOMPARE(wide.pictures[0], static_cast<const QImage&>(c));
        RecordingSurface narrow(276.5, 800);
        c.printOn(narrow);
        QCOMPARE(narrow.ops[0].w, 276.5);
        QCOMPARE(narrow.ops[0].h, kH / 2.0);
    }

private:
    static int toWhole(double v) { return ChartMath::toWhole(v); }
};

CW_TEST_MAIN(TestChartingPicture)
#include "tst_chartingpicture.moc"

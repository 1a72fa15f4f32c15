// The charts window over a ledger in the main window: opening from the
// toolbar's opener, the three charts with their colours and legend, the
// message of an empty pie, switching, closing, and accounts past the
// palette and the legend.
#include "charts/chartingwindow.h"
#include "charts/chartpalette.h"
#include "ledger/cells.h"
#include "mainwindow/summarywindow.h"
#include "shownwhole.h"
#include "testsupport.h"

#include <QPainter>
#include <QScopeGuard>

#include <QStyle>
#include <QTest>

namespace {
struct Account {
    QString name, opening, total, balance;
};

SummaryWindow* ledger(const QList<Account>& accounts)
{
    SummaryWindow* w = SummaryWindow::instance();
    if (w->LedgerList->rowCount() == 0)
        w->LedgerList->addRow(QStringLiteral("  Home"));
    w->LedgerList->setListIndex(0);
    w->accountsBox->deleteAllRows();
    w->accountsBox->list()->addRowCells({"999", "Bank", "Base Account", "1000.00", "0.00", "1000.00 ", ""});
    for (const Account& a : accounts)
        w->accountsBox->list()->addRowCells({"999", a.name, "Expense", a.opening, a.total, a.balance, ""});
    return w;
}

chartingWindow* openCharts()
{
    SummaryWindow::instance()->showCharts();
    return chartingWindow::exists() ? chartingWindow::instance() : nullptr;
}

void closeCharts()
{
    if (chartingWindow::exists()) {
        chartingWindow::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The colours of the runs of bar colours along the row just above the
// bottom grid line, left to right.
QList<QRgb> barColours(const QImage& chart, const QSet<QRgb>& wanted)
{
    QList<QRgb> runs;
    const int y = 29 + 381;
    for (int x = 0; x < chart.width(); ++x) {
        const QRgb c = chart.pixel(x, y) | 0xff000000;
        if (wanted.contains(c) && (runs.isEmpty() || runs.last() != c || chart.pixel(x - 1, y) != chart.pixel(x, y)))
            runs.append(c);
    }
    return runs;
}

bool chartHas(const QImage& chart, const QColor& c)
{
    for (int y = 29; y < chart.height() - 5; y += 2)
        for (int x = 5; x < chart.width() - 5; x += 2)
            if ((chart.pixel(x, y) | 0xff000000) == c.rgb())
                return true;
    return false;
}

// Where one picture differs from another of its size by more than the
// faintest blending of a letter's edge.
QRect differences(const QImage& img, const QImage& ground)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QColor a = img.pixelColor(x, y), b = ground.pixelColor(x, y);
            const int apart = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                        std::abs(a.blue() - b.blue())});
            if (apart > 40)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QList<int> visibleLegendRows(chartingWindow* w)
{
    QList<int> rows;
    for (int r = 0; r < chartingWindow::kLegendRows; ++r) {
        if (w->AccountColor(r)->isVisibleTo(w) != w->AccountLabel(r)->isVisibleTo(w))
            return {-1}; // a swatch without its name, or the other way round
        if (w->AccountColor(r)->isVisibleTo(w))
            rows.append(r);
    }
    return rows;
}
} // namespace

class TestChartingWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { closeCharts(); }

    void noLedgerSelectedOpensNothing()
    {
        SummaryWindow* w = ledger({});
        w->LedgerList->setListIndex(-1);
        TestSeam::seam().messages.clear();
        w->showCharts();
        QCOMPARE(TestSeam::seam().messages, QStringList{QStringLiteral("No ledger selected.")});
        QVERIFY(!chartingWindow::exists());
    }

    void opensOnThePieTitledWithTheLedgerName()
    {
        ledger({{"Rent", "500.00", "0.00", "500.00 "}, {"Food", "0.00", "0.00", "0.00 "},
                {"Fuel", "250.50", "0.00", "250.50 "}});
        chartingWindow* w = openCharts();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("  Home"));
        QVERIFY(w->RadioButton2()->isChecked());
        QVERIFY(!w->RadioButton1()->isChecked() && !w->RadioButton3()->isChecked());
        QCOMPARE(w->size(), QSize(796, 472));
        const chartingPicture* chart = w->chart();
        QVERIFY(chart);
        QCOMPARE(chart->size(), QSize(553, 432));
        QCOMPARE(chart->size(), w->Canvas1()->size());
        QCOMPARE(chart->chartType, 2);
        QCOMPARE(chart->title, QStringLiteral("Opening/Allotments"));
        QCOMPARE(chart->entryCount(), 2);

        // Slices of rows 1 (black) and 3 (entry 3); legend rows 1 and 3, a gap at 2.
        QVERIFY(chartHas(*chart, QColor(0, 0, 0)));
        QVERIFY(chartHas(*chart, QColor(255, 128, 0)));
        QCOMPARE(visibleLegendRows(w), (QList<int>{1, 3}));
        QCOMPARE(w->AccountColor(1)->fillColor(), QColor(0, 0, 0));
        QCOMPARE(w->AccountColor(3)->fillColor(), QColor(255, 128, 0));
        QCOMPARE(w->AccountLabel(1)->text(), QStringLiteral("Rent"));
        QCOMPARE(w->AccountLabel(3)->text(), QStringLiteral("Fuel"));
        QVERIFY(!w->Label1()->isVisibleTo(w));

        // The canvas shows the chart unscaled from its corner.
        const QImage shown = w->Canvas1()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, chart->convertToFormat(QImage::Format_RGB32));

        // A second reference finds the same window and rebuilds nothing.
        QCOMPARE(openCharts(), w);
        QCOMPARE(w->chart(), chart);
    }

    void transactionsAndBalancesAreBarsOfWholeAmounts()
    {
        ledger({{"Rent", "0.00", "-1234.56", "30.00 "}, {"Food", "0.00", "0.00", "0.00 "},
                {"Fuel", "0.00", "250.75", "250.75 "}});
        chartingWindow* w = openCharts();
        QTest::mouseClick(w->RadioButton1(), Qt::LeftButton);
        QVERIFY(w->RadioButton1()->isChecked() && !w->RadioButton2()->isChecked());
        const chartingPicture* chart = w->chart();
        QCOMPARE(chart->chartType, 1);
        QCOMPARE(chart->title, QStringLiteral("Transactions"));
        QCOMPARE(chart->entryCount(), 3);
        const QColor green(126, 164, 29), yellow(255, 196, 15), orange(255, 128, 0);
        QCOMPARE(chart->valueR, (QList<int>{126, 255, 255}));
        // 1234 and 250 stand as bars, the 0 has none; no legend, no message.
        const QSet<QRgb> bars{green.rgb(), yellow.rgb(), orange.rgb()};
        QCOMPARE(barColours(*chart, bars), (QList<QRgb>{green.rgb(), orange.rgb()}));
        QVERIFY(visibleLegendRows(w).isEmpty());
        QVERIFY(!w->Label1()->isVisibleTo(w));

        QTest::mouseClick(w->RadioButton3(), Qt::LeftButton);
        chart = w->chart();
        QCOMPARE(chart->chartType, 1);
        QCOMPARE(chart->title, QStringLiteral("Balances"));
        QCOMPARE(barColours(*chart, bars), (QList<QRgb>{green.rgb(), orange.rgb()}));
        QVERIFY(visibleLegendRows(w).isEmpty());

        // Each choice rebuilds from the accounts as they are now.
        SummaryWindow::instance()->accountsBox->setCell(2, Acc::Opening, QStringLiteral("300.00"));
        QTest::mouseClick(w->RadioButton2(), Qt::LeftButton);
        QCOMPARE(w->chart()->chartType, 2);
        QCOMPARE(visibleLegendRows(w), QList<int>{2});
        QCOMPARE(w->AccountColor(2)->fillColor(), yellow);
        QVERIFY(chartHas(*w->chart(), yellow));
    }

    void yAxisLabelsAreShownWhole()
    {
        // 6401 reads "$6401", the line below it "$4800.75".
        ledger({{"Rent", "0.00", "6401.00", "6401.00 "}, {"Food", "0.00", "100.00", "100.00 "}});
        chartingWindow* w = openCharts();
        QTest::mouseClick(w->RadioButton1(), Qt::LeftButton);
        // The second grid line lies at y 103 of the inner picture, which
        // sits at (5, 29), and its label stands on y 107. The band of the
        // label across the inner picture, the grid line's row blanked out,
        // against the label drawn alone in the same type on the same
        // ground (the band's colour at each row's right end), so their
        // edges blend alike whatever the face.
        QImage band = w->chart()->copy(5, 29 + 103 - 9, 543, 18);
        QFont f = QGuiApplication::font();
        f.setPixelSize(9);
        QImage whole(band.size(), QImage::Format_ARGB32);
        QPainter p(&whole);
        for (int y = 0; y < band.height(); ++y)
            p.fillRect(0, y, whole.width(), 1, band.pixelColor(band.width() - 1, y));
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPoint(20, 9 + 4), QStringLiteral("$4800.75"));
        p.end();
        for (QImage* img : {&band, &whole}) {
            QPainter blank(img);
            blank.fillRect(0, 9, img->width(), 1, Qt::white);
        }
        QCOMPARE(inkWidth(band), inkWidth(whole));
    }

    void choosingAnotherChartRepaintsTheCanvasOnScreen()
    {
        ledger({{"Rent", "500.00", "-20.00", "480.00 "}});
        chartingWindow* w = openCharts();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::qWait(50);
        struct PaintCount : QObject {
            int n = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                n += e->type() == QEvent::Paint;
                return false;
            }
        } paints;
        w->Canvas1()->installEventFilter(&paints);
        for (QRadioButton* choice : {w->RadioButton1(), w->RadioButton3(), w->RadioButton2()}) {
            paints.n = 0;
            QTest::mouseClick(choice, Qt::LeftButton);
            // The old chart must not stay on screen.
            QTRY_VERIFY(paints.n > 0);
        }
    }

    // The legend under the desktop families, at their default size and at
    // 12 points: names whose tails or capitals reach past a tight line
    // ("Wages", "Japan"), and one too long for the legend.
    void accountNamesShowWholeOrShortenedInBothViews_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        for (const QString& family : TestEnv::desktopFamilies()) {
            QTest::addRow("%s", qPrintable(family)) << family << 0;
            QTest::addRow("%s 12", qPrintable(family)) << family << 12;
        }
    }

    void accountNamesShowWholeOrShortenedInBothViews()
    {
        QFETCH(QString, family);
        QFETCH(int, points);
        const TestEnv::DesktopFont font(family, points);

        const QString longName = QStringLiteral("Salary and Wages (primary job, after tax and pension)");
        QList<Account> accounts;
        const QStringList names = {"Wages", "Mortgage", "Japan", longName, "Groceries"};
        for (int r = 1; r < chartingWindow::kLegendRows; ++r)
            accounts.append({names[(r - 1) % names.size()], QStringLiteral("%1.00").arg(r), "10.00", "10.00 "});
        ledger(accounts);
        chartingWindow* w = openCharts();
        QCOMPARE(visibleLegendRows(w).size(), chartingWindow::kLegendRows - 1);
        QVERIFY(QFontInfo(w->AccountLabel(1)->font()).family() == family);

        const QRect closeButton = w->BevelButton1()->geometry();
        for (int r = 1; r < chartingWindow::kLegendRows; ++r) {
            const QLabel* label = w->AccountLabel(r);
            const QFontMetrics fm = label->fontMetrics();
            const QString where = QStringLiteral("row %1 \"%2\" at %3").arg(r).arg(label->text(), TestEnv::rectText(label->geometry()));
            QVERIFY2(label->height() >= fm.height(), qPrintable(where + QStringLiteral(", its line is %1 high").arg(fm.height())));
            QVERIFY2(fm.horizontalAdvance(label->text()) <= label->contentsRect().width(), qPrintable(where));
            QVERIFY2(w->rect().contains(label->geometry()) && !label->geometry().intersects(closeButton), qPrintable(where));
            const QRect swatch = w->AccountColor(r)->geometry();
            QVERIFY2(swatch.top() >= label->y() - 1 && swatch.bottom() <= label->geometry().bottom() + 1, qPrintable(where));
            if (r > 1)
                QVERIFY2(!label->geometry().intersects(w->AccountLabel(r - 1)->geometry()), qPrintable(where));
            const QString name = names[(r - 1) % names.size()];
            if (name == longName) {
                QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(where));
                QVERIFY2(name.startsWith(label->text().chopped(1)), qPrintable(where));
                QVERIFY(label->text().size() > 10);
            } else {
                QCOMPARE(label->text(), name);
            }
        }
        QTest::mouseClick(w->RadioButton1(), Qt::LeftButton);
        QVERIFY(visibleLegendRows(w).isEmpty());

        // The bar view names its one account under the bar, shortened to
        // the chart and whole inside it: its capitals, tails and first
        // letter all stand in the inner picture, at (5, 29). The name is
        // where the chart differs from the chart of a nameless account.
        const QString unit = QStringLiteral("Wages (jpy)");
        auto barChartOf = [&](const QString& name) {
            closeCharts();
            ledger({{name, "0.00", "10.00", "10.00 "}});
            chartingWindow* bars = openCharts();
            QTest::mouseClick(bars->RadioButton1(), Qt::LeftButton);
            return QImage(*bars->chart());
        };
        const QImage named = barChartOf(QStringList(8, unit).join(QLatin1Char(' ')));
        const QRect shown = differences(named, barChartOf(QString()));
        QImage alone(200, 40, QImage::Format_ARGB32), ground(alone.size(), QImage::Format_ARGB32);
        alone.fill(Qt::white);
        ground.fill(Qt::white);
        QPainter p(&alone);
        QFont tagFont = QGuiApplication::font();
        tagFont.setPixelSize(9);
        p.setFont(tagFont);
        p.setPen(barColor(1));
        p.drawText(QPoint(20, 20), unit);
        p.end();
        const int wholeHeight = differences(alone, ground).height();
        const QRect inner(5, 29, named.width() - 10, named.height() - 34);
        const QString where = TestEnv::rectText(shown) + QStringLiteral(" in ") + TestEnv::rectText(inner);
        QVERIFY2(shown.left() > inner.left() && shown.right() < inner.right() && shown.bottom() <= inner.bottom(),
                 qPrintable(where));
        QVERIFY2(shown.height() == wholeHeight, qPrintable(where + QStringLiteral(", whole %1 high").arg(wholeHeight)));
    }

    void emptyPieShowsItsMessageUntilABarChart()
    {
        ledger({{"Rent", "0.00", "0.00", "0.00 "}, {"Food", "0.00", "0.00", "0.00 "}});
        chartingWindow* w = openCharts();
        QCOMPARE(w->chart()->entryCount(), 0);
        QVERIFY(w->Label1()->isVisibleTo(w));
        QCOMPARE(w->Label1()->text(), QStringLiteral("None of the accounts have been alloted opening amounts."));
        QVERIFY(visibleLegendRows(w).isEmpty());
        // A chart of zeros draws (no scale to divide by).
        QTest::mouseClick(w->RadioButton1(), Qt::LeftButton);
        QVERIFY(!w->Label1()->isVisibleTo(w));
        QCOMPARE(w->chart()->entryCount(), 2);
    }

    void closingDropsTheWindowAndReopensOnThePie()
    {
        ledger({{"Rent", "-40.00", "5.00", "5.00 "}});
        chartingWindow* w = openCharts();
        // A negative opening amount is charted and listed.
        QCOMPARE(w->chart()->entryCount(), 1);
        QCOMPARE(visibleLegendRows(w), QList<int>{1});
        QTest::mouseClick(w->RadioButton3(), Qt::LeftButton);
        QTest::mouseClick(w->BevelButton1(), Qt::LeftButton);
        QVERIFY(!chartingWindow::exists());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = openCharts();
        QVERIFY(w->RadioButton2()->isChecked());
        QCOMPARE(w->chart()->chartType, 2);
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!chartingWindow::exists());
    }

    void accountsPastThePaletteAndTheLegendGetColours()
    {
        QList<Account> many;
        for (int r = 1; r <= 80; ++r)
            many.append({QStringLiteral("Account %1").arg(r), QStringLiteral("%1.00").arg(r), "10.00", "10.00 "});
        ledger(many);
        chartingWindow* w = openCharts();
        QCOMPARE(w->chart()->entryCount(), 80);
        QCOMPARE(visibleLegendRows(w).size(), 19); // rows 1 to 19
        QVERIFY(!w->AccountColor(20) && !w->AccountLabel(-1));
        QTest::mouseClick(w->RadioButton1(), Qt::LeftButton);
        const chartingPicture* chart = w->chart();
        QCOMPARE(chart->entryCount(), 80);
        auto colourOf = [&](int row) { return QColor(chart->valueR[row - 1], chart->valueG[row - 1], chart->valueB[row - 1]); };
        QCOMPARE(colourOf(24), QColor(1, 1, 1));
        for (int row = 61; row <= 65; ++row)
            QCOMPARE(colourOf(row), QColor(0, 0, 0));
        QCOMPARE(colourOf(66), barColor(6));
        QCOMPARE(colourOf(80), barColor(20));
    }

    void paletteTable()
    {
        const auto p = chartPalette();
        QCOMPARE(p[0], QColor(255, 0, 0));
        QCOMPARE(p[1], QColor(126, 164, 29));
        QCOMPARE(p[4], QColor(12, 101, 206));
        QCOMPARE(p[20], QColor(255, 111, 207));
        for (int r = 21; r <= 60; ++r) {
            if (r == 24 || r == 44)
                QCOMPARE(p[r], QColor(1, 1, 1));
            else
                QCOMPARE(p[r], p[r - 20]);
        }
        QCOMPARE(pieColor(1), QColor(0, 0, 0));
        QCOMPARE(pieColor(2), QColor(255, 196, 15));
        QCOMPARE(barColor(1), QColor(126, 164, 29));
    }
};

CW_TEST_MAIN(TestChartingWindow)
#include "tst_chartingwindow.moc"

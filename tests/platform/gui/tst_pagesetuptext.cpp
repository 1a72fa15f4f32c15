// The page setup's text form: what File > Page Setup keeps comes back as
// the same layout, and text that cannot be read changes nothing.
#include "platform/gui/pagesetuptext.h"
#include "testsupport.h"

#include <QPrinter>

class TestPageSetupText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutSurvivesItsText()
    {
        // Every field differs from the Letter, Portrait, zero-margin starting layout below, and
        // the 40.5 margin checks that fractions survive the text.
        const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 20, 30, 40.5),
                             QPageLayout::Point);
        QPageLayout back(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
        // read fills the given layout and returns true when the text parses.
        QVERIFY(PageSetupText::read(PageSetupText::write(a4), back));
        QCOMPARE(back.pageSize().id(), QPageSize::A4);
        QCOMPARE(back.orientation(), QPageLayout::Landscape);
        QCOMPARE(back.margins(QPageLayout::Point), QMarginsF(10, 20, 30, 40.5));
        // The printable height a printout reads follows the orientation.
        QCOMPARE(back.paintRectPoints().height(), a4.paintRectPoints().height());

        QPrinter printer;
        // applyTo takes the text form, not a layout, and sets the printer's page layout from it.
        PageSetupText::applyTo(printer, PageSetupText::write(a4));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
    }

    void unreadableTextKeepsTheLayout_data()
    {
        QTest::addColumn<QString>("text");
        // Each row breaks one part of the size;orientation;margins form that the later rows
        // follow.
        QTest::newRow("empty") << "";
        QTest::newRow("junk") << "hello";
        QTest::newRow("no orientation") << "612x792;;18,18,18,18";
        QTest::newRow("bad orientation") << "612x792;Sideways;18,18,18,18";
        QTest::newRow("three margins") << "612x792;Portrait;18,18,18";
        QTest::newRow("negative margin") << "612x792;Portrait;-1,18,18,18";
        // Margins one and three total 800, more than the first size figure of 612.
        QTest::newRow("margins eat the page") << "612x792;Portrait;400,18,400,18";
        QTest::newRow("zero size") << "0x792;Portrait;18,18,18,18";
        // nan and 1e300 do parse as numbers, so the reader must reject non-finite and oversized
        // sizes as well.
        QTest::newRow("nan") << "nanx792;Portrait;18,18,18,18";
        QTest::newRow("huge") << "1e300x792;Portrait;18,18,18,18";
    }
    void unreadableTextKeepsTheLayout()
    {
        QFETCH(QString, text);
        const QPageLayout before(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(1, 2, 3, 4));
        QPageLayout layout = before;
        // A failed read leaves the layout exactly as it was.
        QVERIFY(!PageSetupText::read(text, layout));
        QVERIFY(layout == before);
        // layoutFor still returns a valid layout for text that read rejects.
        QVERIFY(PageSetupText::layoutFor(text).isValid());
    }
};

CW_TEST_MAIN(TestPageSetupText)
#include "tst_pagesetuptext.moc"

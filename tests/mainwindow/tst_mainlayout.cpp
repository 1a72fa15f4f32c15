// The main window's layout: designed bounds, the lock rule on resizing,
// the splitter and the controls hidden at start.
#include "mainwindow/summarywindow.h"
#include "platform/gui/locklayout.h"
#include "store/listboxmanager.h"
#include "store/windowspecs.h"
#include "ledgerfixture.h"
#include "testsupport.h"

#include <QHeaderView>
#include <QSignalSpy>

namespace {
// A control's bounds in the content area's coordinates.
QRect inWindow(SummaryWindow* w, QWidget* c)
{
    return QRect(c->mapTo(w->content(), QPoint(0, 0)), c->size());
}
} // namespace

class TestMainLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
    }

    void cleanup()
    {
        if (SummaryWindow::exists())
            SummaryWindow::instance()->close();
        QCoreApplication::processEvents();
        // Each test's window opens at its design bounds: bounds remembered
        // from the last one would be fitted to the small offscreen screen.
        smartWindowsGlobals::windowSpecs().clear();
    }

    void controlsSitAtTheirDesignedBoundsAndStateAtStart()
    {
        SummaryWindow* w = SummaryWindow::instance();
        QCOMPARE(w->content()->size(), QSize(990, 712));
        QCOMPARE(w->windowTitle(), QStringLiteral("Coinwheel"));
        QCOMPARE(inWindow(w, w->accountsBox), QRect(227, 35, 736, 174));
        QCOMPARE(inWindow(w, w->transBox), QRect(240, 298, 707, 327));
        QCOMPARE(inWindow(w, w->LedgerList), QRect(0, 17, 200, 507));
        QCOMPARE(inWindow(w, w->EditField1), QRect(801, 271, 130, 18));
        QCOMPARE(inWindow(w, w->Canvas5), QRect(227, 35, 736, 16));
        QCOMPARE(inWindow(w, w->Separator2), QRect(26, 524, 2, 21));
        QCOMPARE(inWindow(w, w->notesfld), QRect(207, 737, 772, 127));
        QVERIFY(w->RadioButton1->isChecked());
        QVERIFY(!w->RadioButton2->isChecked());
        QVERIFY(!w->deletegroupbutton->isEnabled());
        for (QWidget* hidden : {static_cast<QWidget*>(w->endSearch), static_cast<QWidget*>(w->notesfld),
                                static_cast<QWidget*>(w->taxText), static_cast<QWidget*>(w->balText),
                                static_cast<QWidget*>(w->StaticText3), static_cast<QWidget*>(w->StaticText4)})
            QVERIFY(!hidden->isVisible());
        QCOMPARE(w->theLedger, QString());
        QCOMPARE(w->accountsBox->heading(5), QStringLiteral("Balance "));
        // Hidden columns never show: Account # and notes of accounts, 0, 5, 6 and 8-11 of transactions.
        for (int c : {0, 6})
            QVERIFY(w->accountsBox->isColumnHidden(c));
        for (int c : {0, 5, 6, 8, 9, 10, 11})
            QVERIFY(w->transBox->isColumnHidden(c));
        QVERIFY(!w->transBox->isColumnHidden(7));
    }

    void minimumSizeKeepsAccountsHeightAndGivesTheDesignedFigures()
    {
        SummaryWindow* w = SummaryWindow::instance();
        resizeContent(w, QSize(710, 500));
        QCOMPARE(w->accountsBox->size(), QSize(456, 174));
        QCOMPARE(w->Canvas11->height(), 208);
        QCOMPARE(w->Placard1->height(), 168);
        QCOMPARE(w->transBox->size(), QSize(427, 115));
        QCOMPARE(w->LedgerList->height(), 295);
        QCOMPARE(inWindow(w, w->Canvas6).x(), 497);
        QCOMPARE(inWindow(w, w->StaticText14).x(), 377);
        QCOMPARE(w->StaticText2->width(), 100);
        QCOMPARE(inWindow(w, w->Canvas10), QRect(0, 471, 710, 29));
        // The notes field stays 152 below the bottom edge, out of sight.
        QCOMPARE(inWindow(w, w->notesfld).bottom() + 1 - 500, 152);
        // Back at the design size everything returns to its place.
        resizeContent(w, QSize(990, 712));
        QCOMPARE(inWindow(w, w->transBox), QRect(240, 298, 707, 327));
        QCOMPARE(inWindow(w, w->Canvas6).x(), 777);
    }

    void splitterMovesTheBoundaryAndStopsAtTheLimits()
    {
        SummaryWindow* w = SummaryWindow::instance();
        QCOMPARE(w->WindowSplitter1->moveBy(100), 100);
        QCOMPARE(w->accountsBox->height(), 274);
        QCOMPARE(w->Rectangle1->height(), 331);
        QCOMPARE(inWindow(w, w->shadowCan1).y(), 309);
        QCOMPARE(inWindow(w, w->Canvas11), QRect(199, 337, 791, 320));
        QCOMPARE(w->transBox->height(), 227);
        // A resize after the move keeps the accounts pane's new height.
        resizeContent(w, QSize(990, 800));
        QCOMPARE(w->accountsBox->height(), 274);
        QCOMPARE(w->Canvas11->height(), 408);
        resizeContent(w, QSize(990, 712));
        // Far down: the transactions pane keeps 150; far up: the accounts list keeps 150.
        w->WindowSplitter1->moveBy(10000);
        QCOMPARE(w->Canvas11->height(), 150);
        w->WindowSplitter1->moveBy(-10000);
        QCOMPARE(w->accountsBox->height(), 150);
        QCOMPARE(inWindow(w, w->WindowSplitter1).y() + 7, inWindow(w, w->Canvas11).y() - 1);
    }

    void panesComeBackAfterTheWindowShrankBelowThem()
    {
        // With the splitter far down, the minimum height leaves the transactions
        // pane no room; growing the window again must give back the same layout.
        SummaryWindow* w = SummaryWindow::instance();
        w->WindowSplitter1->moveBy(10000);
        const QRect canvas = inWindow(w, w->Canvas11);
        const QRect list = inWindow(w, w->transBox);
        const QRect placard = inWindow(w, w->Placard1);
        resizeContent(w, QSize(710, 500));
        QCOMPARE(w->Canvas11->height(), 0);
        resizeContent(w, QSize(990, 712));
        QCOMPARE(inWindow(w, w->Canvas11), canvas);
        QCOMPARE(inWindow(w, w->transBox), list);
        QCOMPARE(inWindow(w, w->Placard1), placard);
        QCOMPARE(canvas.bottom() + 1, 657);
    }

    void splitterFollowsAMouseDrag()
    {
        SummaryWindow* w = SummaryWindow::instance();
        QWidget* bar = w->WindowSplitter1;
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(100, 3));
        QMouseEvent move(QEvent::MouseMove, QPointF(100, 43), bar->mapToGlobal(QPointF(100, 43)), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(bar, &move);
        // The bar has moved under the pointer: the release comes at its new local point.
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(100, 3));
        QCOMPARE(w->accountsBox->height(), 214);
        QCOMPARE(w->Canvas11->height(), 380);
    }

    void pressOnAccountsHeadingIsTakenByTheCoverCanvas()
    {
        SummaryWindow* w = SummaryWindow::instance();
        QSignalSpy pressed(w->accountsBox, &ListView::headerPressed);
        QTest::mouseClick(w->Canvas5, Qt::LeftButton, {}, QPoint(300, 8));
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(w->content()->childAt(w->Canvas5->mapTo(w->content(), QPoint(300, 8))), w->Canvas5);
    }
};

CW_TEST_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"

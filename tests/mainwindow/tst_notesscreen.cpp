// The notes pane on a short screen: opening it grows the main window, and a
// window that would then reach below the screen is moved up and shortened so
// that the whole of it, frame, menu bar and toolbar included, stays on the
// screen. The test runs on an offscreen screen 940 pixels high.
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QFile>
#include <QScreen>

namespace {
constexpr int kScreenHeight = 940;
}

class TestNotesScreen : public QObject {
    Q_OBJECT
    SummaryWindow* w = nullptr;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().height(), kScreenHeight);
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        ListModel acc(Acc::kColumns);
        acc.addRowCells({"999", "Bank", "Base Account", "100.00", "", "", ""});
        QVERIFY(ListboxManager::saveListBox(acc, LedgerFiles::accountFile("  Home")));
        QVERIFY(LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, {"  Home"}));
        w = SummaryWindow::instance();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->LedgerList->setListIndex(0);
    }

    void init()
    {
        if (w->notesOpen)
            w->Toolbar11_Action("Notes");
    }

    void notesPaneKeepsTheWholeWindowOnTheScreen_data()
    {
        QTest::addColumn<int>("top");           // of the window's frame
        QTest::addColumn<int>("contentHeight"); // before the pane opens
        QTest::addColumn<bool>("moved");
        QTest::newRow("design size, top 143") << 143 << int(SummaryWindow::kDesignHeight) << true;
        QTest::newRow("design size, top 20") << 20 << int(SummaryWindow::kDesignHeight) << true;
        QTest::newRow("content 650, top 40") << 40 << 650 << true;
        QTest::newRow("minimum size, top 50: fits") << 50 << int(SummaryWindow::kMinHeight) << false;
    }
    void notesPaneKeepsTheWholeWindowOnTheScreen()
    {
        QFETCH(int, top);
        QFETCH(int, contentHeight);
        QFETCH(bool, moved);
        w->setContentHeight(contentHeight);
        w->move(w->frameGeometry().left(), top);
        const int around = w->frameGeometry().height() - w->contentHeight();
        QVERIFY(around > 0); // menu bar and toolbar at least

        w->Toolbar11_Action("Notes");
        QVERIFY(w->notesOpen);
        const QRect frame = w->frameGeometry();
        QVERIFY2(frame.bottom() < kScreenHeight, qPrintable(QStringLiteral("the window's bottom edge at %1").arg(frame.bottom())));
        if (moved) {
            QCOMPARE(frame.top(), 100);
            QCOMPARE(frame.height(), kScreenHeight - 110);
        } else {
            QCOMPARE(frame.top(), top);
            QCOMPARE(w->contentHeight(), contentHeight + 150);
        }
        // The notes field lies wholly within the window's content area.
        QVERIFY(w->notesfld->isVisible());
        QVERIFY(w->content()->rect().contains(w->notesfld->geometry()));

        w->Toolbar11_Action("Notes");
        QVERIFY(!w->notesOpen);
        QVERIFY(w->frameGeometry().bottom() < kScreenHeight);
    }
};

// The offscreen platform is given one screen 940 pixels high.
int main(int argc, char** argv)
{
    TestEnv::isolate();
    TestEnv::useScreen(QSize(1280, kScreenHeight));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Dialogs::install(&TestSeam::seam());
    TestNotesScreen tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_notesscreen.moc"

// Every window read at the common desktop font sizes: no caption, label or
// button text cut, and no amount cut in the lists and labels that show them.
#include "app/aboutwindow.h"
#include "app/prefswindow.h"
#include "app/versioncheck.h"
#include "charts/chartingwindow.h"
#include "editors/accountwindow.h"
#include "editors/newbookwindow.h"
#include "editors/transactionwindow.h"
#include "editors/transferwindow.h"
#include "ledger/cells.h"
#include "mainwindow/summarywindow.h"
#include "reports/customimportwindow.h"
#include "reports/indaccwindow.h"
#include "reports/ledgerwindow.h"
#include "ledgerfixture.h"
#include "shownwhole.h"
#include "testsupport.h"

#include <QFile>
#include <functional>

namespace {
const QString kLedger = QStringLiteral("  Household");

// A ledger with six-figure amounts: Bank, Salary (revenue) and Rent
// (expense), whose totals and balances run to -123456.78.
SummaryWindow* openLedger()
{
    SummaryWindow* m = mainWindowWithoutLedgers();
    ListModel a(Acc::kColumns), t(Trans::kColumns);
    a.addRowCells({"1", "Bank", "Base Account", "1000", "", "", ""});
    a.addRowCells({"999", "Salary", "Revenue", "0", "", "", ""});
    a.addRowCells({"999", "Rent", "Expense", "0", "", "", ""});
    addTransaction(t, "Salary", "12/30/2026", "pay", "", "9250.00");
    addTransaction(t, "Rent", "12/31/2026", "rent", "", "-11250.00");
    addTransaction(t, "Rent", "12/31/2026", "deposit", "", "-112206.78");
    loadLedger(m, kLedger, a, t);
    return m;
}

void closeWindow(QWidget* w)
{
    if (w)
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The single instance of a window class when one is open.
template <class Window>
QWidget* shown()
{
    return Window::exists() ? Window::instance() : nullptr;
}

void setDesktopFont(int points)
{
    QFont f = QApplication::font();
    f.setPointSize(points);
    QApplication::setFont(f);
}

// The cells of the given columns that a list shows cut.
QStringList cutAmounts(const ListView* list, std::initializer_list<int> columns)
{
    QStringList cut;
    for (int r = 0; r < list->rowCount(); ++r)
        for (int c : columns)
            if (!cellShownWhole(list, r, c))
                cut.append(list->cell(r, c));
    return cut;
}

} // namespace

class TestReadableWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ListboxManager::ProgramDataFolder = TestEnv::dataFolder(); }

    void cleanup()
    {
        if (SummaryWindow::exists())
            closeWindow(SummaryWindow::instance());
        setDesktopFont(9);
    }

    void everyCaptionIsShownWholeInEveryWindow_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("9 pt") << 9;
        QTest::newRow("12 pt") << 12;
    }

    void everyCaptionIsShownWholeInEveryWindow()
    {
        QFETCH(int, points);
        setDesktopFont(points);
        SummaryWindow* m = openLedger();
        // Each window as its opener shows it, and how to find it then.
        const std::pair<const char*, std::function<QWidget*()>> windows[] = {
            {"main window", [m] { return m; }},
            {"transaction editor", [m] { m->showTransactionEditor(); return shown<TransactionWindow>(); }},
            {"account editor", [m] { m->showAccountEditorForNew(); return AccountWindow::current(); }},
            {"new-ledger sheet", [m] { m->showNewLedgerSheet(); return newBookWindow::current(); }},
            {"transfer window", [m] { m->showTransferWindow(); return shown<transferWindow>(); }},
            {"ledger summary", [m] { m->showLedgerSummary(); return shown<ledgerWindow>(); }},
            {"import sheet", [m] { m->showImport(); return shown<CustomImportWindow>(); }},
            {"per-account window",
             [m] {
                 m->accountsBox->setListIndex(2);
                 m->showAccountTransactions();
                 return shown<indAccWindow>();
             }},
            {"charts window", [m] { m->showCharts(); return shown<chartingWindow>(); }},
            {"Preferences", [] { return PrefsWindow::instance(); }},
            {"About", [] { return aboutWindow::instance(); }},
            {"version offer",
             [] {
                 QFile version(TestEnv::home() + QStringLiteral("/version.txt"));
                 if (version.open(QIODevice::ReadWrite | QIODevice::Truncate) && version.write("Coinwheel\n99.0\n")
                     && version.seek(0))
                     VersionCheckSocket().Event_DownloadComplete(version);
                 return shown<newVersionWindow>();
             }},
        };
        QStringList cut;
        for (const auto& [name, open] : windows) {
            QWidget* w = open();
            if (!w) {
                cut.append(QStringLiteral("%1 did not open").arg(QLatin1String(name)));
                continue;
            }
            w->show();
            QCoreApplication::processEvents();
            for (const QString& line : cutTexts(w))
                cut.append(QLatin1String(name) + QStringLiteral(": ") + line);
            if (w != m)
                closeWindow(w);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void amountsAndCaptionsShowWholeAtTheMainWindowsMinimumSize()
    {
        setDesktopFont(12);
        SummaryWindow* m = openLedger();
        resizeContent(m, QSize(710, 500));
        QCoreApplication::processEvents();
        QCOMPARE(m->accountsBox->cell(2, Acc::Balance), QStringLiteral("-123456.78 "));
        QCOMPARE(m->transBox->cell(0, Trans::Total), QStringLiteral("9250.00 "));
        QCOMPARE(m->transBox->cell(1, Trans::Total), QStringLiteral("-11250.00 "));
        const QStringList cut = cutAmounts(m->accountsBox, {Acc::Opening, Acc::Total, Acc::Balance})
                                + cutAmounts(m->transBox, {Trans::Total}) + cutTexts(m);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        // The other columns give way: the columns still add up to the
        // designed 101% of the list, and the description stays in sight.
        const int viewport = m->transBox->viewport()->width();
        int sum = 0;
        for (int c = 0; c < m->transBox->columnCount(); ++c)
            sum += m->transBox->isColumnHidden(c) ? 0 : m->transBox->columnWidth(c);
        QVERIFY(sum <= viewport * 101 / 100);
        QVERIFY(m->transBox->columnWidth(Trans::Description) > 0);
    }

    void perAccountBalanceHoldsASixFigureNegative()
    {
        SummaryWindow* m = openLedger();
        m->accountsBox->setListIndex(2);
        m->showAccountTransactions();
        QVERIFY(indAccWindow::exists());
        indAccWindow* w = indAccWindow::instance();
        QCoreApplication::processEvents();
        QCOMPARE(w->Label3->text(), QStringLiteral("-123456.78 "));
        const QStringList cut = cutTexts(w) + cutAmounts(w->ListBox1, {Trans::Total});
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        closeWindow(w);
    }

    void transferListsShowWholeBalances()
    {
        setDesktopFont(12);
        SummaryWindow* m = openLedger();
        m->showTransferWindow();
        QVERIFY(transferWindow::exists());
        transferWindow* w = transferWindow::instance();
        QTRY_COMPARE(w->ListBox1->rowCount(), 3);
        QCoreApplication::processEvents();
        QCOMPARE(w->ListBox1->cell(2, 1).trimmed(), QStringLiteral("-123456.78"));
        const QStringList cut = cutAmounts(w->ListBox1, {1}) + cutAmounts(w->ListBox2, {1});
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        closeWindow(w);
    }
};

CW_TEST_MAIN(TestReadableWindows)
#include "tst_readablewindows.moc"

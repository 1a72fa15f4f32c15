// One booking is one save: OK or the GST button, from the main window or
// from the per-account window, with a repeat falling due or without, and a
// transfer's two rows, each replace the ledger's two files exactly once
// (counted as the folder sees them), and a disk that fails is told once.
#include "app/app.h"
#include "editors/transactionwindow.h"
#include "editors/transferwindow.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/clock.h"
#include "platform/gui/calendarcontrol.h"
#include "reports/indaccwindow.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"
#include "widgets/autobutton.h"
#include "datafiles.h"
#include "ledgerfixture.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <climits>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
const QString kLedger = QStringLiteral("  Shop");

void writeData(const QString& name, const QByteArray& bytes)
{
    QFile f(dataPath(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Counts the files renamed into the data folder under a given name: every
// save puts its new file in place that way, whatever it was written as.
class Replacements {
public:
    Replacements()
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, TextFile::nativePath(ListboxManager::ProgramDataFolder).constData(), IN_MOVED_TO);
    }
    ~Replacements()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool watching() const { return m_fd >= 0; }

    // How often each file has been put in place since the watch began.
    int of(const QString& name)
    {
        drain();
        return m_count.value(name);
    }

private:
    void drain()
    {
        alignas(inotify_event) char buf[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->len > 0)
                    ++m_count[TextFile::decode(e->name)];
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }

    int m_fd = -1;
    QHash<QString, int> m_count;
};

// A disk whose syncs fail: every save of a file fails, and is told.
int failingSync(int)
{
    errno = EIO;
    return -1;
}
} // namespace

class TestBookingSaves : public QObject {
    Q_OBJECT

    SummaryWindow* main = nullptr;

    // Bank, Sales (revenue), Rent (expense), with two transactions and
    // the totals they give.
    void openLedger()
    {
        main->LedgerList->setListIndex(-1);
        writeData(LedgerFiles::accountFile(kLedger), "999@#@Bank@#@Base Account@#@1000.00@#@200.00@#@1200.00@#@@#@\n"
                                                     "999@#@Sales@#@Revenue@#@0.00@#@300.00@#@300.00@#@@#@\n"
                                                     "999@#@Rent@#@Expense@#@0.00@#@-100.00@#@-100.00@#@@#@\n");
        writeData(LedgerFiles::transFile(kLedger),
                  "@#@Sales@#@2/1/2024@#@Pay@#@@#@300.00@#@0.00@#@300.00@#@@#@@#@false@#@Never@#@\n"
                  "@#@Rent@#@2/3/2024@#@Rent@#@@#@-100.00@#@0.00@#@-100.00@#@@#@@#@false@#@Never@#@\n");
        main->LedgerList->setListIndex(0);
        QCOMPARE(main->theLedger, kLedger);
        QCOMPARE(main->transBox->rowCount(), 2);
    }

    // The editor, filled with a Rent bill of 80.00 (and 4.00 GST), as the
    // main window's add button or the per-account window's opens it. With
    // `repeat` the bill is monthly and dated so that its next occurrence
    // has fallen due (today is 6/15/2024).
    TransactionWindow* fillEditor(bool fromAccountWindow, bool repeat)
    {
        if (fromAccountWindow) {
            main->accountsBox->setListIndex(2);
            main->showAccountTransactions();
            if (!indAccWindow::exists())
                return nullptr;
            QTest::mouseClick(indAccWindow::instance()->Canvas1, Qt::LeftButton);
        } else {
            main->addtransbtn_Action();
        }
        if (!TransactionWindow::exists())
            return nullptr;
        TransactionWindow* e = TransactionWindow::instance();
        if (!fromAccountWindow && !e->chooseAccount(QStringLiteral("Rent")))
            return nullptr;
        e->CalendarControl1->setSelectedDate(repeat ? QDate(2024, 5, 1) : QDate(2024, 6, 3));
        QTest::keyClicks(e->EditField1, QStringLiteral("80"));
        QTest::keyClicks(e->EditField5, QStringLiteral("4"));
        QTest::keyClicks(e->EditField3, QStringLiteral("Water"));
        e->PopupMenu2->setCurrentIndex(repeat ? 1 : 0);
        return e;
    }

    // Executes a transfer of 50.00 from Sales to Rent.
    void transfer()
    {
        main->showTransferWindow();
        transferWindow* w = transferWindow::instance();
        QVERIFY(TestEnv::waitFor([&] { return w->ListBox1->rowCount() == main->accountsBox->rowCount(); }));
        w->ListBox1->setListIndex(1);
        w->ListBox2->setListIndex(2);
        QTest::keyClicks(w->EditField1, QStringLiteral("\b\b\b\b50"));
        QVERIFY(w->transBtn->isEnabled());
        QTest::mouseClick(w->transBtn, Qt::LeftButton);
        QVERIFY(!TransactionWindow::exists());
    }

    // Books one case of the table; `rows` is what the transactions list
    // holds after it.
    void book(const QString& way, bool fromAccountWindow, bool repeat, int& rows)
    {
        if (way == QLatin1String("transfer")) {
            transfer();
            rows = 4;
            return;
        }
        TransactionWindow* e = fillEditor(fromAccountWindow, repeat);
        QVERIFY(e);
        if (way == QLatin1String("GST"))
            QTest::mouseClick(e->Canvas1, Qt::LeftButton);
        else
            QTest::mouseClick(e->PushButton1, Qt::LeftButton);
        QVERIFY(!TransactionWindow::exists());
        rows = 3 + (repeat ? 1 : 0) + (way == QLatin1String("GST") ? 1 : 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, {kLedger});
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
        // As the program tells of a file it could not save.
        TextFile::setFailureHandler([](const TextFile::Failure& f) { MsgBox(App::saveFailureMessage(f)); });
        main = SummaryWindow::instance();
    }

    void init()
    {
        openLedger();
        TestSeam::seam().messages.clear();
    }

    void cleanup()
    {
        TextFile::setSyncFunction(nullptr);
        if (TransactionWindow::exists())
            TransactionWindow::instance()->PushButton2->click();
        if (indAccWindow::exists())
            indAccWindow::instance()->close();
        if (transferWindow::exists())
            transferWindow::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase() { TextFile::setFailureHandler(nullptr); }

    void oneBookingReplacesEachFileOnceAndTellsAFailureOnce_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("fromAccountWindow");
        QTest::addColumn<bool>("repeat");
        for (const char* way : {"OK", "GST"}) {
            for (const bool window : {false, true}) {
                for (const bool repeat : {false, true}) {
                    QTest::addRow("%s, %s%s", way, window ? "per-account window" : "main window",
                                  repeat ? ", a repeat falls due" : "")
                        << QString::fromLatin1(way) << window << repeat;
                }
            }
        }
        QTest::newRow("transfer") << "transfer" << false << false;
    }
    void oneBookingReplacesEachFileOnceAndTellsAFailureOnce()
    {
        QFETCH(QString, way);
        QFETCH(bool, fromAccountWindow);
        QFETCH(bool, repeat);
        int rows = 0;
        {
            Replacements replaced;
            QVERIFY(replaced.watching());
            book(way, fromAccountWindow, repeat, rows);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(main->transBox->rowCount(), rows);
            QCOMPARE(replaced.of(LedgerFiles::transFile(kLedger)), 1);
            QCOMPARE(replaced.of(LedgerFiles::accountFile(kLedger)), 1);
        }
        // What was saved is what the lists hold.
        ListModel stored(Trans::kColumns);
        QVERIFY(!ListboxManager::loadListBox(stored, LedgerFiles::transFile(kLedger)).failed());
        QCOMPARE(stored.rowCount(), rows);
        QVERIFY(TestSeam::seam().messages.isEmpty());
        cleanup();

        // The same booking on a disk that fails: one message.
        openLedger();
        TestSeam::seam().messages.clear();
        const QByteArray before = readFile(LedgerFiles::transFile(kLedger));
        TextFile::setSyncFunction(&failingSync);
        book(way, fromAccountWindow, repeat, rows);
        TextFile::setSyncFunction(nullptr);
        QCOMPARE(TestSeam::seam().messages.size(), 1);
        QVERIFY2(TestSeam::seam().messages.first().contains(LedgerFiles::transFile(kLedger).trimmed()),
                 qPrintable(TestSeam::seam().messages.first()));
        QCOMPARE(readFile(LedgerFiles::transFile(kLedger)), before);
    }

    // A tick in the transactions list is one action too, in either mode:
    // each file is replaced once, and a disk that fails is told once.
    void aTickReplacesEachFileOnce_data()
    {
        QTest::addColumn<bool>("reconcile");
        QTest::newRow("Regular") << false;
        QTest::newRow("Reconcile") << true;
    }
    void aTickReplacesEachFileOnce()
    {
        QFETCH(bool, reconcile);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        ListView* list = main->transBox;
        for (const bool failing : {false, true}) {
            openLedger();
            TestSeam::seam().messages.clear();
            QTest::mouseClick(reconcile ? main->RadioButton2 : main->RadioButton1, Qt::LeftButton);
            QCOMPARE(main->RadioButton2->isChecked(), reconcile);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->list()->index(1, Trans::Description)).center());
            const QByteArray before = readFile(LedgerFiles::transFile(kLedger));
            Replacements replaced;
            QVERIFY(replaced.watching());
            if (failing)
                TextFile::setSyncFunction(&failingSync);
            QTest::keyClick(list, Qt::Key_Space);
            TextFile::setSyncFunction(nullptr);
            QCOMPARE(list->cell(1, Trans::Reconciled), QStringLiteral("true"));
            if (failing) {
                QCOMPARE(TestSeam::seam().messages.size(), 1);
                QCOMPARE(readFile(LedgerFiles::transFile(kLedger)), before);
                continue;
            }
            QCOMPARE(replaced.of(LedgerFiles::transFile(kLedger)), 1);
            QCOMPARE(replaced.of(LedgerFiles::accountFile(kLedger)), 1);
            QVERIFY(readFile(LedgerFiles::transFile(kLedger)).split('\n').value(1).contains("@#@true@#@"));
            QVERIFY(TestSeam::seam().messages.isEmpty());
        }
    }
};

CW_TEST_MAIN(TestBookingSaves)
#include "tst_bookingsaves.moc"

// The custom import sheet and the import it runs, on the real windows:
// design values, Escape, the file dialog, rows appended, the ledger
// computed and saved once, and the user told what was skipped.
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "reports/customimportwindow.h"
#include "store/listboxmanager.h"
#include "ledgerfixture.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// The leading spaces are part of the ledger's name and reach every file name built from it through
// LedgerFiles.
const QString kLedger = QStringLiteral("  Import");

// Reads a file from the program data folder. A file that cannot be opened yields "<missing>"
// rather than an empty array, so a check on saved contents cannot pass on an absent file.
QByteArray readData(const QString& name)
{
    QFile f(ListboxManager::ProgramDataFolder + "/" + name);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// Writes the bytes to a file under the test home, replacing any earlier contents, and returns its
// path so a test can queue it as the file dialog's answer.
QString writeInput(const QString& name, const QByteArray& bytes)
{
    const QString path = TestEnv::home() + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

// While a test runs, a reader blocked in opening a named pipe is let go
// after a while: the watchdog opens the pipe for writing and closes it, so
// the reader sees an empty file and the test fails instead of hanging.
class PipeWatchdog {
public:
    // The thread starts as soon as the object is built. Because m_thread is declared after m_path,
    // m_stop and m_fired, those members are initialised before the lambda first reads them.
    explicit PipeWatchdog(const QString& fifo)
        : m_path(QFile::encodeName(fifo))
        , m_thread([this] {
            const auto start = std::chrono::steady_clock::now();
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // For the first five seconds it only sleeps, so a quick import that never opens
                // the pipe is not disturbed.
                if (std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
                    continue;
                // Succeeds only while a reader has the pipe open (or waits to).
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    // The loop keeps running after it fires, so each later blocked open is
                    // released as well, until the destructor stops it.
                    m_fired = true;
                }
            }
        })
    {
    }
    // Setting m_stop ends the loop within one 20 ms sleep. The join has to finish before the
    // members the thread reads are destroyed.
    ~PipeWatchdog()
    {
        m_stop = true;
        m_thread.join();
    }
    bool fired() const { return m_fired; }

private:
    QByteArray m_path;
    // Both flags are atomic because the watchdog thread and the test thread use them at the same
    // time.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

// A ledger with Bank, Rent and Sales and one transaction, open in the main window.
SummaryWindow* openLedger()
{
    SummaryWindow* m = mainWindowWithoutLedgers();
    ListModel a(Acc::kColumns), t(Trans::kColumns);
    a.addRowCells({"1", "Bank", "Base Account", "1000", "", "", ""});
    a.addRowCells({"999", "Rent", "Expense", "0", "", "", ""});
    a.addRowCells({"999", "Sales", "Revenue", "0", "", "", ""});
    t.addRowCells({"", "Sales", "1/2/2010", "old", "", "10", "", "10", "", "", "false", "Never"});
    // Account rows are Bank 0, Rent 1 and Sales 2, and the one transaction sits at row 0, so
    // imported transactions start at row 1.
    loadLedger(m, kLedger, a, t);
    return m;
}
} // namespace

class TestCustomImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ledger files and readData both resolve against this folder, which keeps the tests away from
    // real program data.
    void initTestCase() { ListboxManager::ProgramDataFolder = TestEnv::dataFolder(); }

    // The scripted dialogs are replaced before each test, so queued file answers, shown titles and
    // messages do not carry over from one test to the next.
    void init() { TestSeam::seam() = ScriptedDialogs(); }

    // Deferred deletes from closed windows are flushed here, so the next test's exists() checks
    // see no leftover sheet.
    void cleanup()
    {
        if (CustomImportWindow::exists())
            CustomImportWindow::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void sheetStartsFromTheDesignEveryTime()
    {
        SummaryWindow* m = openLedger();
        m->showImport();
        CustomImportWindow* w = CustomImportWindow::instance();
        QCOMPARE(w->windowTitle(), QStringLiteral("Custom Data Import"));
        QCOMPARE(w->size(), QSize(526, 239));
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->EditField31));
        const TextImport::Settings s = w->settings();
        QCOMPARE(s.accountColumn, 2);
        QCOMPARE(s.dateColumn, 3);
        QCOMPARE(s.amountColumn, 4);
        QCOMPARE(s.descriptionColumn, 5);
        QVERIFY(!s.tabSeparated && !s.spreadsheetDates);

        // An unreadable column text ("x7") and an empty field both read as column 0 in the
        // settings.
        w->EditField2->setText("x7");
        w->EditField5->clear();
        // RadioButton1 selects tab-separated input. The two buttons exclude each other.
        QTest::mouseClick(w->RadioButton1, Qt::LeftButton);
        QVERIFY(w->RadioButton1->isChecked() && !w->RadioButton2->isChecked());
        QCOMPARE(w->settings().dateColumn, 0);
        QCOMPARE(w->settings().amountColumn, 0);
        QVERIFY(w->settings().tabSeparated);

        QTest::keyClick(w, Qt::Key_Escape); // not a cancel button: the sheet stays
        QVERIFY(CustomImportWindow::exists() && w->isVisible());

        // PushButton2 closes the sheet without asking for a file, which is why no dialog title is
        // recorded.
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QVERIFY(!CustomImportWindow::exists());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m->showImport();
        // The reopened sheet shows the design's "3" rather than the "x7" typed before, because
        // closing did not keep the edits.
        QCOMPARE(CustomImportWindow::instance()->EditField2->text(), QStringLiteral("3"));
        QVERIFY(CustomImportWindow::instance()->RadioButton2->isChecked());
        QVERIFY(TestSeam::seam().shown.isEmpty());
    }

    void importAppendsGoodLinesComputesSavesAndReports()
    {
        SummaryWindow* m = openLedger();
        const QString path = writeInput("bank.csv", "Card,Account,Date,Amount,Description\n"
                                                    "4111,RENT,20100215,-12.50,\"Rent, Feb\"\n"
                                                    "\n"
                                                    "4111,Sales,20100216,100,Invoice 7\n"
                                                    "4111,Sales,20100216,lots,bad\n");
        TestSeam::seam().openAnswers.enqueue(path);
        m->showImport();
        QTest::keyClick(CustomImportWindow::instance(), Qt::Key_Return); // Return presses Continue
        QVERIFY(!CustomImportWindow::exists());
        QCOMPARE(TestSeam::seam().shown.value(0), QStringLiteral("Select a transaction data file"));

        // One existing row plus two imported ones gives 3.
        QCOMPARE(m->transBox->rowCount(), 3);
        QCOMPARE(m->transBox->cell(1, Trans::Account), QStringLiteral("Rent"));
        QCOMPARE(m->transBox->cell(1, Trans::Date), QStringLiteral("2/15/2010"));
        QCOMPARE(m->transBox->cell(1, Trans::Description), QStringLiteral("Rent, Feb"));
        QCOMPARE(m->transBox->cell(1, Trans::Total), QStringLiteral("-12.50 "));
        QCOMPARE(m->transBox->cell(2, Trans::Total), QStringLiteral("100.00 "));
        QVERIFY(!m->transBox->cellCheck(1));
        // Rent goes from 0 by −12.50 to −12.50. Sales goes from 0 by 10 and 100 to 110.
        QCOMPARE(m->accountsBox->cell(1, Acc::Balance), QStringLiteral("-12.50 "));
        QCOMPARE(m->accountsBox->cell(2, Acc::Balance), QStringLiteral("110.00 "));

        // Saved with the computed amounts, without the display spaces.
        const QByteArray trans = readData(LedgerFiles::transFile(kLedger));
        // One line per transaction: the old one and the two imported ones.
        QCOMPARE(trans.count('\n'), 3);
        QVERIFY(trans.contains("@#@Rent@#@2/15/2010@#@Rent, Feb@#@@#@-12.50@#@0.00@#@-12.50@#@3349036800@#@"));
        QVERIFY(readData(LedgerFiles::accountFile(kLedger)).contains("Rent@#@Expense@#@0.00@#@-12.50@#@-12.50@#@"));

        // Skipped lines are grouped by reason, each group naming its line numbers. The counts add
        // up: 3 skipped plus 2 imported gives the 5 lines of the file.
        QCOMPARE(TestSeam::seam().messages,
                 QStringList{"Imported 2 transactions.\n\nSkipped 3 lines:\n1 blank line (line 3)\n1 line whose date "
                             "could not be read (line 1)\n1 line whose amount is not a number (line 5)"});
    }

    void cancelledFileChoiceChangesNothing()
    {
        SummaryWindow* m = openLedger();
        const QByteArray before = readData(LedgerFiles::transFile(kLedger));
        m->showImport();
        // No answer is queued, so the file dialog gives no file and the import stops before
        // touching the ledger or its file.
        QTest::mouseClick(CustomImportWindow::instance()->PushButton1, Qt::LeftButton);
        QVERIFY(!CustomImportWindow::exists());
        QCOMPARE(m->transBox->rowCount(), 1);
        QCOMPARE(readData(LedgerFiles::transFile(kLedger)), before);
        QVERIFY(TestSeam::seam().messages.isEmpty());
    }

    void nothingIsImportedWithoutAnOpenLedger()
    {
        SummaryWindow* m = openLedger();
        m->showImport();
        // Index −1 leaves no ledger selected. The queued file answer stays unused, which shows the
        // ledger check happens before the file dialog.
        m->LedgerList->setListIndex(-1);
        const QString path = writeInput("one.csv", "1,Rent,20100215,-1,x\n");
        TestSeam::seam().openAnswers.enqueue(path);
        QTest::mouseClick(CustomImportWindow::instance()->PushButton1, Qt::LeftButton);
        QVERIFY(!CustomImportWindow::exists());
        QCOMPARE(m->transBox->rowCount(), 0);
        QCOMPARE(TestSeam::seam().messages, QStringList{"No ledger selected."});
        QCOMPARE(TestSeam::seam().openAnswers.size(), 1); // no file was asked for
        // A failed import must not create a TransData file as a side effect.
        QVERIFY(!QFile::exists(ListboxManager::ProgramDataFolder + "/TransData"));
    }

    void sourcesThatAreNoStatementAreRefusedOrTheirBadLinesSkipped_data()
    {
        QTest::addColumn<QString>("source"); // what the file dialog answers
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");       // in the ledger after the import
        const QString home = TestEnv::home();
        const QString nothing = QStringLiteral(" Nothing was imported.");

        // A named pipe with no writer: opening it to read would wait for ever.
        const QString fifo = home + "/x.csv";
        QFile::remove(fifo);
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // A reader blocked on this pipe is released by the PipeWatchdog in the test function. It
        // then reads an empty file and the test fails instead of hanging.
        QTest::newRow("pipe") << fifo << "\"x.csv\" is a pipe, not an ordinary file." + nothing << 1;
        // A device that never ends.
        QTest::newRow("device") << "/dev/zero" << "\"zero\" is a device, not an ordinary file." + nothing << 1;
        // A folder named like a data file, so only its kind can tell it apart.
        QDir(home).mkpath("folder.csv");
        QTest::newRow("folder") << home + "/folder.csv" << "\"folder.csv\" is a folder, not an ordinary file." + nothing
                                << 1;
        // Over 1 GB (sparse: it takes no room on the disk), refused before it is read.
        {
            QFile big(home + "/big.csv");
            QVERIFY(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The file is set to 2^30 + 1 = 1073741825 bytes, one byte over 1 GB.
            QVERIFY(big.resize((qint64(1) << 30) + 1));
        }
        QTest::newRow("over 1 GB")
            << home + "/big.csv"
            << "The file \"big.csv\" is larger than 1 GB, too large for a file of transactions." + nothing << 1;
        // Binary bytes without a line end, longer than any line, then a good line.
        QByteArray binary(300000, Qt::Uninitialized);
        QRandomGenerator random(28);
        for (char& c : binary) {
            do
                c = char(random.bounded(256));
            while (c == '\n' || c == '\r');
        }
        QTest::newRow("binary")
            << writeInput("binary.csv", binary + "\n4111,Rent,20100215,-1.00,x\n")
            << "Imported 1 transaction.\n\nSkipped 1 line:\n1 line longer than 65536 characters (line 1)" << 2;
        // More digits than an amount holds exactly: it would be stored as
        // 100000000000000000.00.
        QTest::newRow("amount with too many digits")
            << writeInput("long amount.csv", "4111,Rent,20100215,99999999999999999.99,x\n"
                                             "4111,Rent,20100216,-9999999999999.99,y\n")
            << "Imported 1 transaction.\n\nSkipped 1 line:\n1 line whose amount has more digits than an amount can "
               "hold (line 1)"
            << 2;
    }
    // Every row runs under a watchdog on x.csv, but only the pipe row has a reader for it to
    // release.
    void sourcesThatAreNoStatementAreRefusedOrTheirBadLinesSkipped()
    {
        QFETCH(QString, source);
        QFETCH(QString, message);
        QFETCH(int, rows);
        SummaryWindow* m = openLedger();
        const QByteArray before = readData(LedgerFiles::transFile(kLedger));
        TestSeam::seam().openAnswers.enqueue(source);
        m->showImport();
        {
            // The watchdog only lives across the click. Its destructor joins the thread before the
            // checks that follow.
            PipeWatchdog watchdog(TestEnv::home() + "/x.csv");
            QTest::mouseClick(CustomImportWindow::instance()->PushButton1, Qt::LeftButton);
            QVERIFY2(!watchdog.fired(), "the import waited on a pipe");
        }
        QVERIFY(!CustomImportWindow::exists());
        QCOMPARE(TestSeam::seam().messages, QStringList{message});
        QCOMPARE(m->transBox->rowCount(), rows);
        // One row means nothing was imported, so the transactions file must still match byte for
        // byte. Otherwise the one good line was appended after the old transaction.
        if (rows == 1) {
            QCOMPARE(readData(LedgerFiles::transFile(kLedger)), before);
        } else {
            QCOMPARE(m->transBox->cell(1, Trans::Account), QStringLiteral("Rent"));
            QVERIFY(readData(LedgerFiles::transFile(kLedger)).count('\n') == 2);
        }
    }

    void unreadableFileIsReported()
    {
        SummaryWindow* m = openLedger();
        // The path does not exist, so opening it fails and the import is refused with a message.
        TestSeam::seam().openAnswers.enqueue(TestEnv::home() + "/no such file.csv");
        m->showImport();
        QTest::mouseClick(CustomImportWindow::instance()->PushButton1, Qt::LeftButton);
        QCOMPARE(m->transBox->rowCount(), 1);
        QCOMPARE(TestSeam::seam().messages,
                 QStringList{"The file \"no such file.csv\" could not be read. Nothing was imported."});
    }
};

CW_TEST_MAIN(TestCustomImport)
#include "tst_customimport.moc"

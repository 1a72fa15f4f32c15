// A system at its task limit: the worker threads that spread the work of a
// big ledger over the cores fail to start after K of them, for every K from
// none to all of them (tests/faultshim/threadfaultshim.cpp, loaded with
// LD_PRELOAD into a child process). Booking a transaction in a ledger of
// 10,000 rows on the real windows still completes, without a crash, and
// both ledger files hold it; no temporary file is left behind.
#include "editors/transactionwindow.h"
#include "ledger/cells.h"
#include "mainwindow/summarywindow.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/parallel.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <dlfcn.h>

namespace {
// Each child's ledger has this many rows, so after one booking the transaction file must hold
// kRows + 1 lines and Rent must total 10,000 × -1.00 + -12.34 = -10012.34.
constexpr int kRows = 10000;

// The parent checks files here; the child finds the same folder only because its HOME and
// XDG_DATA_HOME point into this home.
QString booksOf(const QString& home)
{
    return home + QStringLiteral("/.local/share/Application Support/Coinwheel/Books");
}

// --- the child: open the ledger and book one transaction -------------------

int book(int argc, char** argv)
{
    // Runs in the child process that the parent starts with --book, so the shim preloaded into it
    // limits only this booking's worker threads.
    QApplication app(argc, argv);
    Dialogs::install(&TestSeam::seam());
    // A fixed clock keeps the booked transaction's date the same in every run.
    Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
    ListboxManager::ProgramDataFolder = Folders::dataFolderPath();
    SummaryWindow* w = SummaryWindow::instance();
    // The list entry carries the same two-space prefix as the files "  HomeAccountData" and "
    // HomeTransData", so selecting it opens them.
    w->LedgerList->addRow(QStringLiteral("  Home"));
    w->LedgerList->setListIndex(0);
    w->showTransactionEditor();
    TransactionWindow* e = TransactionWindow::instance();
    // Exit code 3 means the 10,000 rows did not all load or Rent could not be chosen; the parent
    // then shows the row count from stderr.
    if (w->transBox->rowCount() != kRows || !e->chooseAccount(QStringLiteral("Rent"))) {
        std::fprintf(stderr, "the ledger did not open: %d rows\n", w->transBox->rowCount());
        return 3;
    }
    // The amount -12.34 and the text "Plumber" are what the parent later finds in the ledger
    // files; PushButton1 books the transaction.
    QTest::keyClicks(e->EditField1, QStringLiteral("-12.34"));
    QTest::keyClicks(e->EditField3, QStringLiteral("Plumber"));
    QTest::mouseClick(e->PushButton1, Qt::LeftButton);
    // Any message shown during the booking goes to stderr, so the parent's failure text includes
    // it.
    for (const QString& m : TestSeam::seam().messages)
        std::fprintf(stderr, "message: %s\n", qPrintable(m));
    // The counter is found only if the shim is loaded; without it, -1 is printed and the parent's
    // check refused >= 0 fails.
    const auto refused = reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "cw_threadfault_refused"));
    std::printf("refused %ld\n", refused ? refused() : -1L);
    // Exit code 4 if the editor is still open after booking, 5 if any message appeared, and 0 only
    // when neither happened.
    return TransactionWindow::exists() ? 4 : TestSeam::seam().messages.isEmpty() ? 0 : 5;
}

// --- the parent ------------------------------------------------------------

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // QVERIFY inside a void helper records the failure and returns from this helper only; the
    // caller carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A ledger of 10,000 rent payments of 1.00 each.
void writeLedger(const QString& home)
{
    const QString books = booksOf(home);
    QVERIFY(QDir().mkpath(books));
    // Two accounts, Bank and Rent; Rent is the one the child books into.
    writeFile(books + QStringLiteral("/  HomeAccountData"),
              "@#@Bank@#@Initial Balance@#@1000.00@#@@#@@#@@#@\n"
              "@#@Rent@#@Expense@#@0.00@#@@#@@#@@#@\n");
    QByteArray trans;
    // Each row numbers its description, so the rows differ, and each adds -1.00 to Rent.
    for (int i = 0; i < kRows; ++i)
        trans += "@#@Rent@#@1/2/2024@#@Rent " + QByteArray::number(i)
            + "@#@@#@-1.00@#@0.00@#@-1.00 @#@@#@@#@false@#@Never@#@\n";
    writeFile(books + QStringLiteral("/  HomeTransData"), trans);
}

QStringList linesOf(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty list, so the size comparison fails instead of the test
    // crashing; SkipEmptyParts drops the empty piece after the final newline.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       : QStringList();
}
} // namespace

class TestThreadLimit : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void bookingCompletesWhateverNumberOfWorkerThreadsStarts()
    {
        const QString shim = qEnvironmentVariable("CW_THREADFAULT_SHIM");
        if (shim.isEmpty() || !QFileInfo::exists(shim))
            QSKIP("the thread fault shim is not built (CW_THREADFAULT_SHIM)");
        // For example, Parallel::threads() of 8 gives a pool of 7, and the loop below runs 8
        // children, with 0 to 7 thread starts allowed.
        const int pool = Parallel::threads() - 1; // the worker threads besides the caller
        if (pool < 1)
            QSKIP("one core: the work never leaves the calling thread");
        for (int started = 0; started <= pool; ++started) {
            // Each count gets its own new home, so every child starts from the same unbooked
            // 10,000 rows.
            const QString home = m_dir.filePath(QString::number(started));
            writeLedger(home);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("HOME", home);
            env.insert("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
            env.insert("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
            // Temporary files go into m_dir too, so none are left outside the test's folder.
            env.insert("TMPDIR", m_dir.path());
            env.insert("QT_QPA_PLATFORM", "offscreen");
            env.insert("LD_PRELOAD", shim);
            // ASan's link-order check is turned off because the preloaded shim comes before the
            // ASan runtime in the library order.
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
            // The shim lets this many worker threads start and refuses every start after that.
            env.insert("CW_THREAD_STARTS", QString::number(started));
            QProcess child;
            child.setProcessEnvironment(env);
            // The child is this same test binary; the --book argument makes it run book instead of
            // the test class.
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--book")});
            const QString what = QStringLiteral("%1 of %2 worker threads started: ").arg(started).arg(pool);
            QVERIFY2(child.waitForFinished(120000), qPrintable(what + QStringLiteral("hangs")));
            const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
            QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(what + QStringLiteral("crashed\n") + errors));
            QVERIFY2(child.exitCode() == 0, qPrintable(what + errors));
            // The shim was there, and the limit was met whenever it lies
            // below the pool's size.
            const QByteArray out = child.readAllStandardOutput();
            bool read = false;
            const long refused = out.mid(out.indexOf("refused ") + 8).trimmed().toLong(&read);
            // When started equals the pool, no start needs to be refused; below that, at least one
            // start must have been refused.
            QVERIFY2(read && refused >= 0 && (started == pool || refused > 0), qPrintable(what + QString::fromLatin1(out)));

            const QString books = booksOf(home);
            const QStringList trans = linesOf(books + QStringLiteral("/  HomeTransData"));
            QCOMPARE(trans.size(), kRows + 1);
            QCOMPARE(trans.filter(QStringLiteral("@#@Plumber@#@")).size(), 1);
            const QStringList rent = linesOf(books + QStringLiteral("/  HomeAccountData"))
                                         .filter(QStringLiteral("@#@Rent@#@"))
                                         .value(0)
                                         .split(QStringLiteral("@#@"));
            QCOMPARE(rent.value(Acc::Total).trimmed(), QStringLiteral("-10012.34"));
            // Hidden files are listed too, so any temporary file left by the save would make this
            // comparison fail.
            QCOMPARE(QDir(books).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
                     (QStringList{QStringLiteral("  HomeAccountData"), QStringLiteral("  HomeTransData")}));
        }
    }
};

CW_TEST_MAIN_WITH_CHILD(TestThreadLimit, "--book", 2, book)
#include "tst_threadlimit.moc"

// What the user waits for in the real windows, offscreen, on generated
// ledgers of 10,000 and 100,000 transactions (1,000,000 too when
// COINWHEEL_BENCH_LARGE=1 is set): opening the ledger, deleting a selection of about 3% of the
// transactions, deleting the busiest account with its transactions,
// switching Regular -> Reconcile and back, opening the ledger summary of all
// transactions, importing a file with as many lines as the ledger has
// transactions, closing the main window (which saves), and one booking on
// the busiest account (OK or the GST button) from the main window and from
// that account's per-account window. Each timing includes the events the
// operation leaves behind (layout, painting).
//
//   bench_windows --memory DATA_FOLDER NAME [--summary]
// opens a ledger already on disk (for example one written by
// coinwheel_genledger) in the main window, and the ledger summary with
// --summary, prints the process's peak memory and quits; run it under
// /usr/bin/time -v for the figure of the whole process.
#include "ledgergen.h"

#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "editors/transactionwindow.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/dialogs.h"
#include "reports/customimportwindow.h"
#include "reports/indaccwindow.h"
#include "reports/ledgerwindow.h"
#include "store/listboxmanager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <time.h>

namespace {

// Answers every question with its first button ("Delete") and every open
// dialog with the file set last.
class BenchDialogs : public Dialogs {
public:
    QString fileToOpen;
    void message(const QString&, QWidget*) override {}
    QString ask(const QString&, const QString&, const QStringList& buttons, QWidget*, int) override
    {
        return buttons.value(0);
    }
    void beep() override {}
    QString openFile(const QString&, const QString&, QWidget*) override { return fileToOpen; }
    QString saveFile(const QString&, const QString&, QWidget*) override { return QString(); }
    bool print(QPrinter&, QWidget*) override { return false; }
    bool pageSetup(QPageLayout&, QWidget*) override { return false; }
    bool openUrl(const QUrl&) override { return false; }
    int bringToFront() override { return 0; }
};

BenchDialogs& seam()
{
    static BenchDialogs d;
    return d;
}

QTemporaryDir& home()
{
    static QTemporaryDir d;
    return d;
}

// The generated ledgers: n transactions spread evenly over the accounts,
// or (busy) with a third of them on one expense account.
QString ledgerName(qint64 n, bool busy = false)
{
    return (busy ? QStringLiteral("  BenchBusy") : QStringLiteral("  Bench")) + QString::number(n);
}

QString pristine(const QString& file)
{
    return home().path() + QLatin1Char('/') + file.trimmed() + QStringLiteral(".orig");
}

// The generated ledger of each size, written once; later uses restore its
// files from the copies kept beside the data folder.
void writeLedger(qint64 n, bool busy = false)
{
    static QSet<QString> made;
    const QString dir = ListboxManager::ProgramDataFolder + QLatin1Char('/');
    const QString name = ledgerName(n, busy);
    const QStringList files = {LedgerFiles::accountFile(name), LedgerFiles::transFile(name)};
    if (!made.contains(name)) {
        LedgerGen::Options o;
        o.transactions = n;
        o.busiestPercent = busy ? 30 : 0; // with its fair share, about a third
        if (!LedgerGen::write(ListboxManager::ProgramDataFolder, name, o))
            qFatal("cannot write the benchmark ledger");
        for (const QString& f : files) {
            QFile::remove(pristine(f));
            QFile::copy(dir + f, pristine(f));
        }
        made.insert(name);
        return;
    }
    for (const QString& f : files) {
        QFile::remove(dir + f);
        QFile::copy(pristine(f), dir + f);
    }
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The main window with the ledger of n transactions freshly opened in
// Regular mode, as the user sees it.
SummaryWindow* openLedger(qint64 n, bool busy = false)
{
    SummaryWindow* w = SummaryWindow::instance();
    w->LedgerList->setListIndex(-1);
    settle();
    writeLedger(n, busy);
    w->LedgerList->deleteAllRows();
    w->LedgerList->addRow(ledgerName(n, busy));
    w->LedgerList->setListIndex(0);
    settle();
    return w;
}

double cpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The operation and the events it leaves (a function of its own, so a
// profiler can collect just this: valgrind --toggle-collect='*measured*').
template <typename Op, typename Context>
[[gnu::noinline]] void measured(Op& op, Context& context)
{
    op(context);
    settle();
}

// Runs `setUp` untimed, then times `op` together with the events it leaves.
template <typename SetUp, typename Op>
void timed(benchmark::State& state, SetUp setUp, Op op)
{
    double cpu = 0, allCpu = 0;
    for (auto _ : state) {
        auto context = setUp();
        QElapsedTimer t;
        const double cpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double allStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        t.start();
        measured(op, context);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        cpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        allCpu += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - allStart;
    }
    // The wall time is what the user waits for; it adds the disk syncs of
    // the saves and depends on free cores, since the computation, the
    // saves and the import's reading run on several threads. The processor
    // time of the window thread (cpu_ms) and of all threads (all_cpu_ms)
    // tell what the work costs.
    state.counters["cpu_ms"] = cpu * 1000.0 / double(state.iterations());
    state.counters["all_cpu_ms"] = allCpu * 1000.0 / double(state.iterations());
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peakRSS_MB"] = double(ru.ru_maxrss) / 1024.0;
}

// Choosing the ledger in the list of ledgers: it is read from its files
// and shown.
void BM_OpenLedger(benchmark::State& state)
{
    timed(
        state,
        [&] {
            SummaryWindow* w = SummaryWindow::instance();
            w->LedgerList->setListIndex(-1);
            settle();
            writeLedger(state.range(0));
            w->LedgerList->deleteAllRows();
            w->LedgerList->addRow(ledgerName(state.range(0)));
            settle();
            return w;
        },
        [](SummaryWindow* w) { w->LedgerList->setListIndex(0); });
}

void BM_DeleteSelection(benchmark::State& state)
{
    timed(
        state,
        [&] {
            SummaryWindow* w = openLedger(state.range(0));
            QList<int> rows;
            for (int r = 5; r < w->transBox->rowCount(); r += 33)
                rows.append(r);
            w->transBox->setSelectedRows(rows);
            settle();
            return w;
        },
        [](SummaryWindow* w) { w->deltransbtn_Action(); });
}

// The accounts row of the account with the most transactions.
int busiestAccount(SummaryWindow* w)
{
    QHash<QString, int> count;
    for (int r = 0; r < w->transBox->rowCount(); ++r)
        ++count[w->transBox->cell(r, Trans::Account).toCaseFolded()];
    int busiest = 1;
    for (int i = 1; i < w->accountsBox->rowCount(); ++i) {
        if (count.value(w->accountsBox->cell(i, Acc::Name).toCaseFolded())
            > count.value(w->accountsBox->cell(busiest, Acc::Name).toCaseFolded()))
            busiest = i;
    }
    return busiest;
}

void BM_DeleteBusiestAccount(benchmark::State& state)
{
    timed(
        state,
        [&] {
            SummaryWindow* w = openLedger(state.range(0));
            w->accountsBox->setListIndex(busiestAccount(w));
            settle();
            return w;
        },
        [](SummaryWindow* w) { w->Toolbar11_Action(QStringLiteral("Delete")); });
}

// One booking on the busiest account of a ledger that has a third of its
// transactions on it: the transaction editor's OK, or its GST button
// (second argument 1), in the editor opened from the main window or from
// that account's per-account window, which lists those transactions. No
// repeat falls due with it: the generated ledger's repeating rows lie
// years back, and each booking would book another occurrence of every one
// of them, so their rules are set to Never first.
void BM_Booking(benchmark::State& state, bool fromAccountWindow)
{
    const bool gst = state.range(1) == 1;
    int windowRows = 0;
    timed(
        state,
        [&] {
            if (indAccWindow::exists())
                indAccWindow::instance()->close();
            SummaryWindow* w = openLedger(state.range(0), true);
            ListModel& trans = *w->transBox->list();
            trans.beginBatch();
            for (int r = 0; r < trans.rowCount(); ++r)
                trans.setCell(r, Trans::Repeat, QStringLiteral("Never"));
            trans.endBatch();
            const int account = busiestAccount(w);
            w->accountsBox->setListIndex(account);
            if (fromAccountWindow) {
                w->showAccountTransactions();
                settle();
                windowRows = indAccWindow::instance()->ListBox1->rowCount();
                indAccWindow::instance()->Canvas1_Action();
            } else {
                w->addtransbtn_Action();
            }
            TransactionWindow* editor = TransactionWindow::instance();
            editor->PopupMenu1->setCurrentIndex(account);
            editor->RadioButton2->setChecked(true);
            editor->EditField1->setText(QStringLiteral("123.45"));
            editor->EditField5->setText(QStringLiteral("12.35"));
            editor->EditField3->setText(QStringLiteral("Benchmark booking"));
            settle();
            return editor;
        },
        [gst](TransactionWindow* editor) {
            if (gst)
                editor->Canvas1_Action();
            else
                editor->PushButton1_Action();
        });
    if (fromAccountWindow)
        state.counters["window_rows"] = windowRows;
    if (indAccWindow::exists())
        indAccWindow::instance()->close();
    settle();
}

void BM_ToReconcile(benchmark::State& state)
{
    timed(
        state, [&] { return openLedger(state.range(0)); },
        [](SummaryWindow* w) { w->RadioButton2->click(); });
}

void BM_BackToRegular(benchmark::State& state)
{
    timed(
        state,
        [&] {
            SummaryWindow* w = openLedger(state.range(0));
            w->RadioButton2->click();
            settle();
            return w;
        },
        [](SummaryWindow* w) { w->RadioButton1->click(); });
}

void BM_LedgerSummary(benchmark::State& state)
{
    timed(
        state,
        [&] {
            if (ledgerWindow::exists())
                ledgerWindow::instance()->close();
            return openLedger(state.range(0));
        },
        [](SummaryWindow* w) { w->Toolbar11_Action(QStringLiteral("Ledger")); });
    if (ledgerWindow::exists())
        ledgerWindow::instance()->close();
    settle();
}

// A bank's comma-separated file of n lines: account, date, amount, description.
QString importFile(qint64 n)
{
    const QString path = home().path() + QStringLiteral("/import") + QString::number(n) + QStringLiteral(".csv");
    if (QFile::exists(path))
        return path;
    SummaryWindow* w = openLedger(n);
    QByteArray text = "Account,Date,Amount,Description\n";
    const ListModel& t = *w->transBox->list();
    for (int r = 0; r < t.rowCount(); ++r) {
        const QDate d = QDate(2017, 1, 1).addDays(r % 2900);
        text += ',' + t.cellView(r, Trans::Account).toUtf8() + ',' + d.toString(u"yyyyMMdd").toLatin1() + ','
            + t.cellView(r, Trans::Total).trimmed().toUtf8() + ",\"" + t.cellView(r, Trans::Description).toUtf8()
            + "\"\n";
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write the import file");
    return path;
}

void BM_Import(benchmark::State& state)
{
    seam().fileToOpen = importFile(state.range(0));
    timed(
        state,
        [&] {
            SummaryWindow* w = openLedger(state.range(0));
            CustomImportWindow* sheet = CustomImportWindow::instance();
            sheet->RadioButton2->setChecked(true);
            sheet->EditField1->setText(QStringLiteral("2"));
            sheet->EditField2->setText(QStringLiteral("3"));
            sheet->EditField5->setText(QStringLiteral("4"));
            sheet->EditField3->setText(QStringLiteral("5"));
            settle();
            Q_UNUSED(w);
            return sheet;
        },
        [](CustomImportWindow* sheet) { sheet->PushButton1_Action(); });
}

// Closing ends the program's main window; a fresh one is made for the next round.
void BM_Close(benchmark::State& state)
{
    timed(
        state, [&] { return openLedger(state.range(0)); }, [](SummaryWindow* w) { w->close(); });
}

// 10,000 and 100,000 transactions, and 1,000,000 when asked for.
std::vector<int64_t> transactionCounts()
{
    std::vector<int64_t> counts = {10000, 100000};
    if (qEnvironmentVariableIntValue("COINWHEEL_BENCH_LARGE") == 1)
        counts.push_back(1000000);
    return counts;
}

void rounds(benchmark::internal::Benchmark* b)
{
    // Five rounds each (COINWHEEL_BENCH_ROUNDS=n for another number).
    const int rounds = qEnvironmentVariableIsSet("COINWHEEL_BENCH_ROUNDS")
        ? std::max(1, qEnvironmentVariableIntValue("COINWHEEL_BENCH_ROUNDS"))
        : 5;
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(rounds);
}

void sizes(benchmark::internal::Benchmark* b)
{
    rounds(b);
    for (int64_t n : transactionCounts())
        b->Arg(n);
}

// The sizes, each without and with the GST row.
void bookingSizes(benchmark::internal::Benchmark* b)
{
    rounds(b);
    b->ArgsProduct({transactionCounts(), {0, 1}});
}

BENCHMARK(BM_OpenLedger)->Apply(sizes);
BENCHMARK(BM_DeleteSelection)->Apply(sizes);
BENCHMARK(BM_DeleteBusiestAccount)->Apply(sizes);
BENCHMARK(BM_ToReconcile)->Apply(sizes);
BENCHMARK(BM_BackToRegular)->Apply(sizes);
BENCHMARK(BM_LedgerSummary)->Apply(sizes);
BENCHMARK(BM_Import)->Apply(sizes);
BENCHMARK(BM_Close)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Booking, MainWindow, false)->Apply(bookingSizes);
BENCHMARK_CAPTURE(BM_Booking, AccountWindow, true)->Apply(bookingSizes);

// --memory: open a ledger on disk (and the summary), report, quit.
int memoryRun(const QString& folder, const QString& name, bool summary)
{
    ListboxManager::ProgramDataFolder = folder;
    SummaryWindow* w = SummaryWindow::instance();
    w->LedgerList->deleteAllRows();
    w->LedgerList->addRow(LedgerFiles::withPrefix(name));
    w->LedgerList->setListIndex(0);
    settle();
    if (summary) {
        w->Toolbar11_Action(QStringLiteral("Ledger"));
        settle();
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%d transactions%s: peak RSS %.1f MB\n", w->transBox->rowCount(),
                summary ? " with the ledger summary" : "", double(ru.ru_maxrss) / 1024.0);
    // Leave without closing the window: closing would save the ledger.
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    // A private home, so nothing of the user's is read or written.
    const QByteArray root = home().path().toLocal8Bit();
    qputenv("HOME", root);
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::install(&seam());
    const QString data = home().path() + QStringLiteral("/data/Application Support/Coinwheel/Books");
    QDir().mkpath(data);
    ListboxManager::ProgramDataFolder = data;

    if (argc >= 4 && QByteArray(argv[1]) == "--memory")
        return memoryRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         argc >= 5 && QByteArray(argv[4]) == "--summary");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Benchmarks of a big ledger: opening (both row files and the reconciled
// marks), the balance computation in Regular and Reconcile mode, saving,
// reformatting every amount, the whole round of open + Regular
// computation + save, sorting by date, the ledger summary, the CSV export
// and the import. Sizes 1,000 to 100,000 transactions over 30
// accounts; 1,000,000 too when COINWHEEL_BENCH_LARGE=1 is set. Also opening a
// file whose one line runs to many megabytes.
#include "ledgergen.h"

#include "ledger/balances.h"
#include "ledger/cells.h"
#include "ledger/csvexport.h"
#include "ledger/ledgerfiles.h"
#include "ledger/ledgersummary.h"
#include "ledger/textimport.h"
#include "platform/dates.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <sys/resource.h>

namespace {

const QString kLedger = QStringLiteral("  Bench");

// One data folder holding one generated ledger per size, made on first use.
QString folderFor(qint64 n)
{
    static std::map<qint64, std::unique_ptr<QTemporaryDir>> dirs;
    auto& d = dirs[n];
    if (!d) {
        d = std::make_unique<QTemporaryDir>();
        LedgerGen::Options o;
        o.transactions = n;
        if (!LedgerGen::write(d->path(), kLedger, o))
            qFatal("cannot write the benchmark ledger");
    }
    return d->path();
}

struct Ledger {
    ListModel accounts{Acc::kColumns};
    ListModel trans{Trans::kColumns};
    Ledger() { trans.setCheckboxColumn(Trans::Account); }
    void open()
    {
        accounts.deleteAllRows();
        trans.deleteAllRows();
        ListboxManager::loadListBox(accounts, LedgerFiles::accountFile(kLedger));
        ListboxManager::loadListBox(trans, LedgerFiles::transFile(kLedger));
        Balances::doCheckboxes(trans);
    }
};

void counters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peakRSS_MB"] = double(ru.ru_maxrss) / 1024.0;
}

void BM_Open(benchmark::State& state)
{
    ListboxManager::ProgramDataFolder = folderFor(state.range(0));
    Ledger l;
    for (auto _ : state) {
        l.open();
        benchmark::DoNotOptimize(l.trans.rowCount());
    }
    counters(state);
}

// Each computation starts from the lists as the previous one left them
// (display spaces appended), as in the program.
void compute(benchmark::State& state, bool reconcile)
{
    ListboxManager::ProgramDataFolder = folderFor(state.range(0));
    Ledger l;
    l.open();
    Balances::Totals totals;
    for (auto _ : state) {
        state.PauseTiming();
        Balances::addSpaces(l.accounts, l.trans);
        state.ResumeTiming();
        Balances::compute(l.accounts, l.trans, reconcile, totals);
    }
    counters(state);
}
void BM_ComputeRegular(benchmark::State& state) { compute(state, false); }
void BM_ComputeReconcile(benchmark::State& state) { compute(state, true); }

void BM_FormatAllAmounts(benchmark::State& state)
{
    ListboxManager::ProgramDataFolder = folderFor(state.range(0));
    Ledger l;
    l.open();
    Balances::Totals totals;
    for (auto _ : state) {
        state.PauseTiming();
        Balances::addSpaces(l.accounts, l.trans);
        state.ResumeTiming();
        Balances::formatAllAmounts(l.accounts, l.trans, totals);
    }
    counters(state);
}

void BM_Save(benchmark::State& state)
{
    ListboxManager::ProgramDataFolder = folderFor(state.range(0));
    Ledger l;
    l.open();
    for (auto _ : state) {
        ListboxManager::saveListBox(l.accounts, LedgerFiles::accountFile(kLedger));
        ListboxManager::saveListBox(l.trans, LedgerFiles::transFile(kLedger));
    }
    counters(state);
}

// What the user waits for: open a ledger, compute in Regular mode, save.
void BM_OpenComputeSave(benchmark::State& state)
{
    ListboxManager::ProgramDataFolder = folderFor(state.range(0));
    Ledger l;
    Balances::Totals totals;
    for (auto _ : state) {
        l.open();
        Balances::calcAndSave(l.accounts, l.trans, false, kLedger, totals);
    }
    counters(state);
}

// The Date heading: the rows ordered by their date key's number, each
// press the other way.
void BM_SortByDate(benchmark::State& state)
{
    ListboxManager::ProgramDataFolder = folderFor(state.range(0));
    Ledger l;
    l.open();
    Balances::Totals totals;
    Balances::compute(l.accounts, l.trans, false, totals); // writes the date keys
    bool ascending = true;
    for (auto _ : state) {
        l.trans.sortByCellNumber(Trans::DateKey, ascending ? Qt::AscendingOrder : Qt::DescendingOrder, Dates::keyValue);
        ascending = !ascending;
    }
    counters(state);
}

// The ledger summary of every account, for all transactions and for one year.
void BM_SummaryAll(benchmark::State& state)
{
    ListboxManager::ProgramDataFolder = folderFor(state.range(0));
    Ledger l;
    l.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(LedgerSummary::build(l.accounts, l.trans, LedgerSummary::View{}));
    counters(state);
}
void BM_SummaryYear(benchmark::State& state)
{
    ListboxManager::ProgramDataFolder = folderFor(state.range(0));
    Ledger l;
    l.open();
    LedgerSummary::View view;
    view.byYear = true;
    view.year = QStringLiteral("2020");
    for (auto _ : state)
        benchmark::DoNotOptimize(LedgerSummary::build(l.accounts, l.trans, view));
    counters(state);
}

void BM_ExportCsv(benchmark::State& state)
{
    ListboxManager::ProgramDataFolder = folderFor(state.range(0));
    Ledger l;
    l.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(CsvExport::build(l.trans));
    counters(state);
}

// Importing a bank's comma-separated file of N lines (compact dates).
void BM_ImportCsv(benchmark::State& state)
{
    ListboxManager::ProgramDataFolder = folderFor(state.range(0));
    Ledger l;
    l.open();
    QString text = QStringLiteral("Account,Date,Amount,Description\n");
    for (int r = 0; r < l.trans.rowCount(); ++r) {
        const QDate d = QDate(2017, 1, 1).addDays(r % 2900);
        text += QLatin1Char(',') + l.trans.cellView(r, Trans::Account) + QLatin1Char(',')
            + d.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char(',') + l.trans.cellView(r, Trans::Total)
            + QStringLiteral(",\"") + l.trans.cellView(r, Trans::Description) + QStringLiteral("\"\n");
    }
    TextImport::Settings settings; // account in field 2, date 3, amount 4, description 5
    for (auto _ : state) {
        state.PauseTiming();
        ListModel target(Trans::kColumns);
        state.ResumeTiming();
        benchmark::DoNotOptimize(TextImport::importInto(target, l.accounts, text, settings));
    }
    counters(state);
}

// Opening a transactions file whose one row holds a description of
// range(0) MB: the time per byte must not grow with the length of the line.
void BM_OpenLongLine(benchmark::State& state)
{
    const qsizetype bytes = qsizetype(state.range(0)) << 20;
    QTemporaryDir dir;
    ListboxManager::ProgramDataFolder = dir.path();
    {
        ListModel trans(Trans::kColumns);
        trans.addRowCells({"", "Food", "1/2/2024", QString(bytes, QLatin1Char('x')), "", "-5.00", "0.00", "-5.00",
                           "", "", "false", "Never"});
        if (!ListboxManager::saveListBox(trans, LedgerFiles::transFile(kLedger)))
            qFatal("cannot write the benchmark ledger");
    }
    for (auto _ : state) {
        ListModel trans(Trans::kColumns);
        ListboxManager::loadListBox(trans, LedgerFiles::transFile(kLedger));
        benchmark::DoNotOptimize(trans.rowCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000);
    if (qEnvironmentVariableIntValue("COINWHEEL_BENCH_LARGE") == 1)
        b->Arg(1000000);
}

BENCHMARK(BM_Open)->Apply(sizes);
BENCHMARK(BM_ComputeRegular)->Apply(sizes);
BENCHMARK(BM_ComputeReconcile)->Apply(sizes);
BENCHMARK(BM_FormatAllAmounts)->Apply(sizes);
BENCHMARK(BM_Save)->Apply(sizes);
BENCHMARK(BM_OpenComputeSave)->Apply(sizes);
BENCHMARK(BM_SortByDate)->Apply(sizes);
BENCHMARK(BM_SummaryAll)->Apply(sizes);
BENCHMARK(BM_SummaryYear)->Apply(sizes);
BENCHMARK(BM_ExportCsv)->Apply(sizes);
BENCHMARK(BM_ImportCsv)->Apply(sizes);
BENCHMARK(BM_OpenLongLine)->Unit(benchmark::kMillisecond)->Arg(8)->Arg(32)->Arg(128);

} // namespace

BENCHMARK_MAIN();

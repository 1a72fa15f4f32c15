#pragma once
// Realistic ledgers of any size, for benchmarks, side-by-side runs and
// tests: about thirty accounts (the base account, revenue and expense
// accounts), transactions dated over several years, about half of them
// reconciled, adjustments on some rows, memos and repeat rules here and
// there. Each is a ledger a user could make with the program's editors:
// account names differ in any letter case, and every text is stored as
// typed. The same size and seed always give the same ledger.
#include <QString>
#include <QtGlobal>

class ListModel;

namespace LedgerGen {

struct Options {
    qint64 transactions = 1000;
    int accounts = 30; // the base account included
    quint32 seed = 1;
    // When above 0, about that share of the transactions (in percent)
    // besides their fair share go to one expense account, the ledger's
    // busiest; 0 spreads them evenly (and leaves the ledger as without it).
    int busiestPercent = 0;
};

// Fills the two (empty) lists with a ledger as the program leaves it after
// a balance computation in Regular mode.
void fill(ListModel& accounts, ListModel& trans, const Options& options);

// Writes the ledger's two row files into `dataFolder` (which must exist)
// under `ledgerName` (the two-space prefix is added when missing) and
// lists it in BookList. Returns false when a file could not be written.
bool write(const QString& dataFolder, const QString& ledgerName, const Options& options);

} // namespace LedgerGen

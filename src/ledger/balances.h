#pragma once
// The balance computation of the open ledger, window-free.
#include "ledger/ledgerfiles.h"

#include <QString>

class ListModel;

namespace Balances {

struct Totals {
    QString taxText = QStringLiteral("00.00"); // hidden label taxText
    QString balText = QStringLiteral("00.00"); // hidden label balText
};

// Steps of the computation up to (not including) saving: converts old type
// texts, computes every account's transaction total and balance and the
// base account's row (Reconcile counts checked rows only), the ledger
// totals, reformats every amount and writes the date keys.
// One pass over the transactions whatever the number of accounts.
// Does nothing when the accounts list is empty.
void compute(ListModel& accounts, ListModel& trans, bool reconcile, Totals& totals);

// The computation of a ledger just read from its files: computes it in
// Regular mode (every transaction counts) and tells whether the accounts
// file held what the computation gives: every cell it writes (each
// account's total and balance, the base account's, a converted type text,
// an amount's standard form) compared as the file holds it. False when the
// stored totals are stale (a save cut short between the two files, the
// reconciled-only totals of Reconcile mode, an older version's file): the
// accounts file then needs saving. The lists hold the computed cells either
// way, without the display spaces.
bool computeOpened(ListModel& accounts, ListModel& trans, Totals& totals);

// Rewrites every amount cell of both lists (and the two totals texts) in
// its standard form; removes the display space.
void formatAllAmounts(ListModel& accounts, ListModel& trans, Totals& totals);

// Appends the display space to transactions cell 7 and accounts cell 5.
void addSpaces(ListModel& accounts, ListModel& trans);

// Switches on the checkbox of every row whose cell 10 is "true".
void doCheckboxes(ListModel& trans);

// The whole computation as the main window runs it for an open ledger:
// compute, save both files (the transactions first; the accounts only once
// they are saved), append the display spaces. Returns false when a file
// could not be saved. Does nothing (and returns true) when the
// accounts list is empty or the ledger name is empty. A ledger just made
// is listed in BookList by the save (LedgerFiles::saveLedger).
// `saved`, when given, gets where the lists stand (LedgerFiles::saveLedger).
bool calcAndSave(ListModel& accounts, ListModel& trans, bool reconcile, const QString& ledgerName,
                 Totals& totals, const LedgerFiles::NewListing& listing = {}, TextFile::Outcome* saved = nullptr);

} // namespace Balances

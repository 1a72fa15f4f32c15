#pragma once
// The balance computation of the open ledger, window-free.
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
// accounts list is empty or the ledger name is empty.
bool calcAndSave(ListModel& accounts, ListModel& trans, bool reconcile, const QString& ledgerName,
                 Totals& totals);

} // namespace Balances

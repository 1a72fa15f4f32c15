#pragma once
// The per-account list, window-free: the rows of one account copied from
// the transactions list, each tagged in cell 8 with the index of the
// transaction row it copies, and the date range that narrows them.
#include <QDate>
#include <QString>

class ListModel;

namespace IndAccount {

// Appends a row for every transaction of `account` (names compare without
// regard to case), in list order, then rewrites the amount cells of every
// row of the list (amount and total by sign, adjustment unsigned, the total
// followed by one space). Rows already in the list stay.
void load(ListModel& list, const ListModel& trans, const QString& account);

// Rewrites cells 5, 6 and 7 of every row in their display form.
void formatAmounts(ListModel& list);

// Brings a list of the account's rows that load made (none taken away by
// a range) up to date after a booking changed the transactions list:
// transaction row `changed` rewritten (-1 for none) and the rows from
// `firstAdded` on appended. The changed row's copy is rewritten, removed
// when the transaction now names another account, or put in its place in
// transactions order when it became the account's; every appended row of
// the account is appended. Only those rows of the transactions list are
// read, so the list ends as a fresh load would make it.
void bookingMade(ListModel& list, const ListModel& trans, const QString& account, int changed, int firstAdded);

struct RangeResult {
    bool removedAny = false;
    double sum = 0; // of cell 7 over the rows that remain
};

// Keeps the rows dated from `from` to `to`, both days included, and the
// rows whose date does not read as a date; removes the others from the
// list only. With `from` later than `to` every dated row goes.
RangeResult applyRange(ListModel& list, const QDate& from, const QDate& to);

// The sum after Apply: cents in fixed notation, without trailing zeros
// ("150", "12.5", "1234567.89"), never an exponent.
QString sumText(double sum);

// The transaction row that a per-account row names in cell 8, or -1 when
// the cell holds no index or names no row of the transactions list.
int transIndex(const ListModel& list, int row, const ListModel& trans);

// The first row that names transaction row `transRow` in cell 8, or -1.
int rowNaming(const ListModel& list, int transRow);

// Removes the transaction that per-account row `row` names from both lists
// and lowers every cell 8 above it. Returns false (and changes nothing)
// when the row names no transaction.
bool deleteRow(ListModel& list, ListModel& trans, int row);

} // namespace IndAccount

#pragma once
// Window-free rules of the account editor: which names are taken, how an
// account's type and row picture are written, and carrying a new account
// name into the transactions.
#include <QString>
#include <QStringView>

class ListModel;

namespace AccountEdit {

// The row whose name (cell 1) equals `name` without regard to case, not
// counting `ownRow` (the account being edited, -1 for a new account);
// -1 when no other account has that name.
int otherAccountNamed(const ListModel& accounts, QStringView name, int ownRow = -1);

// Why a typed account name cannot be used, or empty text when it can: it
// must be stored as typed (ListboxManager::isStorable), and (when
// `testDuplicates`) no other account may have it in any letter case.
QString nameProblem(const ListModel& accounts, const QString& name, int ownRow = -1, bool testDuplicates = true);

// Why typed account notes cannot be used, or empty text when they can:
// they must be stored as typed.
QString notesProblem(const QString& notes);

// Why a typed opening amount cannot be used, or empty text when it can:
// empty text or a plain number, stored as typed.
QString amountProblem(const QString& amount);

// The type text an account row gets: "Initial Balance" in the base-account
// look, otherwise "Revenue" or "Expense".
QString typeText(bool baseAccountLook, bool revenue);

// The picture of a new account row: the base account's when it is the
// only row, otherwise by its type.
QString rowPicture(int rowCountWithNewRow, QStringView type);

// Every transaction row whose account (cell 1) equals `oldName` without
// regard to case gets `newName`; nothing else of the row changes. Returns
// the number of rows rewritten.
int renameInTransactions(ListModel& trans, const QString& oldName, const QString& newName);

// The whole-number part (fraction dropped, sign kept) of a cell's leading
// number.
int wholeNumber(QStringView text);

} // namespace AccountEdit

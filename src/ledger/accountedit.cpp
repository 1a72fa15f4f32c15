/*
 * Checks what a user typed for an account (name, notes, opening amount) and returns a message, or
 * empty text when it may be used. It also writes an account's type text and row picture, renames
 * an account in every transaction, and reads a cell's whole number. Names are compared without
 * regard to case.
 */
#include "ledger/accountedit.h"

#include "ledger/cells.h"
#include "platform/amounts.h"
#include "platform/listmodel.h"
#include "platform/textcase.h"
#include "store/listboxmanager.h"

#include <cmath>
#include <limits>

namespace AccountEdit {

int otherAccountNamed(const ListModel& accounts, QStringView name, int ownRow)
{
    // Scans every row; skipping ownRow lets an account keep its own name without counting as a
    // duplicate.
    for (int r = 0; r < accounts.rowCount(); ++r) {
        if (r != ownRow && ci::equals(accounts.cellView(r, Acc::Name), name))
            return r;
    }
    return -1;
}

QString nameProblem(const ListModel& accounts, const QString& name, int ownRow, bool testDuplicates)
{
    // The storability check comes first, so the duplicate search only runs on a name that could be
    // stored.
    if (const QString p = ListboxManager::typedProblem(name, QStringLiteral("An account name"),
                                                       QStringLiteral("Please enter a different name."));
        !p.isEmpty())
        return p;
    if (testDuplicates && otherAccountNamed(accounts, name, ownRow) >= 0)
        return QStringLiteral("That account name is already in use. Please enter a different name.");
    return QString();
}

QString notesProblem(const QString& notes)
{
    return ListboxManager::typedProblem(notes, QStringLiteral("The notes"), QStringLiteral("Please change them."));
}

QString amountProblem(const QString& amount)
{
    // Empty or all-space text is accepted, so the opening amount may be left blank.
    if (amount.trimmed().isEmpty())
        return QString();
    // Stored as typed: a line end after the number is refused with it.
    if (!Amounts::isPlainNumber(amount) || !ListboxManager::isStorable(amount))
        return QStringLiteral("Please enter the amount as a plain number, for example 1250.00 or -75.50.");
    // A number that Amounts::holdsExactly rejects gets the too-large message rather than the
    // plain-number one.
    if (!Amounts::holdsExactly(Amounts::leadingNumber(amount)))
        return Amounts::tooLargeMessage(u"amount");
    return QString();
}

QString typeText(bool baseAccountLook, bool revenue)
{
    if (baseAccountLook)
        return QStringLiteral("Initial Balance");
    return revenue ? QStringLiteral("Revenue") : QStringLiteral("Expense");
}

QString rowPicture(int rowCountWithNewRow, QStringView type)
{
    // Fewer than two rows means the new row is the only one, so it gets the base account's picture
    // whatever its type.
    if (rowCountWithNewRow < 2)
        return QStringLiteral("CWIcon242");
    return ci::equals(type, u"Revenue") ? QStringLiteral("accountPlus9") : QStringLiteral("accountMinus9");
}

int renameInTransactions(ListModel& trans, const QString& oldName, const QString& newName)
{
    int n = 0;
    // The batch wraps the whole loop, so all renamed cells are applied as one edit.
    trans.beginBatch();
    for (int r = 0; r < trans.rowCount(); ++r) {
        if (ci::equals(trans.cellView(r, Trans::Account), oldName)) {
            trans.setCell(r, Trans::Account, newName);
            ++n;
        }
    }
    trans.endBatch();
    return n;
}

int wholeNumber(QStringView text)
{
    // trunc drops the fraction toward zero, so "-3.7" gives -3. NaN or infinity gives 0, and 5e9
    // is clamped to the int maximum.
    const double v = std::trunc(Amounts::leadingNumber(text));
    if (!std::isfinite(v))
        return 0;
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

} // namespace AccountEdit

/*
 * Builds the cell texts a booked transaction is stored with and checks typed values before
 * anything is booked. amountCell gives the signed amount, and signedTotal adds the adjustment in
 * that amount's direction. amountForEditing works signedTotal backwards to find what the editor
 * starts with. problem runs its checks in a fixed order, so the message shown is for the first
 * value that fails.
 */
#include "ledger/booking.h"

#include "platform/amounts.h"
#include "store/listboxmanager.h"

#include <cmath>

namespace Booking {

QString amountCell(QStringView typed, bool deposit)
{
    // The text is trimmed first so that a leading space does not hide a typed sign. As a
    // withdrawal, "12.50" and "+12.50" both become "-12.50", and "-12.50" stays as typed.
    const QStringView t = typed.trimmed();
    if (deposit || t.startsWith(QLatin1Char('-')))
        return t.toString();
    if (t.startsWith(QLatin1Char('+')))
        return QLatin1Char('-') + t.mid(1).toString();
    return QLatin1Char('-') + t.toString();
}

QString signedTotal(QStringView amountCell, QStringView adjustment)
{
    const double a = Amounts::leadingNumber(amountCell);
    const double t = Amounts::leadingNumber(adjustment);
    // Only the amount's sign picks the direction. With an adjustment of 1.5, an amount of -10
    // gives -11.5 and an amount of 10 gives 11.5, before formatting.
    return Amounts::formatShort(a < 0 ? a - t : a + t);
}

EditedAmount amountForEditing(QStringView amountCell, QStringView adjustment, QStringView totalCell)
{
    const QStringView amount = amountCell.trimmed();
    const double total = Amounts::leadingNumber(totalCell);
    // The stored amount is kept only when recomputing the total from it and the adjustment matches
    // the stored total in the same format. A non-number amount, or one that disagrees with its
    // total, falls through to the total.
    if (Amounts::isPlainNumber(amount) && signedTotal(amount, adjustment) == Amounts::formatShort(total)) {
        const bool negative = amount.startsWith(QLatin1Char('-')) || Amounts::leadingNumber(amount) < 0;
        return {(amount.startsWith(QLatin1Char('-')) ? amount.mid(1) : amount).toString(), !negative};
    }
    // Example: a total of -23 with adjustment 3 gives amount 20 and Withdrawal. Booking that again
    // makes "-20", and signedTotal gives -23.
    return {Amounts::formatUnsigned(std::abs(total) - Amounts::leadingNumber(adjustment)), total >= 0};
}

QString gstTotal(QStringView adjustment)
{
    return Amounts::formatShort(Amounts::leadingNumber(adjustment));
}

QString deleteQuestion(qsizetype count)
{
    if (count > 1)
        return QStringLiteral("Are you sure you want to delete the %1 selected transactions?").arg(count);
    return QStringLiteral("Are you sure you want to delete the selected transaction(s)?");
}

QString problem(QStringView amount, QStringView adjustment, std::initializer_list<TypedText> texts)
{
    if (!Amounts::isPlainNumber(amount))
        return QStringLiteral("The amount must be a number, such as 125.50 (no thousands separators).");
    // An adjustment of only spaces counts as empty and passes this check.
    if (!adjustment.trimmed().isEmpty() && !Amounts::isPlainNumber(adjustment))
        return QStringLiteral("The adjustment must be a number, such as 7.50 (no thousands separators), or left empty.");
    // The size checks come after the plain-number checks, so leadingNumber reads a real number
    // here.
    if (!Amounts::holdsExactly(Amounts::leadingNumber(amount)))
        return Amounts::tooLargeMessage(u"amount");
    if (!Amounts::holdsExactly(Amounts::leadingNumber(adjustment)))
        return Amounts::tooLargeMessage(u"adjustment");
    // Texts are checked in the order given, and only the first problem found is returned.
    for (const TypedText& t : texts) {
        if (const QString p = ListboxManager::typedProblem(t.text, t.what); !p.isEmpty())
            return p;
    }
    return QString();
}

} // namespace Booking

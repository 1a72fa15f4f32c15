/*
 * Supplies the heading texts of the accounts and transactions lists.
 */
#include "ledger/cells.h"

QStringList Acc::headings()
{
    // Six headings, for cells 0-5 only, to match the six widths of Acc::kWidths; the notes cell
    // gets none.
    return {QStringLiteral("Account #"), QStringLiteral("Account Name"), QStringLiteral("Type"),
            QStringLiteral("Opening"), QStringLiteral("Transactions"), QStringLiteral("Balance ")};
}

QStringList Trans::headings()
{
    // Eight headings, for cells 0-7, to match Trans::kWidths; the cells from the date key on have
    // no heading.
    return {QStringLiteral("Account #"), QStringLiteral("Account Name"), QStringLiteral("Date"),
            QStringLiteral("Description"), QStringLiteral("Inv #"), QStringLiteral("Amount"),
            QStringLiteral("Tax"), QStringLiteral("Transaction ")};
}

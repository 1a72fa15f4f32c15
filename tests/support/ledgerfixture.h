#pragma once
// Helpers for window tests that set a ledger up on disk and read lists back.
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/listview.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"

#include <QString>
#include <QStringList>
#include <QTest>

// The main window with an empty ledger list, nothing selected.
inline SummaryWindow* mainWindowWithoutLedgers()
{
    SummaryWindow* m = SummaryWindow::instance();
    m->LedgerList->setListIndex(-1);
    m->LedgerList->deleteAllRows();
    return m;
}

// Appends a transaction row: its total is its amount too; no adjustment,
// not reconciled, never repeated.
inline void addTransaction(ListModel& t, const QString& account, const QString& date, const QString& description,
                           const QString& invoice, const QString& total, const QString& memo = QString())
{
    t.addRowCells({"", account, date, description, invoice, total, "", total, "", memo, "false", "Never"});
}

// Resizes the main window so that its content area has the size `s`.
inline void resizeContent(SummaryWindow* w, QSize s)
{
    const QSize extra = w->size() - w->content()->size();
    w->resize(s + extra);
    QTRY_COMPARE(w->content()->size(), s);
}

// Saves the ledger's accounts and transactions, adds it to the main window's
// ledger list, selects the list's first row and works out the balances.
inline void loadLedger(SummaryWindow* m, const QString& ledger, const ListModel& accounts, const ListModel& transactions)
{
    ListboxManager::saveListBox(accounts, LedgerFiles::accountFile(ledger));
    ListboxManager::saveListBox(transactions, LedgerFiles::transFile(ledger));
    m->LedgerList->addRow(ledger);
    m->LedgerList->setListIndex(0);
    m->calcAll();
}

// Saves a small ledger (Bank, Rent and one rent payment) and lists it in
// the main window, not selected.
inline bool listSmallLedger(SummaryWindow* m, const QString& ledger)
{
    ListModel a(Acc::kColumns), t(Trans::kColumns);
    a.addRowCells({"999", "Bank", "Initial Balance", "100.00", "", "", ""});
    a.addRowCells({"999", "Rent", "Expense", "0.00", "", "", ""});
    addTransaction(t, "Rent", "1/2/2024", "June", "", "-5.00");
    if (!ListboxManager::saveListBox(a, LedgerFiles::accountFile(ledger))
        || !ListboxManager::saveListBox(t, LedgerFiles::transFile(ledger)))
        return false;
    m->LedgerList->addRow(ledger);
    return true;
}

// The cells of one column, top to bottom.
inline QStringList column(const ListView* l, int c)
{
    QStringList out;
    for (int r = 0; r < l->rowCount(); ++r)
        out.append(l->cell(r, c));
    return out;
}

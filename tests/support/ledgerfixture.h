#pragma once
// Helpers for window tests that set a ledger up on disk and read lists back.
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/listview.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"

#include <QString>
#include <QStringList>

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

// The cells of one column, top to bottom.
inline QStringList column(const ListView* l, int c)
{
    QStringList out;
    for (int r = 0; r < l->rowCount(); ++r)
        out.append(l->cell(r, c));
    return out;
}

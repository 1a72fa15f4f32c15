#pragma once
// Every window of the program, opened in turn over a small ledger the way
// the user opens it, for checks that must hold in all of them.
#include "app/aboutwindow.h"
#include "app/app.h"
#include "app/prefswindow.h"
#include "app/splashwindow.h"
#include "app/versioncheck.h"
#include "charts/chartingwindow.h"
#include "editors/accountwindow.h"
#include "editors/newbookwindow.h"
#include "editors/transactionwindow.h"
#include "editors/transferwindow.h"
#include "mainwindow/summarywindow.h"
#include "reports/customimportwindow.h"
#include "reports/indaccwindow.h"
#include "reports/ledgerwindow.h"
#include "ledgerfixture.h"

#include <QCoreApplication>
#include <QTest>
#include <functional>

namespace EveryWindow {

// Bank (base), Salary (revenue) and Rent (expense, below zero, so drawn
// red), with a few transactions each; a second ledger stays unselected.
inline SummaryWindow* openLedger()
{
    SummaryWindow* m = SummaryWindow::instance();
    m->LedgerList->setListIndex(-1);
    m->LedgerList->deleteAllRows();
    ListModel a(7), t(12);
    a.addRowCells({"999", "Bank", "Base Account", "1000", "", "", ""});
    a.addRowCells({"999", "Salary", "Revenue", "100", "", "", ""});
    a.addRowCells({"999", "Rent", "Expense", "50", "", "", ""});
    const auto tr = [&](const QString& acct, const QString& date, const QString& desc, const QString& total) {
        t.addRowCells({"", acct, date, desc, "", total, "", total, "", "", "false", "Never"});
    };
    tr("Salary", "1/31/2024", "Salary January", "2500");
    tr("Rent", "2/1/2024", "Rent February", "-900");
    tr("Salary", "2/29/2024", "Salary February", "2500");
    tr("Rent", "3/1/2024", "Rent March", "-4200");
    tr("Salary", "3/28/2024", "Salary March", "2500");
    loadLedger(m, QStringLiteral("  Household"), a, t);
    m->LedgerList->addRow(QStringLiteral("  Savings")); // a ledger row not selected
    m->show();
    return m;
}

// Calls `visit` with each window shown, then closes it. The main window
// comes first and stays open behind the others, with a ledger, an account
// (Salary) and a transaction selected.
inline void visit(const std::function<void(const QString& name, QWidget* window)>& check)
{
    SummaryWindow* m = openLedger();
    m->accountsBox->setListIndex(1);
    m->transBox->setListIndex(1);
    QCoreApplication::processEvents();
    check(QStringLiteral("main window"), m);

    const auto shown = [&](const QString& name, QWidget* w) {
        if (!w)
            return;
        w->show();
        QCoreApplication::processEvents();
        check(name, w);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };

    m->showTransactionEditor();
    shown(QStringLiteral("transaction editor"), TransactionWindow::instance());
    m->editAccount();
    shown(QStringLiteral("account editor"), AccountWindow::current());
    m->showNewLedgerSheet();
    shown(QStringLiteral("new-ledger sheet"), newBookWindow::instance());

    m->showTransferWindow();
    transferWindow* transfer = transferWindow::instance();
    QTRY_VERIFY(transfer->ListBox1->rowCount() > 0 && transfer->ListBox2->rowCount() > 0);
    transfer->ListBox1->setListIndex(1);
    shown(QStringLiteral("transfer window"), transfer);

    m->showLedgerSummary();
    ledgerWindow* summary = ledgerWindow::instance();
    summary->ledgerbox->setListIndex(1);
    shown(QStringLiteral("ledger summary"), summary);

    m->showAccountTransactions();
    indAccWindow* account = indAccWindow::instance();
    account->ListBox1->setListIndex(1);
    shown(QStringLiteral("account transactions"), account);

    m->showCharts();
    shown(QStringLiteral("charts"), chartingWindow::instance());
    m->showImport();
    shown(QStringLiteral("import sheet"), CustomImportWindow::instance());
    shown(QStringLiteral("preferences"), PrefsWindow::instance());
    shown(QStringLiteral("about"), aboutWindow::instance());
    App::setWebBase(QUrl(QStringLiteral("http://127.0.0.1:9")));
    shown(QStringLiteral("splash"), SplashWindow::instance());
    newVersionWindow* offer = newVersionWindow::instance();
    offer->StaticText1->setText(VersionCheck::offerText(QStringLiteral("Coinwheel")));
    shown(QStringLiteral("new version"), offer);
}

} // namespace EveryWindow

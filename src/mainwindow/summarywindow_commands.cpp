// The toolbar's commands, the notes pane, the File menu and the window's
// own events (activation, menu enabling).
#include "mainwindow/summarywindow.h"
#include "platform/gui/screenfit.h"

#include "app/globals.h"
#include "app/menubar1.h"
#include "editors/transactionwindow.h"
#include "widgets/toolbar1.h"
#include "ledger/cells.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/locklayout.h"
#include "platform/gui/pagesetuptext.h"
#include "platform/textcase.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

namespace {
const QString kNoLedger = QStringLiteral("No ledger selected.");
} // namespace

// --- toolbar -------------------------------------------------------------------

void SummaryWindow::Toolbar11_Action(const QString& itemName)
{
    const auto is = [&](const char16_t* name) { return ci::equals(itemName, QStringView(name)); };
    if (is(u"Add")) {
        if (!ledgerSelected())
            return MsgBox(kNoLedger, this);
        showAccountEditorForNew();
    } else if (is(u"Delete")) {
        const int row = accountsBox->listIndex();
        if (row < 0)
            return MsgBox(QStringLiteral("No account selected."), this);
        if (row == 0)
            return MsgBox(QStringLiteral("The Base Account cannot be deleted."), this);
        const QString answer = Dialogs::get().ask(
            QStringLiteral("Are you sure you want to delete the account and all of its transactions?"),
            QStringLiteral("This action cannot be undone."), {QStringLiteral("Delete"), QStringLiteral("Cancel")},
            nullptr, 0); // Delete is the action button, and so the default
        if (answer != QLatin1String("Delete"))
            return;
        const QString name = accountsBox->cell(row, Acc::Name);
        std::vector<int> rows;
        for (int r = 0; r < transBox->rowCount(); ++r) {
            if (ci::equals(transBox->list()->cellView(r, Trans::Account), name))
                rows.push_back(r);
        }
        transBox->removeRows(rows);
        accountsBox->removeRow(row);
        // calcAll saves both lists whenever a ledger is open (the base
        // account always stays), so the accounts file is written once.
        calcAll();
    } else if (is(u"Edit")) {
        editAccount();
    } else if (is(u"Transfer")) {
        showTransferWindow();
    } else if (is(u"Transactions")) {
        if (accountsBox->listIndex() < 1)
            return MsgBox(QStringLiteral("No account selected"), this);
        showAccountTransactions();
    } else if (is(u"Ledger")) {
        if (!ledgerSelected())
            return MsgBox(kNoLedger, this);
        showLedgerSummary();
    } else if (is(u"Print")) {
        if (!ledgerSelected())
            return MsgBox(kNoLedger, this);
    } else if (is(u"Graphs")) {
        if (!ledgerSelected())
            return MsgBox(kNoLedger, this);
        showCharts();
    } else if (is(u"Notes")) {
        if (!ledgerSelected())
            MsgBox(QStringLiteral("No ledger selected"), this);
        else
            toggleNotes();
        update();
    }
}

void SummaryWindow::Toolbar11_DropDownMenuAction(const QString& entry)
{
    if (!ledgerSelected())
        return MsgBox(kNoLedger, this);
    if (ci::equals(entry, u"Print/Save Accounts"))
        printRequest = QStringLiteral("accounts");
    else if (ci::equals(entry, u"Print/Save Transactions"))
        printRequest = QStringLiteral("transactions");
    else if (ci::equals(entry, u"Print/Save Both"))
        printRequest = QStringLiteral("all");
    printAll();
}

void SummaryWindow::toggleNotes()
{
    // The window stays on the screen it is on: the one it lies on most
    // before it grows.
    const QRect area = ScreenFit::screenAreaOf(this);
    if (!notesOpen) {
        const int before = contentHeight();
        setContentHeight(before + 150);
        LockLayout::setGeometry(Canvas11, Canvas11->geometry().adjusted(0, 0, 0, -133));
        notesOpen = true;
        const int top = Canvas11->y() + Canvas11->height() + 20;
        notesfld->move(notesfld->x(), top);
        StaticText12->move(StaticText12->x(), top - 20);
        Canvas12->move(Canvas12->x(), top - 20);
        notesfld->setVisible(true);
        // Wholly on the screen, frame, menu bar and toolbar included: moved
        // up first, then, where the screen is too short, shorter. The notes
        // field keeps its place above the bottom edge; the room it needs
        // then comes from the transactions list.
        ScreenFit::keepOn(this, area);
        m_notesGrowth = std::max(0, contentHeight() - before);
        getNotes();
    } else {
        closeNotesPane();
        ScreenFit::keepOn(this, area);
    }
}

void SummaryWindow::closeNotesPane()
{
    // Back to the height before the pane opened, as far as it grew then.
    setContentHeight(contentHeight() - m_notesGrowth);
    m_notesGrowth = 150;
    notesOpen = false;
    LockLayout::setGeometry(Canvas11, Canvas11->geometry().adjusted(0, 0, 0, 133));
    if (contentHeight() < kMinHeight)
        setContentHeight(kMinHeight);
    const int bottom = Canvas11->y() + Canvas11->height();
    StaticText12->move(StaticText12->x(), bottom);
    Canvas12->move(Canvas12->x(), bottom);
    notesfld->setVisible(false);
}

// --- File menu -------------------------------------------------------------------

void SummaryWindow::_FilePrint_Action()
{
    printRequest = QStringLiteral("all");
    printAll();
}

void SummaryWindow::_FileNewAccount_Action()
{
    // Without an open ledger the account would be written under no ledger name.
    if (!ledgerSelected())
        return MsgBox(kNoLedger, this);
    showAccountEditorForNew();
}

void SummaryWindow::_FileNewTransaction_Action()
{
    if (!ledgerSelected())
        return MsgBox(kNoLedger, this);
    // Sets nothing on the editor: it books for itself, as its opening left it.
    TransactionWindow::instance(this)->show();
}

void SummaryWindow::_FilePageSetup_Action()
{
    QPageLayout layout = PageSetupText::layoutFor(Globals::ps);
    if (Dialogs::get().pageSetup(layout, this))
        Globals::ps = PageSetupText::write(layout);
}

void SummaryWindow::_FileExportData_Action()
{
    exportData();
}

void SummaryWindow::_FileImportData_Action()
{
    showImport();
}

QAction* SummaryWindow::menuItem(const QString& name) const
{
    return MenuBar1::instance().action(name);
}

void SummaryWindow::Toolbar11_Open()
{
    auto* menu = new QMenu(QStringLiteral("Print"), this);
    menu->addAction(QStringLiteral("Print/Save Accounts"));
    menu->addAction(QStringLiteral("Print/Save Transactions"));
    menu->addAction(QStringLiteral("Print/Save Both"));
    Toolbar11->setDropDownMenu(Toolbar11->Print, menu);
}

void SummaryWindow::AddMenuHandlers()
{
    const QList<std::pair<QString, void (SummaryWindow::*)()>> handlers = {
        {QStringLiteral("FilePrint"), &SummaryWindow::_FilePrint_Action},
        {QStringLiteral("FileNewAccount"), &SummaryWindow::_FileNewAccount_Action},
        {QStringLiteral("FileNewTransaction"), &SummaryWindow::_FileNewTransaction_Action},
        {QStringLiteral("FilePageSetup"), &SummaryWindow::_FilePageSetup_Action},
        {QStringLiteral("FileExportData"), &SummaryWindow::_FileExportData_Action},
        {QStringLiteral("FileImportData"), &SummaryWindow::_FileImportData_Action},
    };
    MenuBar1& bar = MenuBar1::instance();
    for (const auto& [name, handler] : handlers) {
        const auto h = handler;
        bar.addWindowHandler(this, name, [this, h] {
            (this->*h)();
            return true;
        });
    }
    bar.setEnabler(this, [this] { Event_EnableMenuItems(); });
}

void SummaryWindow::Event_EnableMenuItems()
{
    for (const char* name : {"FilePrint", "FileNewAccount", "FileNewTransaction"}) {
        if (QAction* a = menuItem(QString::fromLatin1(name)))
            a->setEnabled(true);
    }
    for (const char* name : {"FileImportData", "FileExportData"}) {
        if (QAction* a = menuItem(QString::fromLatin1(name)))
            a->setEnabled(ledgerSelected());
    }
}

void SummaryWindow::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange) {
        redrawShadows();
    }
    QMainWindow::changeEvent(e);
}

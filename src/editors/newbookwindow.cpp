#include "editors/newbookwindow.h"

#include "ledger/ledgerfiles.h"
#include "store/listboxmanager.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/screenfit.h"
#include "platform/gui/textfit.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<newBookWindow> newBookWindow::s_instance;

newBookWindow* newBookWindow::instance()
{
    if (!s_instance) {
        s_instance = new newBookWindow(SummaryWindow::instance());
        s_instance->show();
    }
    return s_instance;
}

newBookWindow* newBookWindow::current()
{
    return s_instance;
}

newBookWindow::newBookWindow(QWidget* parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("New Ledger"));
    setFixedSize(300, 102);
    ScreenFit::placeOnFirstShow(this);

    StaticText1 = new QLabel(QStringLiteral("New Ledger Name:"), this);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setGeometry(19, 8, 198, 20);
    EditField1 = new QLineEdit(this);
    EditField1->setGeometry(20, 32, 260, 22);
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setGeometry(180, 62, 80, 20);
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(true);
    PushButton1->setEnabled(false);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setGeometry(88, 62, 80, 20);
    PushButton2->setAutoDefault(false);

    setTabOrder(EditField1, PushButton1);
    setTabOrder(PushButton1, PushButton2);

    connect(EditField1, &QLineEdit::textChanged, this, &newBookWindow::EditField1_TextChange);
    connect(PushButton1, &QPushButton::clicked, this, &newBookWindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &newBookWindow::PushButton2_Action);
    TextFit::fitAll(this);
    EditField1->setFocus();
}

void newBookWindow::EditField1_TextChange()
{
    PushButton1->setEnabled(!EditField1->text().isEmpty());
}

void newBookWindow::PushButton1_Action()
{
    if (EditField1->text().isEmpty())
        return; // OK is disabled then
    SummaryWindow* sw = SummaryWindow::instance();
    if (!sw->bookListWritable()) {
        reject();
        return;
    }
    const QString row = QStringLiteral("  ") + EditField1->text();

    // The name becomes the prefix of the ledger's file names: it must make
    // valid file names and be no other ledger's name in any letter case.
    QStringList existing;
    for (int r = 0; r < sw->LedgerList->rowCount(); ++r)
        existing.append(sw->LedgerList->cell(r, 0));
    const QString problem = LedgerFiles::ledgerNameProblem(row, existing);
    if (!problem.isEmpty()) {
        MsgBox(problem, this);
        EditField1->setFocus();
        return;
    }

    // The ledger open until now is saved before its lists are emptied; one
    // whose change could not be saved stays open, and the sheet with it.
    if (!sw->leaveForAnother(this))
        return;
    sw->LedgerList->addRow(row);
    sw->LedgerList->setRowPicture(sw->LedgerList->lastIndex(), QStringLiteral("Book_Icon32"));
    // BookList lists the new ledger with its first save (its base account),
    // in the same step as its files: a kill before then leaves no ledger
    // that opens empty. Leaving it or quitting lists it as it is.
    QStringList names;
    for (int r = 0; r < sw->LedgerList->rowCount(); ++r)
        names.append(sw->LedgerList->cell(r, 0));
    sw->listOnFirstSave(row, names);
    sw->accountsBox->deleteAllRows();
    sw->transBox->deleteAllRows();
    // Selecting the row opens the (empty) new ledger through the list's
    // change handling.
    sw->LedgerList->setListIndex(sw->LedgerList->lastIndex());
    sw->makeNewAccount();
    accept();
}

void newBookWindow::PushButton2_Action()
{
    reject();
}

void newBookWindow::done(int r)
{
    if (s_instance == this)
        s_instance = nullptr;
    QDialog::done(r);
}

void newBookWindow::closeEvent(QCloseEvent* e)
{
    if (s_instance == this)
        s_instance = nullptr;
    QDialog::closeEvent(e);
}

#include "mainwindow/summarywindow.h"

#include "app/app.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "ledger/repeats.h"
#include "platform/clock.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

QPointer<SummaryWindow> SummaryWindow::s_instance;

SummaryWindow* SummaryWindow::instance()
{
    if (!s_instance) {
        s_instance = new SummaryWindow();
        s_instance->show();
        if (App* app = App::instance())
            app->appOpening = false;
    }
    return s_instance;
}

bool SummaryWindow::exists()
{
    return !s_instance.isNull();
}

SummaryWindow::SummaryWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Coinwheel"));
    resize(800, 600);
    CreateControls();
    LedgerList_Open();
}

SummaryWindow::~SummaryWindow() = default;

void SummaryWindow::CreateControls()
{
    auto* central = new QWidget(this);
    auto* split = new QSplitter(Qt::Horizontal, central);

    LedgerList = new ListView(1, split);
    LedgerList->setHeading(0, QStringLiteral("Ledgers"));
    LedgerList->setColumnWidths(QStringLiteral("100%"));
    LedgerList->setEditableColumn(0);

    auto* right = new QWidget(split);
    auto* rv = new QVBoxLayout(right);
    accountsBox = new ListView(Acc::kColumns, right);
    accountsBox->list()->setHeadings(Acc::headings());
    accountsBox->setColumnWidths(Acc::kWidths);

    auto* modes = new QHBoxLayout();
    RadioButton1 = new QRadioButton(QStringLiteral("Regular"), right);
    RadioButton2 = new QRadioButton(QStringLiteral("Reconcile"), right);
    RadioButton1->setChecked(true);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    EditField1 = new QLineEdit(right);
    modes->addWidget(EditField1);

    transBox = new ListView(Trans::kColumns, right);
    transBox->list()->setHeadings(Trans::headings());
    transBox->setColumnWidths(Trans::kWidths);
    transBox->setCheckboxColumn(Trans::Account);
    transBox->setMultipleSelection(true);

    notesfld = new QPlainTextEdit(right);
    notesfld->setVisible(false);
    taxText = new QLabel(QStringLiteral("00.00"), right);
    balText = new QLabel(QStringLiteral("00.00"), right);
    taxText->setTextFormat(Qt::PlainText);
    balText->setTextFormat(Qt::PlainText);
    taxText->setVisible(false);
    balText->setVisible(false);

    rv->addWidget(accountsBox);
    rv->addLayout(modes);
    rv->addWidget(transBox);
    rv->addWidget(notesfld);

    auto* h = new QHBoxLayout(central);
    h->addWidget(split);
    setCentralWidget(central);

    connect(LedgerList, &ListView::change, this, &SummaryWindow::LedgerList_Change);
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            calcAll();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            calcAll();
    });
}

void SummaryWindow::calcAll()
{
    if (LedgerList->listIndex() < 0)
        return;
    Balances::Totals totals{taxText->text(), balText->text()};
    Balances::calcAndSave(*accountsBox->list(), *transBox->list(), !RadioButton1->isChecked(), theLedger, totals);
    taxText->setText(totals.taxText);
    balText->setText(totals.balText);
}

void SummaryWindow::formatAllAmounts()
{
    Balances::Totals totals{taxText->text(), balText->text()};
    Balances::formatAllAmounts(*accountsBox->list(), *transBox->list(), totals);
    taxText->setText(totals.taxText);
    balText->setText(totals.balText);
}

void SummaryWindow::addSpaces()
{
    Balances::addSpaces(*accountsBox->list(), *transBox->list());
}

void SummaryWindow::doCheckboxes()
{
    Balances::doCheckboxes(*transBox->list());
}

void SummaryWindow::openABook(const QString&)
{
    const int sel = LedgerList->listIndex();
    if (sel < 0)
        return;
    const QString name = LedgerList->cell(sel, 0);
    accountsBox->deleteAllRows();
    transBox->deleteAllRows();
    ListboxManager::loadListBox(*accountsBox->list(), LedgerFiles::accountFile(name));
    ListboxManager::loadListBox(*transBox->list(), LedgerFiles::transFile(name));
}

void SummaryWindow::saveBooks()
{
    QStringList names;
    for (int r = 0; r < LedgerList->rowCount(); ++r)
        names.append(LedgerList->cell(r, 0));
    LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, names);
}

void SummaryWindow::removeFiles(const QString& ledger)
{
    LedgerFiles::removeFiles(ListboxManager::ProgramDataFolder, ledger);
}

void SummaryWindow::CheckRepeats()
{
    Repeats::checkRepeats(*transBox->list(), Clock::now());
}

void SummaryWindow::saveLists()
{
    if (theLedger.isEmpty() || !ledgerSelected())
        return;
    ListboxManager::saveListBox(*transBox->list(), LedgerFiles::transFile(theLedger));
    ListboxManager::saveListBox(*accountsBox->list(), LedgerFiles::accountFile(theLedger));
}

void SummaryWindow::LedgerList_Open()
{
    for (const QString& name : LedgerFiles::readBookList(ListboxManager::ProgramDataFolder)) {
        LedgerList->addRow(name);
        LedgerList->setRowPicture(LedgerList->lastIndex(), QStringLiteral("Book_Icon32"));
    }
}

void SummaryWindow::LedgerList_Change()
{
    if (!RadioButton1->isChecked())
        RadioButton1->setChecked(true);
    if (!theLedger.isEmpty()) {
        oldLedger = theLedger;
        if (transBox->rowCount() > 0)
            ListboxManager::saveListBox(*transBox->list(), LedgerFiles::transFile(theLedger));
        if (accountsBox->rowCount() > 0)
            ListboxManager::saveListBox(*accountsBox->list(), LedgerFiles::accountFile(theLedger));
    }
    const int sel = LedgerList->listIndex();
    if (sel >= 0) {
        openABook(LedgerList->cell(sel, 0));
        theLedger = LedgerList->cell(sel, 0);
        if (notesOpen)
            getNotes();
        doCheckboxes();
    } else {
        calcAll();
        if (notesOpen) {
            theLedger.clear();
            notesOpen = false;
            notesfld->setVisible(false);
        }
        accountsBox->deleteAllRows();
        transBox->deleteAllRows();
    }
    for (ListView* l : {accountsBox, transBox}) {
        if (l->rowCount() > 0) {
            l->scrollToTop();
            l->setListIndex(-1);
        }
    }
    CheckRepeats();
}

void SummaryWindow::closeEvent(QCloseEvent* e)
{
    if (m_closing) {
        e->accept();
        return;
    }
    m_closing = true;
    if (!RadioButton1->isChecked())
        RadioButton1->setChecked(true); // recomputes in Regular mode and saves
    if (ledgerSelected())
        saveLists();
    if (notesOpen)
        saveNotes();
    saveWindowData();
    e->accept();
    QCoreApplication::quit();
}

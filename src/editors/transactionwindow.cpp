/*
 * Builds the transaction sheet, fills it from a list row for editing or leaves it blank for a new
 * entry, and writes it into the main window's transactions list. instance() keeps one sheet in
 * s_instance, which done and closeEvent clear, and calls Event_Open right after construction to
 * fill the account menu from the main window's accounts. OK and the GST button both pass okAllowed
 * and then call book. book runs editAddTransaction and, for GST, doGST inside one
 * SummaryWindow::OneSave scope, and afterwards tells the per-account window what was booked.
 * editAddTransaction picks its target row from editingOn and whichWindow, so a caller sets those
 * (fillFromRow sets editingOn) before OK is pressed.
 */
#include "editors/transactionwindow.h"

#include "platform/gui/labels.h"
#include "app/globals.h"
#include "ledger/booking.h"
#include "ledger/cells.h"
#include "ledger/indacc.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/amounts.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/listview.h"
#include "platform/gui/screenfit.h"
#include "platform/gui/textfit.h"
#include "platform/listmodel.h"
#include "platform/textcase.h"
#include "reports/indaccwindow.h"
#include "widgets/pictures.h"
#include "store/listboxmanager.h"

#include <QApplication>
#include <cmath>

QPointer<TransactionWindow> TransactionWindow::s_instance;

// The parent is chosen in order: the given opener, then the active window, then the main window if
// it exists. With none of them, the sheet has no parent. Event_Open runs before show, so the menu
// is already filled when the sheet appears.
TransactionWindow* TransactionWindow::instance(QWidget* opener, bool show)
{
    if (!s_instance) {
        QWidget* parent = opener;
        if (!parent)
            parent = QApplication::activeWindow();
        if (!parent && SummaryWindow::exists())
            parent = SummaryWindow::instance();
        s_instance = new TransactionWindow(parent);
        s_instance->Event_Open();
        if (show)
            s_instance->show();
    }
    return s_instance;
}

bool TransactionWindow::exists()
{
    return !s_instance.isNull();
}

TransactionWindow::TransactionWindow(QWidget* parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Transaction"));
    // A window-modal dialog without a parent would block no window, so a parentless sheet blocks
    // the whole application instead.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(520, 305);
    ScreenFit::placeOnFirstShow(this);
    setSizeGripEnabled(false);
    CreateControls();
    Labels::letClicksThrough(this); // "optional" lies over the adjustment field's edge
}

namespace {
// Plain-text label at a fixed place; the given horizontal alignment is always combined with
// vertical centring.
QLabel* label(QWidget* parent, const QString& text, const QRect& r, Qt::Alignment align = Qt::AlignLeft)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setGeometry(r);
    return l;
}

// Line edit at a fixed place; right-aligned when `right` is true, as the amount and adjustment
// fields are.
QLineEdit* field(QWidget* parent, const QRect& r, bool right = false)
{
    auto* f = new QLineEdit(parent);
    f->setGeometry(r);
    if (right)
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return f;
}
} // namespace

void TransactionWindow::CreateControls()
{
    // Item 0 is only a placeholder, so Event_Open's account items start at index 1.
    PopupMenu1 = new PopupMenu(this);
    PopupMenu1->setGeometry(130, 28, 218, 22);
    PopupMenu1->addItem(QStringLiteral("Select account"));
    StaticText1 = label(this, QStringLiteral("Account Name:"), {26, 29, 100, 20});
    CalendarControl1 = new CalendarControl(this);
    // Where its text needs more than its slot, the calendar grows into the
    // room left of the description, invoice and memo fields and below the
    // amount, keeping 4 pixels from them and from the sheet's edges.
    CalendarControl1->placeIn({28, 119, 135, 143}, QRect(QPoint(4, 108), QPoint(169, 300)));
    StaticText3 = label(this, QStringLiteral("Amount:"), {26, 61, 59, 20});
    EditField1 = field(this, {46, 82, 131, 22}, true);
    EditField5 = field(this, {203, 82, 91, 22}, true);
    EditField3 = field(this, {174, 137, 326, 22});
    EditField4 = field(this, {174, 184, 140, 22});
    StaticText5 = label(this, QStringLiteral("Description:"), {174, 115, 187, 20});
    StaticText6 = label(this, QStringLiteral("Invoice Number:"), {174, 162, 187, 20});
    RadioButton1 = new QRadioButton(QStringLiteral("Deposit"), this);
    RadioButton1->setGeometry(304, 73, 85, 20);
    RadioButton2 = new QRadioButton(QStringLiteral("Withdrawal"), this);
    RadioButton2->setGeometry(304, 93, 101, 20);
    // A fresh sheet starts as a withdrawal.
    RadioButton2->setChecked(true);
    StaticText7 = label(this, QStringLiteral("$"), {26, 84, 16, 20}, Qt::AlignRight);
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setGeometry(404, 265, 80, 24);
    PushButton1->setEnabled(false);
    // As the default button, OK is what Return presses while it is enabled.
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setGeometry(306, 265, 80, 24);
    PushButton2->setAutoDefault(false);
    StaticText8 = label(this, QStringLiteral("$"), {182, 83, 16, 20}, Qt::AlignRight);
    StaticText4 = label(this, QStringLiteral("Adjustment:"), {191, 61, 79, 20});
    Canvas1 = new AutoButton(this);
    Canvas1->setBackdrop(Pictures::get(QStringLiteral("CWIcon64")));
    Canvas1->setGeometry(417, 25, 67, 68);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    StaticText9 = label(this, QStringLiteral("Memo:"), {174, 209, 187, 20});
    EditField6 = field(this, {174, 231, 326, 22});
    StaticText10 = label(this, QStringLiteral("optional"), {228, 100, 62, 20}); // wide enough for Linux fonts
    QFont small = StaticText10->font();
    small.setPointSize(9);
    StaticText10->setFont(small);
    StaticText61 = label(this, QStringLiteral("Repeat Transaction:"), {326, 162, 152, 20});
    PopupMenu2 = new PopupMenu(this);
    PopupMenu2->setGeometry(326, 184, 174, 22);
    PopupMenu2->addItems({QStringLiteral("Never"), QStringLiteral("Monthly"), QStringLiteral("Annually")});

    // Keyboard order: account, calendar, amount, adjustment, description,
    // invoice, the radio buttons, OK, Cancel, memo, repeat.
    QWidget* order[] = {PopupMenu1, CalendarControl1, EditField1, EditField5, EditField3, EditField4,
                        RadioButton1, RadioButton2, PushButton1, PushButton2, EditField6, PopupMenu2};
    // Chains each widget to the next: the 12 entries give 11 setTabOrder calls.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, &TransactionWindow::PopupMenu1_Change);
    connect(EditField1, &QLineEdit::textChanged, this, &TransactionWindow::EditField1_TextChange);
    // toggled fires for both buttons on every switch; only the button turned on runs its action,
    // so each switch runs one action.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1_Action();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton2_Action();
    });
    connect(PushButton1, &QPushButton::clicked, this, &TransactionWindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &TransactionWindow::PushButton2_Action);
    connect(Canvas1, &AutoButton::Action, this, &TransactionWindow::Canvas1_Action);
    TextFit::fitAll(this);
    TextFit::shareOneSize({RadioButton1, RadioButton2});
}

void TransactionWindow::Event_Open()
{
    // By default the booking is made for the sheet itself, which forPerAccountWindow treats as
    // neither the main window nor a per-account window; callers overwrite it.
    whichWindow = this;
    if (!SummaryWindow::exists())
        return;
    const ListView* accounts = SummaryWindow::instance()->accountsBox;
    // Row 0 of the accounts list is skipped, so menu item i names accounts row i, which
    // PopupMenu1_Change stores in accountboxrow.
    for (int i = 1; i < accounts->rowCount(); ++i)
        PopupMenu1->addItem(accounts->cell(i, Acc::Name));
}

// --- handlers ----------------------------------------------------------------

bool TransactionWindow::okAllowed() const
{
    // Index 0 (the placeholder) and -1 (no choice) both refuse.
    return PopupMenu1->currentIndex() >= 1 && !EditField1->text().isEmpty();
}

// Any real account records its accounts row and picks Deposit for a "revenue" type (any case) and
// Withdrawal otherwise, including when no main window exists. OK is only enabled here; its
// disabling for an empty amount is left to EditField1_TextChange.
void TransactionWindow::PopupMenu1_Change()
{
    const int item = PopupMenu1->currentIndex();
    if (item < 1) {
        PushButton1->setEnabled(false);
        return;
    }
    accountboxrow = item;
    if (!EditField1->text().isEmpty())
        PushButton1->setEnabled(true);
    QString type;
    if (SummaryWindow::exists())
        type = SummaryWindow::instance()->accountsBox->cell(accountboxrow, Acc::Type);
    if (ci::equals(type, u"revenue"))
        RadioButton1->setChecked(true);
    else
        RadioButton2->setChecked(true);
}

void TransactionWindow::EditField1_TextChange()
{
    PushButton1->setEnabled(okAllowed());
    amountChanged = true;
}

void TransactionWindow::RadioButton1_Action()
{
    // Deposit drops one leading minus: "-12.50" becomes "12.50". Withdrawal leaves the text as it
    // is.
    const QString t = EditField1->text();
    if (t.startsWith(QLatin1Char('-')))
        EditField1->setText(t.mid(1));
}

void TransactionWindow::RadioButton2_Action()
{
}

void TransactionWindow::PushButton1_Action()
{
    // OK stays disabled without an account and an amount; Return on a
    // disabled default button does nothing either.
    if (!okAllowed())
        return;
    // The sheet closes only when booking succeeds; otherwise it stays open behind the message
    // editAddTransaction showed.
    if (book(false))
        done(QDialog::Accepted);
}

void TransactionWindow::PushButton2_Action()
{
    done(QDialog::Rejected);
}

void TransactionWindow::Canvas1_Action()
{
    // Books only what OK could book, and only a withdrawal with an adjustment.
    if (!okAllowed() || EditField5->text().trimmed().isEmpty() || !RadioButton2->isChecked())
        return;
    // With true, the GST row is booked after the transaction itself.
    if (book(true))
        done(QDialog::Accepted);
}

void TransactionWindow::done(int r)
{
    // Closed is gone: the next reference builds a fresh sheet.
    if (s_instance == this)
        s_instance.clear();
    // s_instance is cleared first, so a caller that pressed OK sees exists() turn false at once;
    // the object itself is deleted later by the event loop.
    QDialog::done(r);
    deleteLater();
}

void TransactionWindow::closeEvent(QCloseEvent* e)
{
    if (s_instance == this)
        s_instance.clear();
    QDialog::closeEvent(e);
}

bool TransactionWindow::chooseAccount(const QString& name)
{
    // Searches from index 0, placeholder included, with a case-insensitive compare; the first
    // match wins.
    for (int i = 0; i < PopupMenu1->count(); ++i) {
        if (ci::equals(PopupMenu1->itemText(i), name)) {
            PopupMenu1->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void TransactionWindow::fillFromRow(const ListModel& list, int row)
{
    // With editingOn set, booking overwrites an existing row instead of appending one.
    editingOn = true;
    chooseAccount(list.cell(row, Trans::Account));
    // The sign decides Deposit or Withdrawal; the amount field gets the
    // amount without its sign and the adjustment its own field, so that OK
    // writes the same total (also for a row whose amount is only its total).
    const QString adjustment = list.cell(row, Trans::Adjustment).trimmed();
    const Booking::EditedAmount amount = Booking::amountForEditing(
        list.cellView(row, Trans::Amount), adjustment, list.cellView(row, Trans::Total));
    if (amount.deposit)
        RadioButton1->setChecked(true);
    else
        RadioButton2->setChecked(true);
    EditField1->setText(amount.amount);
    EditField5->setText(adjustment);
    const double total = Amounts::leadingNumber(list.cellView(row, Trans::Total));
    // Truncates toward zero and clamps to qint32: a total of "-1234.56" gives -1234, and 1e12
    // gives 2147483647.
    currentAmount = qint32(std::clamp(std::trunc(total), -2147483648.0, 2147483647.0));
    m_cellFields.fill(EditField3, list.cell(row, Trans::Description));
    m_cellFields.fill(EditField4, list.cell(row, Trans::Invoice));
    m_cellFields.fill(EditField6, list.cell(row, Trans::Memo));
    const auto date = Dates::parse(list.cellView(row, Trans::Date));
    // A date cell that does not parse falls back to today.
    CalendarControl1->setSelectedDate(date ? *date : Clock::today());
    const QStringView rule = list.cellView(row, Trans::Repeat);
    // Any rule other than monthly or annually (any case), empty included, selects "Never".
    if (ci::equals(rule, u"monthly"))
        PopupMenu2->setCurrentIndex(1);
    else if (ci::equals(rule, u"annually"))
        PopupMenu2->setCurrentIndex(2);
    else
        PopupMenu2->setCurrentIndex(0);
}

// --- booking -------------------------------------------------------------------

QString TransactionWindow::inputProblem() const
{
    // An empty result means the typed amount, adjustment and the three labelled text fields can be
    // booked.
    return Booking::problem(EditField1->text(), EditField5->text(),
                            {{QStringLiteral("The description"), m_cellFields.text(EditField3)},
                             {QStringLiteral("The invoice number"), m_cellFields.text(EditField4)},
                             {QStringLiteral("The memo"), m_cellFields.text(EditField6)}});
}

indAccWindow* TransactionWindow::perAccountWindow() const
{
    // nullptr when the front per-account pointer is null or points at another kind of window.
    return qobject_cast<indAccWindow*>(Globals::gfrontIndAccWindow.data());
}

bool TransactionWindow::forPerAccountWindow() const
{
    // True only when whichWindow is set, is not this sheet (the Event_Open default) and is not the
    // main window.
    return whichWindow && whichWindow != this
        && !(SummaryWindow::exists() && whichWindow == SummaryWindow::instance());
}

void TransactionWindow::selectAccountRow()
{
    ListView* accounts = SummaryWindow::instance()->accountsBox;
    // A row out of range, for example after the accounts list shrank, leaves the selection as it
    // is.
    if (accountboxrow >= 0 && accountboxrow < accounts->rowCount())
        accounts->setListIndex(accountboxrow);
}

bool TransactionWindow::book(bool withGst)
{
    SummaryWindow* main = SummaryWindow::instance();
    // Rows at this index or later are the ones this booking appended: the new row, repeat copies
    // and the GST row.
    const int rowsBefore = main->transBox->rowCount();
    {
        // The row, its repeats and its GST row are computed as they come
        // and the ledger is saved once, at the end.
        SummaryWindow::OneSave once(main);
        if (!editAddTransaction())
            return false;
        if (withGst)
            doGST();
    }
    // The opener's list follows what the booking left in the transactions
    // list: a row edited onto another account leaves it; the new row, the
    // copies of a repeat that fell due and the GST row join it when they
    // are its account's.
    if (forPerAccountWindow()) {
        if (indAccWindow* perAccount = perAccountWindow())
            perAccount->bookingMade(editingOn ? m_bookedRow : -1, rowsBefore);
    }
    return true;
}

bool TransactionWindow::editAddTransaction()
{
    if (const QString problem = inputProblem(); !problem.isEmpty()) {
        MsgBox(problem, this);
        return false;
    }
    SummaryWindow* main = SummaryWindow::instance();
    ListModel& trans = *main->transBox->list();
    indAccWindow* perAccount = forPerAccountWindow() ? perAccountWindow() : nullptr;

    // The row to write.
    int target = -1;
    // A new transaction is appended as an empty row and written in place.
    if (!editingOn) {
        trans.addRow(QString());
        target = trans.lastIndex();
    } else if (perAccount && whichWindow == Globals::gfrontIndAccWindow) {
        const ListView* list = perAccount->ListBox1;
        const int sel = list->listIndex();
        if (sel < 0) {
            MsgBox(QStringLiteral("No transaction selected."), this);
            return false;
        }
        // Cell 8 names the transaction; one that names no row is refused.
        target = IndAccount::transIndex(*list->list(), sel, trans);
        if (target < 0) {
            MsgBox(QStringLiteral("The selected transaction is no longer in the ledger."), this);
            return false;
        }
    } else {
        // Otherwise the row being edited is the main window's selected transaction.
        target = main->transBox->listIndex();
        if (target < 0) {
            MsgBox(QStringLiteral("No transaction selected."), this);
            return false;
        }
    }

    const QString account = PopupMenu1->currentText();
    const QString date = Dates::shortDate(CalendarControl1->SelectedDate());
    const QString description = m_cellFields.text(EditField3);
    const QString invoice = m_cellFields.text(EditField4);
    // The Deposit choice decides the amount cell's sign; the total is then derived from that
    // signed amount and the adjustment.
    const QString amount = Booking::amountCell(EditField1->text(), RadioButton1->isChecked());
    const QString adjustment = EditField5->text().trimmed();
    const QString memo = m_cellFields.text(EditField6);
    const QString repeat = PopupMenu2->currentText();
    const QString total = Booking::signedTotal(amount, adjustment);

    // Nine cells are overwritten; any other cell of an edited row keeps its text.
    trans.setCell(target, Trans::Account, account);
    trans.setCell(target, Trans::Date, date);
    trans.setCell(target, Trans::Description, description);
    trans.setCell(target, Trans::Invoice, invoice);
    trans.setCell(target, Trans::Amount, amount);
    trans.setCell(target, Trans::Adjustment, adjustment);
    trans.setCell(target, Trans::Memo, memo);
    trans.setCell(target, Trans::Repeat, repeat);
    trans.setCell(target, Trans::Total, total);
    m_bookedRow = target;

    // Computes first, reselects the chosen account, then runs CheckRepeats once the row and its
    // repeat rule are in the list.
    main->calcAll();
    selectAccountRow();
    main->CheckRepeats();
    return true;
}

void TransactionWindow::doGST()
{
    SummaryWindow* main = SummaryWindow::instance();
    ListModel& trans = *main->transBox->list();
    const QString date = Dates::shortDate(CalendarControl1->SelectedDate());
    const QString description = m_cellFields.text(EditField3);
    const QString invoice = m_cellFields.text(EditField4);
    const QString total = Booking::gstTotal(EditField5->text());

    // The GST row gets only account, date, description, invoice and total; its total comes from
    // the adjustment field.
    trans.addRow(QStringLiteral("1000"));
    const int r = trans.lastIndex();
    trans.setCell(r, Trans::Account, QStringLiteral("GST"));
    trans.setCell(r, Trans::Date, date);
    trans.setCell(r, Trans::Description, description);
    trans.setCell(r, Trans::Invoice, invoice);
    trans.setCell(r, Trans::Total, total);
    main->calcAll();
    // Reselects the chosen account after the recomputation, as editAddTransaction does.
    selectAccountRow();
}

/*
 * Shows the transactions of one account in their own window, built from the main window's
 * transactions list through the IndAccount helpers and tagged so that each row can be traced back
 * to its source transaction. Add and edit open the transaction editor with this window as
 * whichWindow, and the editor reports back through bookingMade; delete removes the row from both
 * lists and then recomputes the ledger through the main window. Apply narrows the list to a date
 * range, shows the sum of the rows kept and switches editing off; Show All reloads the account and
 * switches it back on. A single instance is tracked by a QPointer that closeEvent and done both
 * clear, and every activation registers the window in Globals::gfrontIndAccWindow.
 */
#include "reports/indaccwindow.h"

#include "platform/gui/labels.h"
#include "app/globals.h"
#include "editors/transactionwindow.h"
#include "ledger/booking.h"
#include "ledger/cells.h"
#include "ledger/indacc.h"
#include "mainwindow/summarywindow.h"
#include "platform/displaytext.h"
#include "platform/gui/datecontrol.h"
#include "platform/gui/dialogkeys.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/locklayout.h"
#include "platform/gui/pagesetuptext.h"
#include "platform/gui/pagesurface.h"
#include "platform/gui/screenfit.h"
#include "platform/gui/textfit.h"
#include "platform/textcase.h"
#include "reports/indaccprintout.h"
#include "widgets/autobutton.h"
#include "widgets/pictures.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPrinter>

namespace {
// The design size in which every control's rectangle below is given; it is also the minimum size,
// so the window can grow but never shrink below its design.
constexpr int kDesignWidth = 670;
constexpr int kDesignHeight = 310;

using namespace LockLayout;

// The design's text size, 12 points at 72 dpi, whatever the desktop font.
void setDesignFont(QWidget* w, bool bold = false)
{
    // A pixel size rather than a point size keeps the text the same height whatever the screen's
    // resolution.
    QFont f = w->font();
    f.setPixelSize(12);
    f.setBold(bold);
    w->setFont(f);
}

QLabel* label(const QString& text, QWidget* parent, bool bold = false, Qt::Alignment align = Qt::AlignLeft)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    setDesignFont(l, bold);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

AutoButton* pictureButton(const QString& picture, QWidget* parent)
{
    return new AutoButton(Pictures::get(picture), parent);
}

// Shared by edit and delete for the case where a row's tag no longer leads to a transaction in the
// main list.
const QString kNoTransaction = QStringLiteral("The selected transaction is no longer in the ledger.");
} // namespace

QPointer<indAccWindow> indAccWindow::s_instance;

indAccWindow* indAccWindow::instance()
{
    if (!s_instance) {
        // The constructor chooses the parent itself: the summary window when one exists, otherwise
        // none.
        s_instance = new indAccWindow();
        s_instance->show();
    }
    return s_instance;
}

bool indAccWindow::exists()
{
    return !s_instance.isNull();
}

indAccWindow::indAccWindow()
    : QDialog(SummaryWindow::exists() ? SummaryWindow::instance() : nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Application modality blocks input to every other window, the main one included, while this
    // one is open.
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QString());
    setMinimumSize(kDesignWidth, kDesignHeight);
    setMaximumSize(32000, 32000);
    // At the design size before the controls are placed and fitted in it.
    resize(kDesignWidth, kDesignHeight);
    ScreenFit::placeOnFirstShow(this);
    CreateControls();
    Labels::letClicksThrough(this); // "To" lies over the From field's arrow
}

indAccWindow::~indAccWindow() = default;

void indAccWindow::CreateControls()
{
    ListBox1 = new ListView(IndAcc::kColumns, this);
    ListBox1->list()->setHeadings({QStringLiteral("Account #"), QStringLiteral("Account Name"), QStringLiteral("Date"),
                                   QStringLiteral("Description"), QStringLiteral("Inv #"), QStringLiteral("Amount"),
                                   QStringLiteral("Tax"), QStringLiteral("Transaction ")});
    QFont lf = ListBox1->font();
    lf.setPointSize(12);
    ListBox1->setFont(lf);
    // Columns 0, 1, 5 and 6 get no width, so only the date, description, invoice number and
    // transaction total are visible.
    ListBox1->setColumnWidths(QStringLiteral("0%,0%,15%,53%,18%,0%,0%,15%"));
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c : {5, 0, 6, 7})
        ListBox1->setColumnAlignment(c, Qt::AlignRight);
    ListBox1->setAmountColumns({Trans::Total});
    ListBox1->setDateColumns({Trans::Date});
    // Even rows get a light blue fill and odd rows white; a selected row gets no fill at all.
    ListBox1->paintCellBackground = [](QPainter* p, int row, int, const QRect& rect, bool isSelected) {
        if (isSelected)
            return false; // the list's own selection highlight stays
        p->fillRect(rect, row % 2 == 0 ? QColor(217, 233, 255) : QColor(255, 255, 255));
        return false;
    };

    Canvas1 = pictureButton(QStringLiteral("transAdd"), this);
    Canvas2 = pictureButton(QStringLiteral("TransDel"), this);
    Canvas3 = pictureButton(QStringLiteral("transEdit"), this);
    StaticText3 = label(QStringLiteral("Untitled"), this, true);
    StaticText4 = label(QStringLiteral("Transactions:"), this, true);
    Canvas4 = pictureButton(QStringLiteral("printItem3"), this);
    // Both date controls start on the same fixed day until the user picks a range.
    DateControl1 = new DateControl(QDate(2011, 3, 5), this);
    DateControl2 = new DateControl(QDate(2011, 3, 5), this);
    // In the labels' size beside them, which leaves room for a whole date
    // at any desktop font.
    setDesignFont(DateControl1);
    setDesignFont(DateControl2);
    Label1 = label(QStringLiteral("From"), this, false, Qt::AlignRight);
    Label2 = label(QStringLiteral("To"), this, false, Qt::AlignRight);
    BevelButton1 = new QPushButton(QStringLiteral("OK"), this);
    BevelButton2 = new QPushButton(QStringLiteral("Apply"), this);
    BevelButton3 = new QPushButton(QStringLiteral("Show All"), this);
    // The text is replaced by updateBalance once the account loads, and by the range sum after
    // Apply.
    Label3 = label(QStringLiteral("000000.00"), this);
    Label4 = label(QStringLiteral("Balance:"), this, false, Qt::AlignRight);
    // None of the three buttons can become default, so Enter neither closes the window nor applies
    // the range.
    for (QPushButton* b : {BevelButton1, BevelButton2, BevelButton3}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(Canvas1, &AutoButton::Action, this, &indAccWindow::Canvas1_Action);
    connect(Canvas2, &AutoButton::Action, this, &indAccWindow::Canvas2_Action);
    connect(Canvas3, &AutoButton::Action, this, &indAccWindow::Canvas3_Action);
    connect(Canvas4, &AutoButton::Action, this, &indAccWindow::Canvas4_Action);
    connect(BevelButton1, &QPushButton::clicked, this, &indAccWindow::BevelButton1_Action);
    connect(BevelButton2, &QPushButton::clicked, this, &indAccWindow::BevelButton2_Action);
    connect(BevelButton3, &QPushButton::clicked, this, &indAccWindow::BevelButton3_Action);

    setContainer(this, QSize(kDesignWidth, kDesignHeight));
    // Locked on all four edges, the list is the one control that stretches with the window; the
    // others keep their distance from the edges they are locked to.
    place(ListBox1, this, QRect(0, 40, 670, 227), Left | Top | Right | Bottom);
    place(Canvas1, this, QRect(476, 2, 37, 36), Top | Right);
    place(Canvas2, this, QRect(561, 2, 37, 36), Top | Right);
    place(Canvas3, this, QRect(519, 2, 37, 36), Top | Right);
    place(StaticText3, this, QRect(108, 19, 345, 20), Top | Left);
    place(StaticText4, this, QRect(18, 19, 85, 20), Top | Left);
    place(Canvas4, this, QRect(611, 2, 39, 36), Top | Right);
    place(DateControl1, this, QRect(51, 274, 100, 23), Bottom);
    place(DateControl2, this, QRect(174, 274, 100, 23), Bottom);
    place(Label1, this, QRect(14, 277, 32, 20), Bottom);
    place(Label2, this, QRect(137, 277, 32, 20), Bottom);
    place(BevelButton1, this, QRect(579, 275, 71, 22), Bottom | Right);
    place(BevelButton2, this, QRect(283, 275, 72, 22), Bottom);
    place(BevelButton3, this, QRect(359, 275, 72, 22), Bottom);
    place(Label3, this, QRect(504, 277, 72, 20), Bottom | Right);
    place(Label4, this, QRect(453, 276, 48, 20), Bottom | Right);
    TextFit::fitAll(this);
}

void indAccWindow::keyPressEvent(QKeyEvent* e)
{
    if (DialogKeys::isCancelKey(e)) {
        e->accept(); // no cancel button: Escape leaves the window open
        return;
    }
    QDialog::keyPressEvent(e);
}

void indAccWindow::loadAccount()
{
    SummaryWindow* main = SummaryWindow::instance();
    // The rows are appended and not replaced, so callers that want a fresh list must clear it
    // first, as showWholeList does.
    IndAccount::load(*ListBox1->list(), *main->transBox->list(), accNum);
    updateBalance();
}

void indAccWindow::updateBalance()
{
    // The shown account's own row, also when the main window has since
    // selected another account (an edit that moved a transaction there).
    const ListView* accounts = SummaryWindow::instance()->accountsBox;
    // A linear search that stops at the first account whose name matches accNum without regard to
    // case.
    int row = -1;
    for (int r = 0; r < accounts->rowCount() && row < 0; ++r) {
        if (ci::equals(accounts->list()->cellView(r, Acc::Name), accNum))
            row = r;
    }
    if (row < 0)
        row = accounts->listIndex();
    Label3->setText(displayString(accounts->list()->cellView(row, Acc::Balance)));
    TextFit::fit(Label3);
}

void indAccWindow::showWholeList()
{
    // Cleared before loading, because loadAccount only appends; editing comes back on because the
    // whole account is shown again.
    ListBox1->deleteAllRows();
    loadAccount();
    setEditingEnabled(true);
}

void indAccWindow::bookingMade(int changed, int firstAdded)
{
    // Rows come and go one at a time: the selection stays on its
    // transaction and the list where it was scrolled.
    IndAccount::bookingMade(*ListBox1->list(), *SummaryWindow::instance()->transBox->list(), accNum, changed,
                            firstAdded);
    updateBalance();
}

void indAccWindow::setEditingEnabled(bool on)
{
    // Add, delete and edit go on and off together; print and the range buttons stay available
    // throughout.
    for (AutoButton* b : {Canvas1, Canvas2, Canvas3}) {
        if (on)
            b->enableMe();
        else
            b->disableMe();
    }
}

void indAccWindow::Canvas1_Action()
{
    TransactionWindow* editor = TransactionWindow::instance(this);
    // Booked on this window's account only.
    editor->chooseAccount(StaticText3->text());
    editor->PopupMenu1->setEnabled(false);
    // With whichWindow set, the editor knows to report its booking back to this window.
    editor->whichWindow = this;
    editor->show();
}

void indAccWindow::Canvas3_Action()
{
    // listIndex is negative when no row is selected.
    const int sel = ListBox1->listIndex();
    if (sel < 0) {
        MsgBox(QStringLiteral("No transaction selected"), this);
        return;
    }
    SummaryWindow* main = SummaryWindow::instance();
    // Maps the selected row through its tag to a row of the main transactions list, or to a
    // negative value when that transaction has since gone.
    const int k = IndAccount::transIndex(*ListBox1->list(), sel, *main->transBox->list());
    if (k < 0) {
        MsgBox(kNoTransaction, this);
        return;
    }
    TransactionWindow* editor = TransactionWindow::instance(this);
    editor->whichWindow = this;
    // The same filling as the main window's edit: sign, amount and
    // adjustment come from the transaction itself, so OK keeps them. The
    // account menu stays enabled: the transaction may move to another account.
    editor->fillFromRow(*main->transBox->list(), k);
}

void indAccWindow::Canvas2_Action()
{
    const int sel = ListBox1->listIndex();
    if (sel < 0) {
        MsgBox(QStringLiteral("No transaction selected."), this);
        return;
    }
    SummaryWindow* main = SummaryWindow::instance();
    if (IndAccount::transIndex(*ListBox1->list(), sel, *main->transBox->list()) < 0) {
        MsgBox(kNoTransaction, this);
        return;
    }
    // The list selects one row at a time: the one deleted.
    if (!Dialogs::confirmDelete(Booking::deleteQuestion(1), this))
        return;
    // deleteRow is given both lists and the selected row, so the transaction leaves the main list
    // and this window's copy together.
    IndAccount::deleteRow(*ListBox1->list(), *main->transBox->list(), sel);
    // calcAll recomputes and writes both ledger files.
    main->calcAll();
    // Read again after calcAll, so the label shows the recomputed balance.
    updateBalance();
}

void indAccWindow::Canvas4_Action()
{
    QPrinter printer;
    // The printer takes its page setup from the stored global settings before the print dialog is
    // shown; cancelling the dialog prints nothing.
    PageSetupText::applyTo(printer, Globals::ps);
    if (!Dialogs::get().print(printer, this))
        return;
    std::vector<IndAccPrintout::Line> lines;
    lines.reserve(size_t(ListBox1->rowCount()));
    const ListModel& list = *ListBox1->list();
    // Only the rows currently listed are printed, so after Apply the printout covers just the
    // range, and Label3 then carries the range sum rather than the balance.
    for (int r = 0; r < list.rowCount(); ++r)
        lines.push_back({list.cell(r, Trans::Date), list.cell(r, Trans::Description), list.cell(r, Trans::Invoice),
                         list.cell(r, Trans::Total)});
    PrinterSurface page(printer);
    // When the printer surface cannot be started, nothing is drawn and finish is never called.
    if (!page.started())
        return;
    IndAccPrintout::draw(page, StaticText3->text(), lines, Label3->text());
    page.finish();
}

void indAccWindow::BevelButton1_Action()
{
    close();
}

void indAccWindow::BevelButton2_Action()
{
    // From at the start of its day, To at its end: both days are included.
    const auto result = IndAccount::applyRange(*ListBox1->list(), DateControl1->DateValue(), DateControl2->DateValue());
    // Editing goes off only when the range actually removed rows; a range that keeps every row
    // leaves add, edit and delete available.
    if (result.removedAny)
        setEditingEnabled(false);
    // After Apply the label shows the sum of the rows kept, not the account balance, until Show
    // All or updateBalance replaces it.
    Label3->setText(IndAccount::sumText(result.sum));
    TextFit::fit(Label3);
}

void indAccWindow::BevelButton3_Action()
{
    showWholeList();
}

void indAccWindow::Event_Activate()
{
    // This is where the transaction editor looks for the window that should receive its booking.
    Globals::gfrontIndAccWindow = this;
}

void indAccWindow::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Only gaining activation counts; losing it leaves the global pointer as it was.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
}

void indAccWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The first showing counts as an activation, also where the platform
    // reports none.
    Event_Activate();
}

void indAccWindow::forget()
{
    // The pointer is cleared only when it still refers to this window.
    if (s_instance == this)
        s_instance = nullptr;
}

void indAccWindow::closeEvent(QCloseEvent* e)
{
    forget();
    QDialog::closeEvent(e);
}

void indAccWindow::done(int r)
{
    // done hides and, with WA_DeleteOnClose set, deletes the dialog without sending a close event,
    // so the instance has to be forgotten here as well.
    forget();
    QDialog::done(r);
}

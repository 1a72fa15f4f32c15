/*
 * Shows a per-account summary of the ledger, built by LedgerSummary::build from the main window's
 * accounts and transactions lists, either for all transactions, for one month, or for a year typed
 * into the year field. A single instance is tracked by a QPointer that closeEvent and done both
 * clear. The window carries its own menu bar, whose height shifts every design rectangle down, and
 * a smartWindow that places it on screen. A transparent strip over the list's headings swallows
 * mouse input. PushButton2's text records whether the year view is showing, and its handler
 * switches between the two views.
 */
#include "reports/ledgerwindow.h"

#include "ledger/ledgersummary.h"
#include "mainwindow/summarywindow.h"
#include "platform/clock.h"
#include "platform/gui/screenfit.h"
#include "platform/gui/textfit.h"
#include "platform/gui/dialogkeys.h"
#include "platform/gui/locklayout.h"
#include "platform/gui/updownarrows.h"
#include "platform/textcase.h"
#include "reports/listboxprinter.h"
#include "widgets/autobutton.h"
#include "widgets/pictures.h"
#include "app/menubar1.h"
#include "app/smartwindow.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The design size of the content area alone; the menu bar's height is added on top of it wherever
// the window is sized or laid out.
constexpr int kDesignWidth = 723;
constexpr int kDesignHeight = 507;

using namespace LockLayout;

// The button's text doubles as its state: PushButton2_Action compares it with kShowAll to decide
// which view to switch to.
const QString kShowYear = QStringLiteral("Show Year");
const QString kShowAll = QStringLiteral("Show All");
} // namespace

QPointer<ledgerWindow> ledgerWindow::s_instance;

ledgerWindow* ledgerWindow::instance()
{
    if (!s_instance) {
        s_instance = new ledgerWindow();
        // Opens under its design title, so the bounds kept under "Ledger
        // Summary" apply to every ledger; the opener then names the ledger.
        s_instance->show();
    }
    return s_instance;
}

bool ledgerWindow::exists()
{
    return !s_instance.isNull();
}

ledgerWindow::ledgerWindow()
    : QDialog(SummaryWindow::exists() ? SummaryWindow::instance() : nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Ledger Summary"));
    // The minimum is only 64 by 64, so unlike the design size it does not stop the window from
    // shrinking.
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // With nothing remembered it opens centred on the main screen.
    new smartWindow(this, ScreenFit::Start::MainScreenCentre);
    m_menuBar = MenuBar1::instance().createMenuBar(this);
    // At the design size before the controls are placed and fitted in it.
    resize(kDesignWidth, kDesignHeight + menuBarHeight());
    CreateControls();
    AddMenuHandlers();
    // The first load runs once the controls exist and shows the month view, which starts on All
    // Transactions.
    loadLedger();
}

ledgerWindow::~ledgerWindow() = default;

void ledgerWindow::CreateControls()
{
    ledgerbox = new ListView(LedgerSummary::kColumns, this);
    ledgerbox->list()->setHeadings(LedgerSummary::headings());
    QFont lf = ledgerbox->font();
    lf.setPointSize(11);
    ledgerbox->setFont(lf);
    ledgerbox->setColumnWidths(LedgerSummary::kWidths);
    // Dates and amounts are shown whole at this size; the name and
    // description columns give way.
    ledgerbox->setAmountColumns({LedgerSummary::Opening, LedgerSummary::Withdrawal, LedgerSummary::Deposit,
                                 LedgerSummary::Balance});
    ledgerbox->setDateColumns({LedgerSummary::Date});
    // With fixed, unclickable sections the headings can neither be resized nor clicked by the
    // user.
    ledgerbox->header()->setSectionResizeMode(QHeaderView::Fixed);
    ledgerbox->header()->setSectionsClickable(false);
    ledgerbox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ledgerbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (int c : {0, 3, 4, 5, 6})
        ledgerbox->setColumnAlignment(c, Qt::AlignRight);
    // The text colour of every cell in a row comes from rowTextColor, whatever the column.
    ledgerbox->cellTextColor = [this](int row, int, bool) { return rowTextColor(row); };
    ledgerbox->paintCellBackground = [this](QPainter* p, int row, int, const QRect& rect, bool isSelected) {
        if (isSelected)
            return false; // the list's own selection marking stays
        p->fillRect(rect, row % 2 == 0 ? QColor(217, 233, 255) : QColor(255, 255, 255));
        // Thin dotted lines between the columns; none across the rows.
        p->save();
        QPen grid(ledgerbox->palette().color(QPalette::Mid), 0, Qt::DotLine);
        p->setPen(grid);
        // Drawing only at each cell's right edge yields lines between the columns and none between
        // the rows.
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->restore();
        return false;
    };

    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setAutoDefault(false);

    Canvas1 = new AutoButton(Pictures::get(QStringLiteral("printItem3")), this);
    Canvas1->ButtonType = 0;
    Canvas1->Toggle = false;

    // A transparent strip over the list's headings that takes every press.
    Canvas2 = new QWidget(this);
    Canvas2->setFocusPolicy(Qt::NoFocus);
    // This window filters the strip's events, so eventFilter can swallow every mouse event aimed
    // at it.
    Canvas2->installEventFilter(this);

    PopupMenu1 = new PopupMenu(this);
    PopupMenu1->addItems({QStringLiteral("All Transactions"), QStringLiteral("January"), QStringLiteral("February"),
                          QStringLiteral("March"), QStringLiteral("April"), QStringLiteral("May"),
                          QStringLiteral("June"), QStringLiteral("July"), QStringLiteral("August"),
                          QStringLiteral("September"), QStringLiteral("October"), QStringLiteral("November"),
                          QStringLiteral("December")});
    // build uses the menu index directly as the month: 0 for all transactions, then 1 for January
    // through 12 for December.
    PopupMenu1->setCurrentIndex(0);

    StaticText1 = new QLabel(QStringLiteral("Display:"), this);
    StaticText1->setTextFormat(Qt::PlainText);
    QFont bold = StaticText1->font();
    bold.setBold(true);
    StaticText1->setFont(bold);

    TextField1 = new QLineEdit(this);
    TextField1->setAlignment(Qt::AlignCenter);
    // The year field starts on the current year.
    TextField1->setText(QString::number(Clock::today().year()));

    UpDownArrows1 = new UpDownArrows(this);
    PushButton2 = new QPushButton(kShowYear, this);
    PushButton2->setAutoDefault(false);

    StaticText2 = new QLabel(QStringLiteral("No transactions found"), this);
    StaticText2->setTextFormat(Qt::PlainText);
    StaticText2->setAlignment(Qt::AlignCenter);
    QFont big = StaticText2->font();
    big.setPointSize(18);
    StaticText2->setFont(big);
    QPalette grey = StaticText2->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    StaticText2->setPalette(grey);
    // Hidden until a build finds no transactions.
    StaticText2->setVisible(false);

    connect(PushButton1, &QPushButton::clicked, this, &ledgerWindow::PushButton1_Action);
    connect(Canvas1, &AutoButton::Action, this, &ledgerWindow::Canvas1_Action);
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, &ledgerWindow::PopupMenu1_Change);
    connect(UpDownArrows1, &UpDownArrows::up, this, &ledgerWindow::UpDownArrows1_Up);
    connect(UpDownArrows1, &UpDownArrows::down, this, &ledgerWindow::UpDownArrows1_Down);
    connect(PushButton2, &QPushButton::clicked, this, &ledgerWindow::PushButton2_Action);

    // The designed positions are the content area's, below the menu bar.
    const int top = menuBarHeight();
    setContainer(this, QSize(kDesignWidth, kDesignHeight + top));
    // Shifts each design rectangle down by the menu bar's height: with a bar 24 high, the list's
    // design top of 55 becomes 79.
    const auto put = [this, top](QWidget* w, const QRect& design, int locks) {
        place(w, this, design.translated(0, top), locks);
    };
    put(ledgerbox, QRect(20, 55, 683, 397), Left | Top | Right | Bottom);
    put(PushButton1, QRect(602, 467, 86, 20), Right | Bottom);
    put(Canvas1, QRect(639, 12, 40, 40), Top | Right);
    // The strip starts one pixel left of the list and is one pixel wider, so it covers the
    // headings' full span; its height is adjusted in resizeEvent.
    put(Canvas2, QRect(19, 55, 684, 17), Left | Top | Right);
    put(PopupMenu1, QRect(79, 22, 187, 20), Left | Top);
    put(StaticText1, QRect(20, 23, 55, 20), Left | Top);
    put(TextField1, QRect(37, 467, 80, 22), Bottom);
    put(UpDownArrows1, QRect(124, 467, 13, 23), Bottom);
    put(PushButton2, QRect(146, 467, 85, 20), Bottom);
    put(StaticText2, QRect(324, 467, 213, 20), Bottom);
    TextFit::fitAll(this);
}

void ledgerWindow::AddMenuHandlers()
{
    MenuBar1& bar = MenuBar1::instance();
    // The print menu item runs the same print as the toolbar button.
    bar.addWindowHandler(this, QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); });
    bar.setEnabler(this, [this] { Event_EnableMenuItems(); });
    bar.attachShortcuts(this);
}

void ledgerWindow::Event_EnableMenuItems()
{
    if (QAction* print = MenuBar1::FilePrint())
        print->setEnabled(true);
}

int ledgerWindow::menuBarHeight() const
{
    // A native menu bar sits outside the window and takes no room from it.
    return m_menuBar->isNativeMenuBar() ? 0 : m_menuBar->sizeHint().height();
}

void ledgerWindow::keyPressEvent(QKeyEvent* e)
{
    if (DialogKeys::isCancelKey(e)) {
        e->accept(); // no cancel button: Escape leaves the window open
        return;
    }
    QDialog::keyPressEvent(e);
}

void ledgerWindow::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The menu bar on top, across the window; the controls follow the
    // window's size by their locked edges.
    m_menuBar->setGeometry(0, 0, width(), menuBarHeight());
    // The strip covers the headings whatever their height on this system.
    Canvas2->setFixedHeight(std::max(17, ledgerbox->header()->height() + 1));
    // Raised again after each resize so that it stays above the list and keeps catching presses.
    Canvas2->raise();
}

bool ledgerWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Canvas2) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            // Returning true consumes the event, so the headings beneath never see it.
            return true; // the press never reaches the headings
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool ledgerWindow::build(bool byYear)
{
    SummaryWindow* main = SummaryWindow::instance();
    LedgerSummary::View view;
    if (byYear) {
        view.byYear = true;
        view.year = TextField1->text();
    } else {
        // currentIndex is -1 when the menu has no current item; max turns that into 0, all
        // transactions.
        view.month = std::max(0, PopupMenu1->currentIndex());
    }
    LedgerSummary::Report report = LedgerSummary::build(*main->accountsBox->list(), *main->transBox->list(), view);

    ListModel& list = *ledgerbox->list();
    list.deleteAllRows();
    ledgerbox->clearCellBold();
    // The bold masks are moved out of the report before its rows are moved into the list.
    const std::vector<unsigned> bolds = std::move(report.bold);
    list.appendRows(std::move(report.rows));
    for (int i = 0; i < int(bolds.size()); ++i) {
        const unsigned bold = bolds[size_t(i)];
        // Bit c of a row's mask marks cell c as bold, so a mask of 9 (binary 1001) makes cells 0
        // and 3 bold; a row whose mask is 0 is skipped at once.
        for (int c = 0; bold && c < LedgerSummary::kCells; ++c) {
            if (bold & (1u << c))
                ledgerbox->setCellBold(i, c, true);
        }
    }
    StaticText2->setVisible(!report.found);
    // Repainted at once so the message shows immediately, not only on the next event cycle.
    if (!report.found)
        StaticText2->repaint();
    // The list is rebuilt whatever the result; the return value only tells PushButton2_Action
    // whether to switch into the year view.
    return report.found;
}

void ledgerWindow::loadLedger()
{
    // Always the month view, using whatever the month menu currently shows.
    build(false);
}

QColor ledgerWindow::rowTextColor(int row) const
{
    // The first row is always green, whatever it holds.
    if (row == 0)
        return QColor(0, 128, 64);
    const ListModel& list = *ledgerbox->list();
    // Any minus sign in the balance text makes the row red, unless the row's type is revenue;
    // every other row gets an invalid QColor.
    if (list.cellView(row, LedgerSummary::Balance).contains(QLatin1Char('-'))
        && !ci::equals(list.cellView(row, LedgerSummary::Type), u"revenue"))
        return QColor(255, 0, 0);
    return QColor();
}

void ledgerWindow::PushButton1_Action()
{
    close();
}

void ledgerWindow::Canvas1_Action()
{
    ListboxPrinter printer;
    printer.print(ledgerbox, true);
}

bool ledgerWindow::_FilePrint_Action()
{
    Canvas1_Action();
    // Returns false after printing.
    return false;
}

void ledgerWindow::PopupMenu1_Change()
{
    loadLedger();
}

void ledgerWindow::stepYear(int delta)
{
    // LedgerSummary::stepYear works from the field's current text; the result is kept in theYear
    // as well as written back to the field.
    theYear = LedgerSummary::stepYear(TextField1->text(), delta);
    TextField1->setText(QString::number(theYear));
}

void ledgerWindow::UpDownArrows1_Up()
{
    stepYear(1);
}

void ledgerWindow::UpDownArrows1_Down()
{
    stepYear(-1);
}

void ledgerWindow::PushButton2_Action()
{
    // Leaving the year view: the button goes back to Show Year, the month view is rebuilt and the
    // year controls are editable again.
    if (ci::equals(PushButton2->text(), kShowAll)) {
        PushButton2->setText(kShowYear);
        loadLedger();
        TextField1->setEnabled(true);
        UpDownArrows1->setEnabled(true);
        return;
    }
    // If the year has no transactions, the list is left empty with its message showing, but the
    // button and the year controls stay as they were, so another year can be tried.
    if (build(true)) {
        PushButton2->setText(kShowAll);
        TextField1->setEnabled(false);
        UpDownArrows1->setEnabled(false);
    }
}

void ledgerWindow::forget()
{
    // The pointer is cleared only when it still refers to this window.
    if (s_instance == this)
        s_instance = nullptr;
}

void ledgerWindow::closeEvent(QCloseEvent* e)
{
    forget();
    QDialog::closeEvent(e);
}

void ledgerWindow::done(int r)
{
    // done deletes the dialog without a close event because WA_DeleteOnClose is set, so forget
    // runs here too.
    forget();
    QDialog::done(r);
}

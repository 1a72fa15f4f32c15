// Building the main window: its design, then its 44 controls in creation
// order, each at its designed bounds with its locked edges.
#include "mainwindow/summarywindow.h"

#include "ledger/cells.h"
#include "platform/gui/locklayout.h"
#include "platform/gui/textfit.h"
#include "app/menubar1.h"
#include "widgets/autobutton.h"
#include "widgets/pictures.h"
#include "widgets/toolbar1.h"

#include <QHeaderView>
#include <QPainter>
#include <limits>

namespace {

using namespace LockLayout;

QPixmap picture(const QString& name)
{
    return Pictures::get(name);
}

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// Builds a label that shows its text literally, always centred vertically. A points value of 0
// keeps the widget's own font size, and the default invalid colour keeps the palette's text
// colour.
QLabel* makeLabel(const QString& text, Qt::Alignment align, bool bold = false, int points = 0,
                  const QColor& colour = QColor())
{
    auto* l = new QLabel();
    // Plain text format means a label never reads its text as rich text, so characters like < in a
    // name show as typed.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setAlignment(align | Qt::AlignVCenter);
    QFont f = l->font();
    if (points > 0)
        f.setPointSize(points);
    f.setBold(bold);
    l->setFont(f);
    if (colour.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
    }
    return l;
}

// Gives a sunken one-line frame, vertical or horizontal, used as a divider.
QFrame* makeSeparator(bool vertical)
{
    auto* f = new QFrame();
    f->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// Places a control given in window coordinates; a control lying in another
// control is placed in that container's own coordinates.
void putControl(QWidget* win, QWidget* w, QWidget* container, const QRect& windowRect, int locks)
{
    QRect local = windowRect;
    // A container records its own window origin when it is placed, so it must be put before
    // anything inside it. The content widget has no recorded origin and is excluded here. Example:
    // shadowCan1 at window (227, 209) inside Rectangle1 at window (199, -5) lands at local (28,
    // 214).
    if (container != win)
        local.translate(-container->property("cwWindowOrigin").toPoint());
    LockLayout::place(w, container, local, locks);
    // Records this control's window origin, so controls later placed in it can be translated the
    // same way.
    w->setProperty("cwWindowOrigin", windowRect.topLeft());
    // Registers the control's designed size as its container size, as Layout does for the content
    // widget, so controls placed inside it lock against that size.
    LockLayout::setContainer(w, windowRect.size());
}

} // namespace

// An empty face leaves the button without a backdrop, and an empty tip leaves it without a
// tooltip. The action runs on each Action signal, with the window as the connection's context.
AutoButton* SummaryWindow::makeButton(const QString& face, const QString& tip, std::function<void()> action)
{
    // The face is in place before the button opens.
    auto* b = new AutoButton();
    if (!face.isEmpty())
        b->setBackdrop(picture(face));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    connect(b, &AutoButton::Action, this, std::move(action));
    return b;
}

void SummaryWindow::Layout()
{
    setMenuBar(MenuBar1::instance().createMenuBar(this));
    setWindowTitle(QStringLiteral("Coinwheel"));
    m_content = new QWidget(this);
    setCentralWidget(m_content);
    // The content widget is registered at the design size, so every control's locked edges are
    // measured against that size as the window resizes.
    LockLayout::setContainer(m_content, QSize(kDesignWidth, kDesignHeight));
    m_content->setMinimumSize(kMinWidth, kMinHeight);
    m_content->setMaximumSize(32000, 32000);
    m_content->resize(kDesignWidth, kDesignHeight);
    resize(kDesignWidth, kDesignHeight);
}

void SummaryWindow::CreateControls()
{
    // Both halves create their controls first, and only then is text fitted across the content
    // widget.
    _CreateControls0();
    _CreateControls1();
    TextFit::fitAll(m_content);
    // The words of the two balance types, one choice.
    TextFit::shareOneSize({StaticText15, StaticText16});
}

// The put lambda binds the content widget, so each call names only the control, its container, its
// window rectangle and its locks. Controls are created in an order where each container comes
// before its contents.
void SummaryWindow::_CreateControls0()
{
    QWidget* win = m_content;
    auto put = [win](QWidget* w, QWidget* container, const QRect& windowRect, int locks) {
        putControl(win, w, container, windowRect, locks);
    };

    // 1: the accounts band.
    Rectangle1 = new Canvas();
    Rectangle1->setFill(QColor(117, 140, 151));
    // The band starts 5 pixels above the content's top. Because it is locked left, top and right,
    // it widens with the window but keeps its height.
    put(Rectangle1, win, QRect(199, -5, 791, 231), Left | Top | Right);

    // 2: the shadow strip under the accounts list.
    shadowCan1 = new Canvas();
    put(shadowCan1, Rectangle1, QRect(227, 209, 734, 12), Left | Right | Bottom);

    StaticText1 = makeLabel(QStringLiteral("Accounts"), Qt::AlignLeft, true, 0, kWhite);
    put(StaticText1, Rectangle1, QRect(237, 8, 82, 20), Left | Top);

    RadioButton2 = new QRadioButton(QStringLiteral("Reconcile"));
    RadioButton2->setToolTip(QStringLiteral("Include checked transactions"));
    // At 19 pixels wide, the button shows little beyond its indicator. The label StaticText16 at x
    // 889 stands just after it, as StaticText15 at 812 does for RadioButton1 at 794.
    put(RadioButton2, Rectangle1, QRect(871, 8, 19, 20), Top | Right);

    RadioButton1 = new QRadioButton(QStringLiteral("Regular"));
    RadioButton1->setToolTip(QStringLiteral("Include all transactions"));
    // The window starts in Regular mode, the same mode the ledger code restores before saving.
    RadioButton1->setChecked(true);
    put(RadioButton1, Rectangle1, QRect(794, 8, 19, 20), Top | Right);

    StaticText14 = makeLabel(QStringLiteral("Balance Type:"), Qt::AlignRight, true, 0, kWhite);
    put(StaticText14, Rectangle1, QRect(657, 8, 125, 20), Top | Right);
    StaticText15 = makeLabel(QStringLiteral("Regular"), Qt::AlignLeft, false, 0, kWhite);
    put(StaticText15, Rectangle1, QRect(812, 8, 53, 20), Top | Right);
    StaticText16 = makeLabel(QStringLiteral("Reconcile"), Qt::AlignLeft, false, 0, kWhite);
    put(StaticText16, Rectangle1, QRect(889, 8, 72, 20), Top | Right);

    // 9: the accounts list.
    accountsBox = new ListView(Acc::kColumns);
    {
        QFont f = accountsBox->font();
        f.setPointSize(12);
        accountsBox->setFont(f);
    }
    accountsBox->list()->setHeadings(Acc::headings());
    accountsBox->setRowHeight(30);
    accountsBox->setDragReorder(true);
    // Account columns keep their set widths, while the transactions list (Interactive) lets the
    // user drag its columns.
    accountsBox->header()->setSectionResizeMode(QHeaderView::Fixed);
    accountsBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    put(accountsBox, Rectangle1, QRect(227, 35, 736, 174), Left | Top | Right);
    accountsBox->setColumnWidths(Acc::kWidths);

    // 10: lies over the accounts headings and takes their presses.
    Canvas5 = new Canvas();
    // Canvas5 has the same window origin as accountsBox, so it sits at local (0, 0) and covers
    // only the 16-pixel heading strip.
    put(Canvas5, accountsBox, QRect(227, 35, 736, 16), Left | Top | Right);

    // 11: the transactions panel.
    Canvas11 = new Canvas();
    Canvas11->setBackdrop(picture(QStringLiteral("woodgrain3")));
    // Locked on all four sides, this panel grows in both directions with the window.
    put(Canvas11, win, QRect(199, 237, 791, 420), Left | Top | Right | Bottom);

    shadowCan = new Canvas();
    put(shadowCan, Canvas11, QRect(227, 638, 734, 19), Left | Right | Bottom);

    Placard1 = new QFrame();
    Placard1->setFrameShape(QFrame::Panel);
    Placard1->setFrameShadow(QFrame::Raised);
    Placard1->setAutoFillBackground(true);
    // Inside Canvas11 at window (199, 237), this lands at local (28, 21).
    put(Placard1, Canvas11, QRect(227, 258, 736, 380), Left | Top | Right | Bottom);

    editTransBtn = makeButton(QStringLiteral("transEdit"), QStringLiteral("Edit selected transaction"),
                              [this] { editTransBtn_Action(); });
    put(editTransBtn, Placard1, QRect(321, 261, 36, 36), Left | Top);
    deltransbtn = makeButton(QStringLiteral("TransDel"), QStringLiteral("Delete selected transaction"),
                             [this] { deltransbtn_Action(); });
    put(deltransbtn, Placard1, QRect(282, 262, 36, 36), Left | Top);
    addtransbtn = makeButton(QStringLiteral("transAdd"), QStringLiteral("Add transaction (Command +2)"),
                             [this] { addtransbtn_Action(); });
    put(addtransbtn, Placard1, QRect(244, 262, 39, 36), Left | Top);

    // 17-20: the search frame, its field and its two buttons.
    Canvas6 = new Canvas();
    Canvas6->setBackdrop(picture(QStringLiteral("searchMe3")));
    put(Canvas6, Placard1, QRect(777, 266, 168, 28), Top | Right);

    EditField1 = new QLineEdit();
    EditField1->setFrame(false);
    // No macOS focus ring is drawn, so the borderless field blends into the search picture around
    // it.
    EditField1->setAttribute(Qt::WA_MacShowFocusRect, false);
    EditField1->setMaxLength(std::numeric_limits<int>::max()); // no limit on the search text
    {
        QPalette pal = EditField1->palette();
        pal.setColor(QPalette::Base, kWhite);
        pal.setColor(QPalette::Text, Qt::black);
        EditField1->setPalette(pal);
    }
    put(EditField1, Canvas6, QRect(801, 271, 130, 18), Top | Right);

    // Both strings are empty, so makeButton sets neither a backdrop nor a tooltip on this button.
    Canvas7 = makeButton(QString(), QString(), [this] { Canvas7_Action(); });
    put(Canvas7, Canvas6, QRect(784, 273, 16, 15), Top | Right);

    endSearch = makeButton(QStringLiteral("stopSearch"), QString(), [this] { endSearch_Action(); });
    put(endSearch, Canvas6, QRect(921, 272, 17, 15), Top | Right);
    // The stop button is hidden at start.
    endSearch->setVisible(false);

    StaticText2 = makeLabel(QStringLiteral("Transactions"), Qt::AlignHCenter, true);
    put(StaticText2, Placard1, QRect(392, 268, 380, 20), Left | Top | Right);

    // 22: the transactions list.
    transBox = new ListView(Trans::kColumns);
    {
        QFont f = transBox->font();
        f.setPointSize(12);
        transBox->setFont(f);
    }
    transBox->list()->setHeadings(Trans::headings());
    transBox->setRowHeight(18);
    transBox->setMultipleSelection(true);
    transBox->setDragReorder(true);
    transBox->header()->setSectionResizeMode(QHeaderView::Interactive);
    transBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list's container is Canvas11, not Placard1, so its local origin is (41, 61).
    put(transBox, Canvas11, QRect(240, 298, 707, 327), Left | Top | Right | Bottom);
    transBox->setColumnWidths(Trans::kWidths);

    // 23: the ledger list.
    LedgerList = new ListView(1);
    LedgerList->setHeaderHidden(true);
    LedgerList->setRowHeight(32);
    // The list has one column, and it takes the whole width.
    LedgerList->setColumnWidths(QStringLiteral("100%"));
    LedgerList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Placed directly in the content widget, the list spans x 0 to 200 and stops where the
    // accounts band begins at x 199.
    put(LedgerList, win, QRect(0, 17, 200, 507), Left | Top | Bottom);

    // 24: the splitter between the accounts and transactions panes.
    WindowSplitter1 = new WindowSplitter();
    WindowSplitter1->MinBeforeArea = 150;
    WindowSplitter1->MinAfterArea = 150;
    WindowSplitter1->CarbonLiveMove = true;
    WindowSplitter1->DockBefore = false;
    WindowSplitter1->DockAfter = false;
    // The splitter's rows 229 to 235 fill the gap between the accounts band's bottom (-5 + 231 =
    // 226) and the transactions panel's top at 237.
    put(WindowSplitter1, win, QRect(198, 229, 790, 7), Left | Top | Right);

    // 25-28: the ledger totals, never shown.
    taxText = makeLabel(QStringLiteral("00.00"), Qt::AlignRight, false, 11);
    put(taxText, win, QRect(696, 660, 83, 20), Right | Bottom);
    balText = makeLabel(QStringLiteral("00.00"), Qt::AlignRight, false, 11);
    put(balText, win, QRect(888, 660, 73, 20), Right | Bottom);
    StaticText3 = makeLabel(QStringLiteral("Total Transactions:"), Qt::AlignRight, false, 11);
    put(StaticText3, win, QRect(802, 660, 119, 20), Right | Bottom);
    StaticText4 = makeLabel(QStringLiteral("Total Tax:"), Qt::AlignRight, false, 11);
    put(StaticText4, win, QRect(584, 660, 100, 20), Right | Bottom);
    // Hidden, taxText and balText still hold the totals text that the ledger code reads before
    // computing and writes back afterwards.
    for (QWidget* w : {static_cast<QWidget*>(taxText), static_cast<QWidget*>(balText),
                       static_cast<QWidget*>(StaticText3), static_cast<QWidget*>(StaticText4)})
        w->setVisible(false);
}

void SummaryWindow::_CreateControls1()
{
    QWidget* win = m_content;
    auto put = [win](QWidget* w, QWidget* container, const QRect& windowRect, int locks) {
        putControl(win, w, container, windowRect, locks);
    };

    StaticText12 = makeLabel(QStringLiteral("= Reconciled Transaction"), Qt::AlignLeft, false, 11);
    // Locked only at the bottom, the label keeps its distance from the bottom edge but does not
    // move with the left or right edge.
    put(StaticText12, win, QRect(267, 660, 236, 20), Bottom);

    Canvas8 = new Canvas();
    Canvas8->setBackdrop(picture(QStringLiteral("adddelbar")));
    put(Canvas8, win, QRect(55, 524, 144, 21), Left | Bottom);

    addgroupbutton = makeButton(QStringLiteral("AddGroup"), QStringLiteral("Create new ledger"),
                                [this] { addgroupbutton_Action(); });
    put(addgroupbutton, win, QRect(-1, 524, 29, 21), Left | Bottom);
    Separator2 = makeSeparator(true);
    // This separator's container is the add button, so it lands at local (27, 0) within it.
    put(Separator2, addgroupbutton, QRect(26, 524, 2, 21), Left | Bottom);

    deletegroupbutton = makeButton(QStringLiteral("DeleteGroup"), QStringLiteral("Delete selected ledger"),
                                   [this] { deletegroupbutton_Action(); });
    put(deletegroupbutton, win, QRect(26, 524, 29, 21), Left | Bottom);
    Separator1 = makeSeparator(true);
    put(Separator1, deletegroupbutton, QRect(53, 524, 2, 21), Left | Bottom);
    // Delete stays disabled until a ledger is opened, which turns it on in LedgerList_Change.
    setDeleteLedgerEnabled(false);

    Canvas1 = new Canvas();
    Canvas1->setBackdrop(picture(QStringLiteral("listboxHeader")));
    put(Canvas1, win, QRect(0, 0, 200, 18), Left | Top);
    // On the heading picture: black whatever the palette.
    StaticText13 = makeLabel(QStringLiteral("Ledgers"), Qt::AlignHCenter, true, 0, kBlack);
    // Its line on the part of the picture the list below leaves in view
    // (the list covers the picture's last row): where a desktop font's line
    // is taller, the text is set smaller rather than run into the list.
    put(StaticText13, win, QRect(20, -2, 164, 19), Left | Top);

    Separator4 = makeSeparator(false);
    put(Separator4, win, QRect(0, 544, 201, 1), Left | Bottom);
    Separator5 = makeSeparator(true);
    put(Separator5, win, QRect(26, 524, 2, 21), Left | Bottom);

    Canvas9 = new Canvas();
    Canvas9->setBackdrop(picture(QStringLiteral("CWIcon128")));
    put(Canvas9, win, QRect(35, 552, 130, 134), Left | Bottom);

    // 40: the notes field, below the bottom edge until the notes pane opens.
    notesfld = new QPlainTextEdit();
    notesfld->setTabChangesFocus(true);
    // With no horizontal scroll bar and wrapping at the widget's width, long lines wrap instead of
    // scrolling sideways.
    notesfld->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notesfld->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notesfld->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Locked left, right and bottom, the field follows the bottom edge and stays out of view below
    // it.
    put(notesfld, win, QRect(207, 737, 772, 127), Left | Right | Bottom);
    notesfld->setVisible(false);

    Separator3 = makeSeparator(true);
    put(Separator3, win, QRect(199, 0, 1, 545), Left | Top | Bottom);

    Canvas10 = new Canvas();
    Canvas10->setBackdrop(picture(QStringLiteral("bottomLeopard2")));
    // The bottom bar spans the full design width of 990, and being locked left and right, it
    // stretches with the window.
    put(Canvas10, win, QRect(0, 683, 990, 29), Left | Right | Bottom);

    // 43: the toolbar lies above the content area.
    Toolbar11 = new Toolbar1(this);
    // The toolbar belongs to the main window rather than the content widget, so it is added
    // directly and not placed with put.
    addToolBar(Qt::TopToolBarArea, Toolbar11);
    connect(Toolbar11, &Toolbar1::action, this, &SummaryWindow::Toolbar11_Action);
    connect(Toolbar11, &Toolbar1::dropDownMenuAction, this, &SummaryWindow::Toolbar11_DropDownMenuAction);
    Toolbar11_Open();

    Canvas12 = new Canvas();
    Canvas12->setBackdrop(picture(QStringLiteral("checkbox1")));
    // The checkbox picture ends at x 267, where StaticText12 "= Reconciled Transaction" begins, so
    // the two read together as one legend.
    put(Canvas12, win, QRect(246, 660, 21, 22), Bottom);
}

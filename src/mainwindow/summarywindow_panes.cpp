// The accounts pane and the transactions pane: list set-up, colours,
// reordering, the balance mode, sorting, reconciled marks, moving a
// transaction to another account, add, edit, delete and search.
#include "mainwindow/summarywindow.h"

#include "ledger/booking.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "platform/dates.h"
#include "platform/displaytext.h"
#include "platform/gui/dialogs.h"
#include "platform/textcase.h"
#include "store/listboxmanager.h"
#include "widgets/autobutton.h"
#include "widgets/pictures.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

void paintSelectedGradient(QPainter* p, const QRect& r);

namespace {
const char* const kAccountRowProperty = "cwAccountRow";

void drawShadow(QPainter& p, const QWidget* strip)
{
    const QPixmap shadow = Pictures::get(QStringLiteral("btnShad2"));
    if (!shadow.isNull())
        p.drawPixmap(strip->rect(), shadow);
}
} // namespace

void SummaryWindow::bindHandlers()
{
    // --- accounts pane ---
    accountsBox->setColumnAlignment(Acc::Opening, Qt::AlignRight);
    accountsBox->setColumnAlignment(Acc::Total, Qt::AlignRight);
    accountsBox->setColumnAlignment(Acc::Balance, Qt::AlignRight);
    accountsBox->setColumnAlignment(Acc::Number, Qt::AlignRight);
    accountsBox->setColumnAlignmentOffset(Acc::Balance, -5);
    accountsBox->setAmountColumns({Acc::Opening, Acc::Total, Acc::Balance});
    accountsBox->cellTextColor = [this](int row, int, bool isSelected) { return accountsBox_TextColor(row, isSelected); };
    accountsBox->paintCellBackground = [](QPainter* p, int, int, const QRect& r, bool isSelected) {
        if (!isSelected)
            return false;
        paintSelectedGradient(p, r);
        return true;
    };
    accountsBox->dropFilter = [this](int from, int to) { return accountsBox_DragReorderRows(from, to); };
    connect(accountsBox, &ListView::rowDropped, this, [this] { saveLists(); });
    connect(accountsBox, &ListView::doubleClick, this, &SummaryWindow::accountsBox_DoubleClick);
    connect(accountsBox, &ListView::change, this, [this] { shadowCan1->update(); });
    Canvas5->mouseDownHook = [](const QPoint&) { return true; }; // no heading press reaches the list
    shadowCan1->paintHook = [this](QPainter& p) { drawShadow(p, shadowCan1); };
    shadowCan->paintHook = [this](QPainter& p) { drawShadow(p, shadowCan); };
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton_Action();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton_Action();
    });

    // --- transactions pane ---
    transBox->setColumnAlignment(Trans::Amount, Qt::AlignRight);
    transBox->setColumnAlignment(Trans::Number, Qt::AlignRight);
    transBox->setColumnAlignment(Trans::Adjustment, Qt::AlignRight);
    transBox->setColumnAlignment(Trans::Total, Qt::AlignRight);
    transBox->setColumnAlignmentOffset(Trans::Total, -5);
    transBox->setAmountColumns({Trans::Total});
    transBox->setDateColumns({Trans::Date});
    transBox->setCheckboxColumn(Trans::Account);
    transBox->paintCellBackground = [this](QPainter* p, int row, int column, const QRect& r, bool) {
        p->fillRect(r, row % 2 == 0 ? QColor(217, 233, 255) : QColor(255, 255, 255));
        // Thin dotted lines between the columns.
        if (column < transBox->columnCount() - 1) {
            QPen pen(QColor(190, 190, 190));
            pen.setStyle(Qt::DotLine);
            p->setPen(pen);
            p->drawLine(r.right(), r.top(), r.right(), r.bottom());
        }
        return false;
    };
    connect(transBox, &ListView::headerPressed, this, &SummaryWindow::transBox_HeaderPressed);
    connect(transBox, &ListView::cellAction, this, [this](int row, int) { transBox_CellAction(row); });
    connect(transBox, &ListView::doubleClick, this, &SummaryWindow::editTransaction);
    connect(transBox, &ListView::change, this, [this] { shadowCan->update(); });
    transBox->setContextMenuPolicy(Qt::DefaultContextMenu);
    transBox->viewport()->installEventFilter(this);
    accountsBox->viewport()->installEventFilter(this);
    transBox->installEventFilter(this);
    EditField1->installEventFilter(this);
    notesfld->installEventFilter(this);

    // --- ledger list ---
    connect(LedgerList, &ListView::change, this, &SummaryWindow::LedgerList_Change);

    // --- splitter: the accounts pane above, the transactions pane below ---
    WindowSplitter1->AddControl(accountsBox, true);
    WindowSplitter1->AddControl(Canvas11, false);
    WindowSplitter1->AddControl(Rectangle1, true);
}

bool SummaryWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == this && e->type() == QEvent::Close) {
        // Before anything else sees the close: one the user takes back goes
        // no further.
        if (readyToClose())
            return false;
        e->ignore();
        return true;
    }
    if (o == transBox->viewport()) {
        // A contextual click neither selects nor ticks: the move menu acts on the selection as it was.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick
            || e->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::RightButton)
                return true;
        }
        if (e->type() == QEvent::ContextMenu) {
            auto* ce = static_cast<QContextMenuEvent*>(e);
            QMenu menu(this);
            transBox_ConstructContextualMenu(&menu);
            if (QAction* chosen = menu.exec(ce->globalPos()))
                transBox_ContextualMenuAction(chosen);
            return true;
        }
    }
    if ((o == transBox->viewport() || o == accountsBox->viewport()) && e->type() == QEvent::Wheel)
        redrawShadows();
    if (o == EditField1 && e->type() == QEvent::KeyPress) {
        // Return runs the search whatever the field holds; the keypad's Enter does not.
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Return && !(ke->modifiers() & Qt::KeypadModifier))
            findTrans();
    }
    // Not while the close handling saves them itself or asks, nor once
    // the program is ending.
    if (o == notesfld && e->type() == QEvent::FocusOut && !m_closing && !s_ending)
        saveNotes();
    return QMainWindow::eventFilter(o, e);
}

void SummaryWindow::redrawShadows()
{
    shadowCan->update();
    shadowCan1->update();
}

// --- accounts pane -----------------------------------------------------------

QColor SummaryWindow::accountsBox_TextColor(int row, bool isSelected) const
{
    QColor c;
    if (row != 0 && accountsBox->cell(row, Acc::Balance).contains(QLatin1Char('-'))
        && !ci::equals(accountsBox->cell(row, Acc::Type), u"revenue"))
        c = QColor(255, 0, 0);
    if (row == 0)
        c = QColor(0, 128, 64);
    if (isSelected)
        c = QColor(255, 255, 255);
    return c;
}

bool SummaryWindow::accountsBox_DragReorderRows(int from, int to)
{
    // The base account stays in row 0: nothing lands above it and it is not dragged away.
    if (to == 0 || from == 0) {
        Dialogs::get().beep();
        return false;
    }
    return true;
}

void SummaryWindow::accountsBox_DoubleClick()
{
    if (accountsBox->listIndex() < 1)
        return;
    showAccountTransactions();
}

void SummaryWindow::RadioButton_Action()
{
    // The mode changes the totals alone.
    calcAll(false);
}

// --- transactions pane -------------------------------------------------------

void SummaryWindow::transBox_HeaderPressed(int column)
{
    if (column == Trans::Date) {
        // The date key's number sorts by date, in every year the calendar
        // offers; successive presses alternate the direction.
        m_dateSort = m_dateSort == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        transBox->list()->sortByCellNumber(Trans::DateKey, m_dateSort, Dates::keyValue);
        saveLists();
        return;
    }
    // Any other heading sorts on its own text; the order is saved with the next save.
    const Qt::SortOrder order = m_headingSort.value(column, Qt::DescendingOrder) == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    m_headingSort.insert(column, order);
    transBox->list()->sortByCell(column, order);
    if (!theLedger.isEmpty())
        m_unsaved = true; // until then the files do not hold it
}

void SummaryWindow::transBox_CellAction(int row)
{
    transBox->setCell(row, Trans::Reconciled,
                      transBox->cellCheck(row) ? QStringLiteral("true") : QStringLiteral("false"));
    // One tick, one save: in Reconcile mode the recomputation saves both
    // files once, at the end of the scope.
    OneSave once(this);
    if (RadioButton2->isChecked())
        calcAll();
    else
        saveLists();
}

void SummaryWindow::transBox_ConstructContextualMenu(QMenu* menu)
{
    for (int i = 1; i < accountsBox->rowCount(); ++i) {
        const ListModel& accounts = *accountsBox->list();
        QAction* a = menu->addAction(menuItemText(accounts.cellView(i, Acc::Number)) + QLatin1Char('-')
                                     + menuItemText(accounts.cellView(i, Acc::Name)));
        a->setProperty(kAccountRowProperty, i);
    }
}

void SummaryWindow::transBox_ContextualMenuAction(QAction* item)
{
    const int row = transBox->listIndex();
    if (!item || row < 0)
        return;
    const int i = item->property(kAccountRowProperty).toInt();
    if (i < 1 || i >= accountsBox->rowCount())
        return;
    transBox->setCell(row, Trans::Number, accountsBox->cell(i, Acc::Number));
    transBox->setCell(row, Trans::Account, accountsBox->cell(i, Acc::Name));
    calcAll();
}

void SummaryWindow::addtransbtn_Action()
{
    if (!ledgerSelected())
        return;
    showTransactionEditor();
}

void SummaryWindow::editTransBtn_Action()
{
    editTransaction();
}

void SummaryWindow::deltransbtn_Action()
{
    const QList<int> rows = transBox->selectedRows();
    if (rows.isEmpty()) {
        MsgBox(QStringLiteral("No transaction selected."), this);
        return;
    }
    if (!Dialogs::confirmDelete(Booking::deleteQuestion(rows.size()), this))
        return;
    transBox->removeRows(std::vector<int>(rows.begin(), rows.end()));
    // Recomputed, then both lists saved once, display spaces included.
    calcAllUnsaved();
    if (ledgerSelected())
        saveLists();
}

void SummaryWindow::Canvas7_Action()
{
    if (!EditField1->text().isEmpty())
        findTrans();
}

void SummaryWindow::endSearch_Action()
{
    transBox->setListIndex(-1);
    EditField1->clear();
    endSearch->setVisible(false);
}

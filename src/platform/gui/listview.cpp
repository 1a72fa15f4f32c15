#include "platform/gui/listview.h"

#include "platform/gui/cellfields.h"
#include "platform/displaytext.h"
#include "platform/textcase.h"
#include "platform/parallel.h"

#include <QApplication>
#include <QDropEvent>
#include <QItemSelection>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <array>
#include <mutex>
#include <cmath>

namespace {

// How much of an amount or date cell is measured: more than any amount
// or date holds.
constexpr qsizetype kMeasuredChars = 64;

std::function<QPixmap(const QString&)>& pictureLookup()
{
    static std::function<QPixmap(const QString&)> f;
    return f;
}

class ListDelegate : public QStyledItemDelegate {
public:
    explicit ListDelegate(ListView* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool isSelected = option.state & QStyle::State_Selected;
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.state &= ~QStyle::State_HasFocus; // no focus frame (see the constructor)
        bool bgDone = false;
        if (m_view->paintCellBackground)
            bgDone = m_view->paintCellBackground(p, index.row(), index.column(), option.rect, isSelected);
        if (bgDone) {
            opt.state &= ~QStyle::State_Selected;
            opt.backgroundBrush = Qt::NoBrush;
        }
        if (m_view->cellBold(index.row(), index.column()))
            opt.font.setBold(true);
        if (index.column() == m_view->pictureColumn()) {
            const QString pic = index.data(ListModel::PictureRole).toString();
            if (!pic.isEmpty()) {
                const QPixmap px = ListView::pictureFor(pic);
                if (!px.isNull()) {
                    opt.features |= QStyleOptionViewItem::HasDecoration;
                    opt.icon = QIcon(px);
                    opt.decorationSize = px.deviceIndependentSize().toSize();
                }
            }
        }
        if (m_view->paintCellText && m_view->paintCellText(p, index.row(), index.column(), option.rect, isSelected))
            return;
        opt.displayAlignment = m_view->columnAlignment(index.column());
        if (m_view->cellTextColor) {
            const QColor c = m_view->cellTextColor(index.row(), index.column(), isSelected);
            if (c.isValid()) {
                opt.palette.setColor(QPalette::Text, c);
            }
        }
        if (const int offset = m_view->columnAlignmentOffset(index.column())) {
            // Background across the whole cell, text within the shifted rectangle.
            m_view->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, m_view);
            opt.rect.adjust(0, 0, offset, 0);
        }
        m_view->style()->drawControl(QStyle::CE_ItemViewItem, &opt, p, m_view);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (m_view->rowHeight() > 0)
            s.setHeight(m_view->rowHeight());
        return s;
    }

    // An in-place edit shows a bounded part of a long cell, as the editors
    // do, and keeps the part it does not show.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor)
            QObject::connect(editor, &QObject::destroyed, this, [this, editor] { m_cells.forget(editor); });
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            m_cells.fill(line, index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (const auto* line = qobject_cast<QLineEdit*>(editor)) {
            model->setData(index, m_cells.text(line), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    ListView* m_view;
    mutable CellFields m_cells;
};

// The headings of every list: a heading wider than its column is shortened
// with "…" to the room the style leaves for it, never cut mid-letter. Only
// what is painted is shortened: a column's size is measured on its whole
// heading.
class ListHeader : public QHeaderView {
public:
    explicit ListHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        m_painted = rect;
        QHeaderView::paintSection(painter, rect, logicalIndex);
        m_painted = QRect();
    }
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        if (m_painted.isNull())
            return;
        QStyleOptionHeader section = *option;
        section.rect = m_painted;
        const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this).width();
        option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, room);
    }

private:
    mutable QRect m_painted; // the section being painted
};

} // namespace

ListView::ListView(int columns, QWidget* parent)
    : QTreeView(parent)
    , m_model(new ListModel(columns, this))
{
    auto* headings = new ListHeader(this);
    headings->setDefaultAlignment(header()->defaultAlignment()); // the tree's own, left
    setHeader(headings);
    setModel(m_model);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    // No focus frame, on the row or on a cell: a row looks the same with or
    // without the keyboard focus.
    setAllColumnsShowFocus(false);
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    setItemDelegate(new ListDelegate(this));
    // Every list is designed white with black text under its bands, fills and
    // coloured amounts; it keeps those colours whatever the desktop palette,
    // so its rows read the same under a dark theme. The selection keeps the
    // palette's highlight and highlighted text.
    QPalette pal = palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Base, Qt::white);
        pal.setColor(g, QPalette::AlternateBase, Qt::white);
        pal.setColor(g, QPalette::Text, Qt::black);
    }
    setPalette(pal);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Q_EMIT change(); });
    connect(header(), &QHeaderView::sectionPressed, this, [this](int c) { Q_EMIT headerPressed(c); });
    connect(header(), &QHeaderView::sectionResized, this, &ListView::keepColumnsInView);
    connect(m_model, &ListModel::userChecked, this, [this](int row) { Q_EMIT cellAction(row, m_model->checkboxColumn()); });
    connect(m_model, &ListModel::cellEdited, this, &ListView::cellEdited);
    for (int c = 0; c < columns; ++c)
        m_widths.append(1.0 / columns);
    applyWidths();
}

int ListView::listIndex() const
{
    // From the selection's ranges: linear in their number, whatever the
    // number of rows selected (every selection here is of whole rows).
    int lowest = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (range.isValid() && (lowest < 0 || range.top() < lowest))
            lowest = range.top();
    }
    return lowest;
}

void ListView::setListIndex(int row)
{
    if (row < 0 || row >= rowCount()) {
        selectionModel()->clearSelection();
        setCurrentRow(-1);
        return;
    }
    const QModelIndex i = keyIndex(row);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int ListView::removeRows(const std::vector<int>& rows)
{
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    std::vector<char> gone(size_t(rowCount()), 0);
    for (int r : rows) {
        if (r >= 0 && r < rowCount())
            gone[size_t(r)] = 1;
    }
    // Whether a selected row goes (over the selection's ranges, once each).
    bool selectionHit = false;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int r = range.top(); range.isValid() && r <= range.bottom() && !selectionHit; ++r)
            selectionHit = gone[size_t(r)];
    }
    // Where the current row goes: the last row before it that stays, else
    // the first one after it; none when no row stays.
    int successor = -1;
    if (current >= 0 && gone[size_t(current)]) {
        for (int r = current - 1; r >= 0 && successor < 0; --r) {
            if (!gone[size_t(r)])
                successor = r;
        }
        for (int r = current + 1; r < rowCount() && successor < 0; ++r) {
            if (!gone[size_t(r)])
                successor = r;
        }
        if (successor >= 0) {
            int below = 0; // removed rows before the successor
            for (int r = 0; r < successor; ++r)
                below += gone[size_t(r)];
            successor -= below;
        }
    }
    int removed;
    {
        // The selection of the rows that stay is carried over by the model;
        // the change is told once, below.
        const QSignalBlocker block(selectionModel());
        removed = m_model->removeRows(rows);
    }
    if (removed == 0)
        return 0;
    if (successor >= 0) {
        const QModelIndex now = keyIndex(successor);
        selectionModel()->setCurrentIndex(now, QItemSelectionModel::NoUpdate);
        // The list shows the new current row, as it does whenever the current row moves.
        if (isVisible() && hasAutoScroll())
            scrollTo(now);
    }
    viewport()->update();
    if (selectionHit)
        Q_EMIT change();
    return removed;
}

bool ListView::selected(int row) const
{
    return row >= 0 && row < rowCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

void ListView::setSelected(int row, bool on)
{
    if (row < 0 || row >= rowCount())
        return;
    selectionModel()->select(m_model->index(row, 0),
                             (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                 | QItemSelectionModel::Rows);
}

QList<int> ListView::selectedRows() const
{
    QList<int> out;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (!range.isValid())
            continue;
        for (int r = range.top(); r <= range.bottom(); ++r)
            out.append(r);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void ListView::setSelectedRows(const QList<int>& rows)
{
    // Runs of neighbouring rows become one range each.
    QItemSelection selection;
    const int last = m_model->columnCount() - 1;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        const int top = std::max(rows[i], 0);
        const int bottom = std::min(rows[j], rowCount() - 1);
        if (top <= bottom)
            selection.select(m_model->index(top, 0), m_model->index(bottom, last));
        i = j + 1;
    }
    const bool had = selectionModel()->hasSelection();
    {
        // Clearing first keeps the selection model from comparing the old
        // and new selections range by range; the change is signalled once.
        const QSignalBlocker block(selectionModel());
        selectionModel()->clearSelection();
    }
    if (selection.isEmpty()) {
        if (had)
            Q_EMIT change();
    }
    else
        selectionModel()->select(selection, QItemSelectionModel::Select); // the ranges are whole rows already
    viewport()->update();
}

QModelIndex ListView::keyIndex(int row) const
{
    // The checkbox's column where the list shows one, so Space ticks it;
    // else the first column shown.
    int column = m_model->checkboxColumn();
    if (column < 0 || column >= columnCount() || isColumnHidden(column)) {
        column = 0;
        while (column + 1 < columnCount() && isColumnHidden(column))
            ++column;
    }
    return m_model->index(row, column);
}

void ListView::setCurrentRow(int row)
{
    const QModelIndex now = row >= 0 && row < rowCount() ? keyIndex(row) : QModelIndex();
    // Moving the current row scrolls to it; not here.
    const bool scroll = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(now, QItemSelectionModel::NoUpdate);
    setAutoScroll(scroll);
}

void ListView::focusInEvent(QFocusEvent* e)
{
    const bool none = !currentIndex().isValid();
    QTreeView::focusInEvent(e);
    // The view would make its first row current when it gets the focus
    // without one, and Space would then tick a row nobody picked. The list
    // keeps no current row until a key moves to one or a click picks one.
    if (none && currentIndex().isValid())
        setCurrentRow(-1);
}

QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (rowCount() == 0)
        return QModelIndex();
    if (currentIndex().isValid()) {
        const QModelIndex to = QTreeView::moveCursor(action, modifiers);
        return to.isValid() ? keyIndex(to.row()) : to;
    }
    // No current row (the view would send every key to the first row):
    // End goes to the last row, PageDown as far below the first row as it
    // goes from there, any other key to the first row.
    switch (action) {
    case MoveEnd:
        return keyIndex(rowCount() - 1);
    case MovePageDown: {
        const QRect first = visualRect(keyIndex(0));
        const QModelIndex below = indexAt(QPoint(first.center().x(), first.top() + viewport()->height()));
        return keyIndex(below.isValid() ? below.row() : rowCount() - 1);
    }
    default:
        return keyIndex(0);
    }
}

void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // A click makes the cell under it current, in any column; the keyboard
    // acts on that row in its own column.
    if (current.isValid() && current.column() != keyIndex(current.row()).column()) {
        selectionModel()->setCurrentIndex(keyIndex(current.row()), QItemSelectionModel::NoUpdate);
        return;
    }
    QTreeView::currentChanged(current, previous);
}

QItemSelectionModel::SelectionFlags ListView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // With no current row a key has no row to extend the selection from:
    // it selects the row it goes to, Shift or not.
    if (event && event->type() == QEvent::KeyPress && index.isValid() && !currentIndex().isValid())
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return QTreeView::selectionCommand(index, event);
}

void ListView::keyboardSearch(const QString& search)
{
    // Typing goes to the row whose text, as the list shows it, begins with
    // what was typed (a ledger's name is stored after two spaces, which
    // nobody types), in the column the keyboard acts on; the same letter
    // again goes to the next such row. A search never begins with Space:
    // Space ticks the current row, and without one (or without a checkbox)
    // it picks no row.
    if (search.isEmpty()) {
        m_typed.invalidate(); // the next key begins a search
        return;
    }
    const bool begins = !m_typed.isValid() || m_typed.elapsed() > QApplication::keyboardInputInterval();
    if (begins && search.startsWith(QLatin1Char(' ')))
        return;
    m_typed.start();
    m_typedText = begins ? search : m_typedText + search;
    const int rows = rowCount();
    if (rows == 0)
        return;
    const bool sameKey = m_typedText.size() > 1 && m_typedText.count(m_typedText.back()) == m_typedText.size();
    const QStringView wanted = sameKey ? QStringView(m_typedText).first(1) : QStringView(m_typedText);
    // From the current row on when more is typed; from the row after it
    // for a new search or the same letter again; without a current row
    // from the first row.
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const int start = current < 0 ? 0 : (begins || sameKey) ? current + 1 : current;
    const int column = keyIndex(0).column();
    for (int i = 0; i < rows; ++i) {
        const int r = (start + i) % rows;
        QStringView shown = displayText(m_model->cellView(r, column));
        while (!shown.isEmpty() && shown.front().isSpace())
            shown = shown.mid(1);
        if (ci::startsWith(shown, wanted)) {
            setCurrentIndex(keyIndex(r));
            return;
        }
    }
}

void ListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // A change of many ranges repaints the list whole instead of range by range.
    if (selected.size() + deselected.size() > 64) {
        viewport()->update();
        return;
    }
    QTreeView::selectionChanged(selected, deselected);
}

void ListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // A change of many rows (a recomputation touches every row) is handed
    // on for the rows on screen only: the tree view would otherwise work
    // out the rectangle of every cell of the range. Row 0 is always handed
    // on, since its height is the one every row takes.
    if (bottomRight.row() - topLeft.row() < 64) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    if (topLeft.row() == 0)
        QTreeView::dataChanged(m_model->index(0, topLeft.column()), m_model->index(0, bottomRight.column()), roles);
    // Nothing laid out on screen (hidden, or a layout pending): the next
    // layout and paint read the rows afresh.
    const QModelIndex firstShown = indexAt(QPoint(0, 0));
    const QModelIndex lastShown = indexAt(QPoint(0, viewport()->height() - 1));
    const int first = std::max(topLeft.row(), firstShown.isValid() ? firstShown.row() : rowCount());
    const int last = std::min(bottomRight.row(), lastShown.isValid() ? lastShown.row() : rowCount() - 1);
    if (first <= last)
        QTreeView::dataChanged(m_model->index(first, topLeft.column()), m_model->index(last, bottomRight.column()),
                               roles);
    viewport()->update();
}

void ListView::setMultipleSelection(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ListView::setColumnWidths(const QString& percentages)
{
    m_widths.clear();
    for (const QString& part : percentages.split(QLatin1Char(','))) {
        QString p = part.trimmed();
        p.remove(QLatin1Char('%'));
        m_widths.append(p.toDouble() / 100.0);
    }
    applyWidths();
}

void ListView::setAmountColumns(const QList<int>& columns)
{
    m_amountColumns = columns;
    setWholeColumns();
}

void ListView::setDateColumns(const QList<int>& columns)
{
    m_dateColumns = columns;
    setWholeColumns();
}

void ListView::setWholeColumns()
{
    // Any change of the rows may change the longest amount or date; it is
    // measured once, after the change is complete.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &ListView::wholeTextsChanged, Qt::UniqueConnection);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ListView::wholeTextsChanged, Qt::UniqueConnection);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ListView::wholeTextsChanged, Qt::UniqueConnection);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ListView::wholeTextsChanged, Qt::UniqueConnection);
    m_wholeColumns = m_amountColumns;
    for (int c : std::as_const(m_dateColumns)) {
        if (!m_wholeColumns.contains(c))
            m_wholeColumns.append(c);
    }
    wholeTextsChanged();
}

void ListView::wholeTextsChanged()
{
    if (m_wholeDirty)
        return;
    m_wholeDirty = true;
    QMetaObject::invokeMethod(this, &ListView::applyWidths, Qt::QueuedConnection);
}

int ListView::wholeWidth(int column) const
{
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return m_longest.value(column) + 1 + 2 * margin - std::min(0, columnAlignmentOffset(column));
}

void ListView::measureWholeColumns()
{
    // A text's width as the sum of its characters' advances (amounts and
    // dates are digits, signs, points and slashes, which do not kern), from
    // a table per font: one pass over the rows without laying out any text.
    // The pass runs on several threads for the plain-ASCII texts, which
    // need the tables only; a text with any other character is measured
    // here, with the font, after the pass.
    struct Advances {
        QFontMetricsF fm;
        std::array<qreal, 128> ascii;
        explicit Advances(const QFont& f)
            : fm(f)
        {
            for (int i = 0; i < 128; ++i)
                ascii[size_t(i)] = fm.horizontalAdvance(QChar(i));
        }
        // -1 when the text holds a character outside the table.
        int asciiWidth(QStringView text) const
        {
            qreal w = 0;
            for (QChar ch : text.left(kMeasuredChars)) {
                if (ch.unicode() >= 128)
                    return -1;
                w += ascii[ch.unicode()];
            }
            return int(std::ceil(w));
        }
        int width(QStringView text) const
        {
            qreal w = 0;
            for (QChar ch : text.left(kMeasuredChars))
                w += ch.unicode() < 128 ? ascii[ch.unicode()] : fm.horizontalAdvance(ch);
            return int(std::ceil(w));
        }
    };
    QFont boldFont = font();
    boldFont.setBold(true);
    const Advances plain(font()), bold(boldFont);
    m_longest.clear();
    const ListModel& model = *m_model;
    for (int c : std::as_const(m_wholeColumns)) {
        std::mutex mutex;
        int widest = 0;
        QList<int> others; // rows whose text needs the font
        Parallel::forRanges(model.rowCount(), 16384, [&](qsizetype from, qsizetype to) {
            int w = 0;
            QList<int> mine;
            for (int r = int(from); r < int(to); ++r) {
                const int one = (cellBold(r, c) ? bold : plain).asciiWidth(model.cellView(r, c));
                if (one < 0)
                    mine.append(r);
                w = std::max(w, one);
            }
            std::lock_guard<std::mutex> lock(mutex);
            widest = std::max(widest, w);
            others.append(mine);
        });
        for (int r : others)
            widest = std::max(widest, (cellBold(r, c) ? bold : plain).width(model.cellView(r, c)));
        m_longest.insert(c, widest);
    }
}

void ListView::applyWidths()
{
    if (m_wholeDirty) {
        m_wholeDirty = false;
        measureWholeColumns();
    }
    const int avail = viewport()->width();
    QList<int> widths(columnCount(), 0);
    for (int c = 0; c < columnCount(); ++c) {
        const double w = c < m_widths.size() ? m_widths[c] : 0.0;
        setColumnHidden(c, w <= 0.0);
        if (w > 0.0)
            widths[c] = int(w * avail);
    }
    // Amount and date columns take what their texts need; the other shown
    // columns give it up, the widest first, and with it what the widths
    // together ask beyond the list's width (a design's 101%), so that no
    // column reaches past the edge and a right-aligned text keeps its margin.
    int owed = 0;
    for (int w : widths)
        owed += w;
    owed = std::max(0, owed - avail);
    for (int c : std::as_const(m_wholeColumns)) {
        const int need = c < columnCount() ? std::min(wholeWidth(c), avail) : 0;
        if (widths[c] > 0 && need > widths[c]) {
            owed += need - widths[c];
            widths[c] = need;
        }
    }
    while (owed > 0) {
        int widest = 0, count = 0, next = 0;
        for (int c = 0; c < columnCount(); ++c) {
            if (m_wholeColumns.contains(c) || widths[c] <= 0)
                continue;
            if (widths[c] > widest) {
                next = widest;
                widest = widths[c];
                count = 1;
            } else if (widths[c] == widest) {
                ++count;
            } else {
                next = std::max(next, widths[c]);
            }
        }
        if (count == 0)
            break;
        const int step = std::min(widest - next, (owed + count - 1) / count);
        for (int c = 0; c < columnCount() && owed > 0; ++c) {
            if (!m_wholeColumns.contains(c) && widths[c] == widest) {
                const int take = std::min(step, owed);
                widths[c] -= take;
                owed -= take;
            }
        }
    }
    // The widths fit once all are set, not on the way there.
    m_sizing = true;
    for (int c = 0; c < columnCount(); ++c) {
        if (!isColumnHidden(c))
            header()->resizeSection(c, widths[c]);
    }
    m_sizing = false;
}

void ListView::keepColumnsInView(int column, int oldSize, int newSize)
{
    // A heading's edge dragged (or double-clicked) wider takes only the room
    // the other columns leave: the list scrolls only up and down, so a
    // column pushed past its right edge could not be brought back.
    if (m_sizing || oldSize <= 0 || newSize <= oldSize)
        return;
    int total = 0;
    for (int c = 0; c < columnCount(); ++c) {
        if (!isColumnHidden(c))
            total += header()->sectionSize(c);
    }
    const int over = total - viewport()->width();
    if (over <= 0)
        return;
    m_sizing = true;
    header()->resizeSection(column, std::max(oldSize, newSize - over));
    m_sizing = false;
}

void ListView::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignment.insert(column, alignment);
    viewport()->update();
}

void ListView::setRowHeight(int pixels)
{
    m_rowHeight = pixels;
    scheduleDelayedItemsLayout();
}

void ListView::setColumnAlignmentOffset(int column, int offset)
{
    m_alignOffset.insert(column, offset);
    viewport()->update();
}

Qt::Alignment ListView::columnAlignment(int column) const
{
    return m_alignment.value(column, Qt::AlignLeft | Qt::AlignVCenter) | Qt::AlignVCenter;
}

void ListView::setCellBold(int row, int column, bool bold)
{
    const quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
    if (bold)
        m_bold.insert(key);
    else
        m_bold.remove(key);
    viewport()->update();
}

void ListView::clearCellBold()
{
    m_bold.clear();
    viewport()->update();
}

bool ListView::cellBold(int row, int column) const
{
    if (m_bold.isEmpty())
        return false;
    return m_bold.contains((quint64(quint32(row)) << 32) | quint32(column));
}

int ListView::pictureColumn() const
{
    for (int c = 0; c < columnCount(); ++c) {
        if (!isColumnHidden(c))
            return c;
    }
    return 0;
}

void ListView::setDragReorder(bool on)
{
    m_model->setDragReorder(on);
    setDragEnabled(on);
    setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void ListView::setPictureLookup(std::function<QPixmap(const QString&)> lookup)
{
    pictureLookup() = std::move(lookup);
}

QPixmap ListView::pictureFor(const QString& name)
{
    return pictureLookup() ? pictureLookup()(name) : QPixmap();
}

void ListView::resizeEvent(QResizeEvent* e)
{
    QTreeView::resizeEvent(e);
    applyWidths();
}

void ListView::changeEvent(QEvent* e)
{
    QTreeView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        m_wholeDirty = !m_wholeColumns.isEmpty();
        applyWidths();
    }
}

void ListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTreeView::mouseDoubleClickEvent(e);
    if (indexAt(e->position().toPoint()).isValid())
        Q_EMIT doubleClick();
}

void ListView::startDrag(Qt::DropActions supported)
{
    m_dragRow = currentIndex().isValid() ? currentIndex().row() : -1;
    QTreeView::startDrag(supported);
}

void ListView::dropEvent(QDropEvent* e)
{
    // Rows move only here, through the model, so indices stay under our control.
    const int from = m_dragRow;
    m_dragRow = -1;
    if (from < 0 || e->source() != this) {
        e->ignore();
        return;
    }
    const QModelIndex target = indexAt(e->position().toPoint());
    int to = target.isValid() ? target.row() : rowCount();
    if (target.isValid()) {
        const QRect r = visualRect(target);
        if (e->position().y() > r.center().y())
            ++to;
    }
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    if (dropFilter && !dropFilter(from, to))
        return;
    if (to == from || to == from + 1)
        return;
    m_model->moveRow(from, to);
    const int landed = to > from ? to - 1 : to;
    setListIndex(landed);
    Q_EMIT rowDropped(from, landed);
}

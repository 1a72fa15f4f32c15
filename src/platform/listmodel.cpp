/*
 * A table model in which each row holds all its cells in one string, with ends[i] the offset just
 * past cell i; cells are read as slices of that string. Writes go through replaceCell or
 * replaceCells, which splice the string and shift the later ends. cellChanged and rowsRewritten
 * report those writes, but between beginBatch and endBatch they only mark the model dirty, and one
 * dataChanged over the whole table follows at the end. Reorders remap persistent indices by hand
 * inside layout signals.
 */
#include "platform/listmodel.h"

#include "platform/displaytext.h"
#include "platform/parallel.h"

#include <algorithm>
#include <cstring>

ListModel::ListModel(int columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
{
    m_headings.resize(columns);
    m_editable.resize(columns);
}

QString ListModel::cell(int row, int column) const
{
    return cellView(row, column).toString();
}

void ListModel::setCell(int row, int column, const QString& text)
{
    // A column past the row's stored cells is allowed; replaceCell pads the row up to it.
    if (!validRow(row) || column < 0)
        return;
    // Unchanged text skips both the splice and dataChanged.
    if (cellView(row, column) == text)
        return;
    replaceCell(row, column, text.constData(), text.size());
}

void ListModel::setCell(int row, int column, QLatin1StringView text)
{
    if (!validRow(row) || column < 0)
        return;
    if (cellView(row, column).compare(text) == 0)
        return;
    // Latin-1 bytes map one to one onto the first 256 code points, so each byte widens directly to
    // a QChar; up to 64 characters stay on the stack.
    QVarLengthArray<QChar, 64> wide(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        wide[i] = QChar(uchar(text.data()[i]));
    replaceCell(row, column, wide.constData(), wide.size());
}

void ListModel::replaceCell(int row, int column, const QChar* text, qsizetype size)
{
    Row& r = m_rows[size_t(row)];
    // Missing cells are added as empty ones, each new end repeating the last. For example, ends
    // {3,5} padded for column 3 become {3,5,5,5}.
    while (r.ends.size() <= column)
        r.ends.append(r.ends.isEmpty() ? 0 : r.ends.last());
    const quint32 start = column == 0 ? 0 : r.ends[column - 1];
    const quint32 end = r.ends[column];
    r.text.replace(start, end - start, text, size);
    const qint64 delta = qint64(size) - qint64(end - start);
    if (delta != 0) {
        // Every end from the changed column on shifts by the change in length. For example, ends
        // {3,5,9} with column 1 set to "abcd" give start 3, end 5, delta +2, so the ends become
        // {3,7,11}.
        for (qsizetype c = column; c < r.ends.size(); ++c)
            r.ends[c] = quint32(qint64(r.ends[c]) + delta);
    }
    cellChanged(row, column);
}

namespace {
// Grown in place: a recomputation takes the display space off and puts it
// back on every row, which must not cost an allocation each time.
void appendInRow(ListModel::Row& r, int column, QChar c)
{
    // Padding works as in replaceCell, so any column can take the character.
    while (r.ends.size() <= column)
        r.ends.append(r.ends.isEmpty() ? 0 : r.ends.last());
    const qsizetype at = r.ends[column];
    const qsizetype size = r.text.size();
    r.text.resize(size + 1);
    QChar* const d = r.text.data();
    // The tail after the cell's end moves up one slot to open room. For example, "abXYZ" with ends
    // {2,5} and column 0 becomes "ab" + c + "XYZ" with ends {3,6}.
    std::memmove(d + at + 1, d + at, size_t(size - at) * sizeof(QChar));
    d[at] = c;
    for (qsizetype i = column; i < r.ends.size(); ++i)
        ++r.ends[i];
}
} // namespace

void ListModel::appendToCells(int column, QChar c)
{
    if (column < 0 || m_rows.empty())
        return;
    // The callback writes only the rows in its own [from, to) range, so no two ranges touch the
    // same row.
    Parallel::forRanges(qsizetype(m_rows.size()), 16384, [&](qsizetype from, qsizetype to) {
        for (qsizetype r = from; r < to; ++r)
            appendInRow(m_rows[size_t(r)], column, c);
    });
    // A single whole-table change is reported instead of one per row.
    rowsRewritten();
}

bool ListModel::replaceCells(int row, int first, int count, QStringView text, const qsizetype* lengths)
{
    // Nothing is reported here, even when the row changes; the caller must call cellChanged or
    // rowsRewritten itself.
    if (!validRow(row) || first < 0 || count <= 0)
        return false;
    Row& r = m_rows[size_t(row)];
    // Pads with empty cells up to first + count.
    while (r.ends.size() < first + count)
        r.ends.append(r.ends.isEmpty() ? 0 : r.ends.last());
    const quint32 start = first == 0 ? 0 : r.ends[first - 1];
    const quint32 end = r.ends[first + count - 1];
    // Nothing is rewritten only when both the text and every split point match; the same text
    // split differently is still rewritten.
    bool same = QStringView(r.text).mid(start, end - start) == text;
    for (int i = 0, at = int(start); same && i < count; ++i) {
        at += int(lengths[i]);
        same = r.ends[first + i] == quint32(at);
    }
    if (same)
        return false;
    r.text.replace(start, end - start, text.data(), text.size());
    quint32 at = start;
    // The new ends come from the running sum of lengths, which must add up to text.size() for the
    // later ends, shifted by delta below, to stay consistent.
    for (int i = 0; i < count; ++i) {
        at += quint32(lengths[i]);
        r.ends[first + i] = at;
    }
    const qint64 delta = qint64(text.size()) - qint64(end - start);
    if (delta != 0) {
        for (qsizetype c = first + count; c < r.ends.size(); ++c)
            r.ends[c] = quint32(qint64(r.ends[c]) + delta);
    }
    return true;
}

void ListModel::rowsRewritten()
{
    if (m_batch > 0) {
        m_batchDirty = true;
        return;
    }
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, m_columns - 1));
}

QStringView ListModel::rowText(int row) const
{
    if (!validRow(row))
        return {};
    return QStringView(m_rows[size_t(row)].text);
}

const quint32* ListModel::cellEnds(int row) const
{
    // The pointer stays valid only until the row is next changed; cellCountOf gives the number of
    // ends.
    return validRow(row) ? m_rows[size_t(row)].ends.constData() : nullptr;
}

int ListModel::cellCountOf(int row) const
{
    return validRow(row) ? int(m_rows[size_t(row)].ends.size()) : 0;
}

ListModel::Row ListModel::makeRow(const QStringList& cells)
{
    Row r;
    qsizetype total = 0;
    for (const QString& c : cells)
        total += c.size();
    // Reserving the total lets the concatenation allocate once.
    r.text.reserve(total);
    for (const QString& c : cells) {
        r.text += c;
        r.ends.append(quint32(r.text.size()));
    }
    return r;
}

ListModel::Row ListModel::rowOfCells(std::initializer_list<QStringView> cells, qsizetype spare)
{
    Row r;
    qsizetype total = 0;
    for (const QStringView c : cells)
        total += c.size();
    // spare is extra capacity left after the text, so later growth in place, such as
    // appendToCells, need not allocate.
    r.text.reserve(total + spare);
    r.text.resize(total);
    r.ends.resize(qsizetype(cells.size()));
    QChar* const d = r.text.data();
    qsizetype at = 0;
    qsizetype i = 0;
    for (const QStringView c : cells) {
        std::copy_n(c.data(), c.size(), d + at);
        at += c.size();
        r.ends[i++] = quint32(at);
    }
    return r;
}

ListModel::Row ListModel::makeRowFromFields(QStringView line, QStringView separator, int columns)
{
    Row r;
    r.text.reserve(line.size());
    qsizetype pos = 0;
    for (int c = 0; c < columns; ++c) {
        // Once the separators are used up, the remaining columns are empty. For example, "a,b"
        // with "," and 4 columns gives ends {1,2,2,2}; text after the last column's field is
        // dropped.
        if (pos > line.size()) {
            r.ends.append(quint32(r.text.size()));
            continue;
        }
        qsizetype next = line.indexOf(separator, pos);
        if (next < 0)
            next = line.size();
        r.text.append(line.mid(pos, next - pos));
        r.ends.append(quint32(r.text.size()));
        pos = next + separator.size();
    }
    // Releases the capacity reserved for fields that were dropped.
    r.text.squeeze();
    return r;
}

void ListModel::addRow(const QString& cell0)
{
    insertRow(rowCount(), cell0);
}

void ListModel::insertRow(int at, const QString& cell0)
{
    // An out-of-range position lands at the nearer end; the new row has a single cell.
    at = std::clamp(at, 0, rowCount());
    beginInsertRows(QModelIndex(), at, at);
    Row r;
    r.text = cell0;
    r.ends.append(quint32(cell0.size()));
    m_rows.insert(m_rows.begin() + at, std::move(r));
    endInsertRows();
}

void ListModel::addRowCells(const QStringList& cells)
{
    const int at = rowCount();
    beginInsertRows(QModelIndex(), at, at);
    m_rows.push_back(makeRow(cells));
    endInsertRows();
}

void ListModel::appendRows(std::vector<Row>&& rows)
{
    if (rows.empty())
        return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    if (m_rows.empty()) {
        m_rows = std::move(rows); // taken over whole, without a copy of the rows
    } else {
        m_rows.reserve(m_rows.size() + rows.size());
        for (Row& r : rows)
            m_rows.push_back(std::move(r));
    }
    endInsertRows();
}

// Each part is emptied as soon as its rows are moved, releasing its buffer before the next part is
// taken.
void ListModel::appendRows(std::vector<std::vector<Row>>&& parts)
{
    size_t count = 0;
    for (const std::vector<Row>& part : parts)
        count += part.size();
    if (count == 0)
        return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + int(count) - 1);
    m_rows.reserve(m_rows.size() + count);
    for (std::vector<Row>& part : parts) {
        for (Row& r : part)
            m_rows.push_back(std::move(r));
        part = {};
    }
    endInsertRows();
}

void ListModel::removeRow(int row)
{
    removeRows({row});
}

int ListModel::removeRows(std::vector<int> rows)
{
    // The list is sorted, then duplicates and out-of-range rows are dropped. For example,
    // {5,-1,2,5,99} over 10 rows becomes {2,5}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(rows.begin(), std::lower_bound(rows.begin(), rows.end(), 0));
    rows.erase(std::lower_bound(rows.begin(), rows.end(), rowCount()), rows.end());
    if (rows.empty())
        return 0;
    const int first = rows.front();
    const int last = rows.back();
    const int removed = int(rows.size());
    // A contiguous run uses the ordinary remove signals.
    if (last - first + 1 == removed) {
        beginRemoveRows(QModelIndex(), first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
        return removed;
    }
    // Scattered rows: one pass that closes the gaps, and the rows that stay
    // keep their persistent indices (the view's selection among them).
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // newRow maps each old row to its new place, or to -1 when it is removed. Removing {2,5} from
    // 10 rows maps 3→2, 4→3 and 6→4.
    std::vector<int> newRow(m_rows.size());
    size_t next = 0; // index into rows
    int kept = first;
    for (int r = 0; r < first; ++r)
        newRow[size_t(r)] = r;
    for (int r = first; r < int(m_rows.size()); ++r) {
        if (next < rows.size() && rows[next] == r) {
            newRow[size_t(r)] = -1;
            ++next;
            continue;
        }
        newRow[size_t(r)] = kept;
        if (kept != r)
            m_rows[size_t(kept)] = std::move(m_rows[size_t(r)]);
        ++kept;
    }
    m_rows.resize(size_t(kept));
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& idx : from) {
        const int r = newRow[size_t(idx.row())];
        // Persistent indices on removed rows become invalid.
        to.append(r < 0 ? QModelIndex() : index(r, idx.column()));
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return removed;
}

void ListModel::deleteAllRows()
{
    if (m_rows.empty())
        return;
    // Everything is dropped with a reset, and shrink_to_fit frees the vector's capacity as well.
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    endResetModel();
}

void ListModel::moveRow(int from, int to)
{
    // from + 1 == to would leave the row exactly where it is, so it is skipped like from == to.
    if (!validRow(from) || to < 0 || to > rowCount() || from == to || from + 1 == to)
        return;
    // `to` is the row before which the moved row lands (model convention).
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to);
    Row r = std::move(m_rows[size_t(from)]);
    m_rows.erase(m_rows.begin() + from);
    // After the erase, later rows have moved up one. For example, from 1 to 4 inserts at 3, before
    // what was row 4.
    const int dest = to > from ? to - 1 : to;
    m_rows.insert(m_rows.begin() + dest, std::move(r));
    endMoveRows();
}

bool ListModel::cellCheck(int row) const
{
    return validRow(row) && m_rows[size_t(row)].checked;
}

void ListModel::setCellCheck(int row, bool on)
{
    if (!validRow(row) || m_rows[size_t(row)].checked == on)
        return;
    m_rows[size_t(row)].checked = on;
    // Without a checkbox column (negative), the change is reported on column 0.
    cellChanged(row, m_checkboxColumn < 0 ? 0 : m_checkboxColumn);
}

quint16 ListModel::pictureIndex(const QString& name)
{
    // An empty name maps to 0 and is never added; any other name maps to its place in
    // m_pictureNames, added there on first use.
    if (name.isEmpty())
        return 0;
    qsizetype i = m_pictureNames.indexOf(name);
    if (i < 0) {
        m_pictureNames.append(name);
        i = m_pictureNames.size() - 1;
    }
    return quint16(i);
}

QString ListModel::rowPicture(int row) const
{
    if (!validRow(row))
        return QString();
    // value() gives an empty name for an index that is not in the list.
    return m_pictureNames.value(m_rows[size_t(row)].picture);
}

void ListModel::setRowPicture(int row, const QString& name)
{
    if (!validRow(row))
        return;
    m_rows[size_t(row)].picture = pictureIndex(name);
    cellChanged(row, 0);
}

QString ListModel::heading(int column) const
{
    return m_headings.value(column);
}

void ListModel::setHeading(int column, const QString& text)
{
    if (column < 0 || column >= m_columns)
        return;
    m_headings[column] = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void ListModel::setHeadings(const QStringList& headings)
{
    // Headings beyond m_columns are ignored and missing ones keep their old text, yet the signal
    // covers every column.
    for (int c = 0; c < headings.size() && c < m_columns; ++c)
        m_headings[c] = headings[c];
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

void ListModel::setEditableColumn(int column, bool editable)
{
    if (column >= 0 && column < m_columns)
        m_editable[column] = editable;
}

bool ListModel::isEditableColumn(int column) const
{
    // A column out of range counts as not editable.
    return m_editable.value(column, false);
}

void ListModel::sortByCell(int column, Qt::SortOrder order)
{
    std::vector<int> perm(m_rows.size());
    for (size_t i = 0; i < perm.size(); ++i)
        perm[i] = int(i);
    // The stable sort keeps rows with equal cells in their current order, in both directions,
    // because descending tests cmp > 0 instead of negating the ascending test.
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        const int cmp = cellView(a, column).compare(cellView(b, column));
        return order == Qt::AscendingOrder ? cmp < 0 : cmp > 0;
    });
    reorderRows(perm);
}

void ListModel::sortByCellNumber(int column, Qt::SortOrder order, std::optional<qint64> (*number)(QStringView))
{
    // Each cell is read once, not at every comparison.
    struct Item {
        int row;
        std::optional<qint64> value;
    };
    std::vector<Item> items(m_rows.size());
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = {int(i), number(cellView(int(i), column))};
    const auto before = [&](const Item& a, const Item& b) {
        // Cells that give no number sort before all numbers in ascending order, and among
        // themselves by text. For example, "10", "9", "x" ascending give x, 9, 10.
        if (a.value.has_value() != b.value.has_value())
            return !a.value.has_value();
        if (a.value)
            return *a.value < *b.value;
        return cellView(a.row, column).compare(cellView(b.row, column)) < 0;
    };
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        // Descending swaps the arguments, so equal items still keep their order.
        return order == Qt::AscendingOrder ? before(a, b) : before(b, a);
    });
    std::vector<int> perm(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        perm[i] = items[i].row;
    reorderRows(perm);
}

void ListModel::reorderRows(const std::vector<int>& perm)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newPos(m_rows.size());
    // perm[i] is the old row placed at i, and newPos is its inverse; perm {2,0,1} gives newPos
    // {1,2,0}. perm must name every row exactly once.
    for (size_t i = 0; i < perm.size(); ++i) {
        sorted.push_back(std::move(m_rows[size_t(perm[i])]));
        newPos[size_t(perm[i])] = int(i);
    }
    m_rows = std::move(sorted);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& idx : from)
        to.append(index(newPos[size_t(idx.row())], idx.column()));
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListModel::beginBatch()
{
    // Batches nest; only the outermost endBatch reports.
    ++m_batch;
}

void ListModel::endBatch()
{
    // The whole-table signal comes only when something was marked dirty during the batch.
    if (m_batch > 0 && --m_batch == 0 && m_batchDirty) {
        m_batchDirty = false;
        if (!m_rows.empty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, m_columns - 1));
    }
}

void ListModel::cellChanged(int row, int column)
{
    if (m_batch > 0) {
        m_batchDirty = true;
        return;
    }
    // Cells past the model's columns are stored but not shown, so no signal is sent for them.
    if (column < m_columns) {
        const QModelIndex i = index(row, column);
        Q_EMIT dataChanged(i, i);
    }
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rowCount();
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !validRow(index.row()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // Views measure and draw this: a bounded part of a very long cell.
        return displayString(cellView(index.row(), index.column()));
    case Qt::EditRole:
        // Editing works on the whole cell text, not the bounded display part.
        return cell(index.row(), index.column());
    case Qt::CheckStateRole:
        if (index.column() == m_checkboxColumn)
            return cellCheck(index.row()) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case PictureRole:
        return rowPicture(index.row());
    default:
        return QVariant();
    }
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the view calls this, on the user's behalf.
    if (!index.isValid() || !validRow(index.row()))
        return false;
    if (role == Qt::CheckStateRole && index.column() == m_checkboxColumn) {
        const bool on = value.toInt() == Qt::Checked;
        // Unlike setCellCheck, this emits even when the state is unchanged, and adds userChecked
        // so that user clicks can be told apart from changes made in code.
        m_rows[size_t(index.row())].checked = on;
        Q_EMIT dataChanged(index, index);
        Q_EMIT userChecked(index.row());
        return true;
    }
    if (role == Qt::EditRole && isEditableColumn(index.column())) {
        // editFilter can veto an edit, which leaves the cell untouched.
        if (editFilter && !editFilter(index.row(), index.column(), value.toString()))
            return false;
        setCell(index.row(), index.column(), value.toString());
        // cellEdited is emitted even when setCell found the text unchanged and sent nothing.
        Q_EMIT cellEdited(index.row(), index.column());
        return true;
    }
    return false;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return heading(section);
    return QVariant();
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    // The invalid index is the area outside the rows; making it drop-enabled lets a dragged row be
    // dropped past the last row.
    if (!index.isValid())
        return m_dragReorder ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (index.column() == m_checkboxColumn)
        f |= Qt::ItemIsUserCheckable;
    if (isEditableColumn(index.column()))
        f |= Qt::ItemIsEditable;
    if (m_dragReorder)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

Qt::DropActions ListModel::supportedDropActions() const
{
    // Drags only move rows; copying is not offered.
    return Qt::MoveAction;
}

Qt::DropActions ListModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

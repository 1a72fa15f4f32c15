#pragma once
// The list control's data: rows of text cells, a checkbox per row and a
// picture per row, with the words of a list control (cell, setCell, addRow,
// deleteAllRows ...). Rows are kept compact (one string per row with cell
// offsets) so a ledger of 100,000 transactions stays small, and rows move
// only when the code says so: there is no automatic sorting.
//
// Reads out of range give empty text. A cell written past the column count
// is kept and given back but never shown.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <functional>
#include <optional>
#include <initializer_list>
#include <vector>

class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Custom role carrying the row picture's name (column 0 only).
    static constexpr int PictureRole = Qt::UserRole + 1;

    explicit ListModel(int columns, QObject* parent = nullptr);

    // --- list-control words -------------------------------------------
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }
    int lastIndex() const { return rowCount() - 1; }

    QString cell(int row, int column) const;
    inline QStringView cellView(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // The same for Latin-1 text (amounts, date keys): nothing is allocated
    // when the cell already holds that text.
    void setCell(int row, int column, QLatin1StringView text);
    // Appends one character to that cell of every row, with one change
    // notice (at the end of the batch when one is open).
    void appendToCells(int column, QChar c);
    // Replaces `count` neighbouring cells from `first` on with the texts
    // laid end to end in `text`, cell i being `lengths[i]` characters long,
    // in one edit of the row; nothing happens when the row already holds
    // them. Returns whether the row changed. Sends no change notice, so
    // writers may edit different rows from several threads at once; they
    // call rowsRewritten() afterwards, on the model's thread.
    bool replaceCells(int row, int first, int count, QStringView text, const qsizetype* lengths);
    // The change notice for edits made with replaceCells: at the end of
    // the batch when one is open, else at once for every row.
    void rowsRewritten();

    void addRow(const QString& cell0 = QString());
    void insertRow(int at, const QString& cell0 = QString());
    // Appends a row with all its cells at once.
    void addRowCells(const QStringList& cells);
    void removeRow(int row);
    // Removes many rows in one pass, whatever their order; repeated and
    // out-of-range indices are ignored. One run of neighbouring rows is
    // signalled as a removal; scattered rows as one layout change in which
    // every other row keeps its selection and persistent indices. Returns
    // the number of rows removed.
    int removeRows(std::vector<int> rows);
    void deleteAllRows();
    void moveRow(int from, int to);

    bool cellCheck(int row) const;
    void setCellCheck(int row, bool on); // from code: raises no user signal

    QString rowPicture(int row) const;
    void setRowPicture(int row, const QString& name);

    QString heading(int column) const;
    void setHeading(int column, const QString& text);
    void setHeadings(const QStringList& headings);

    void setCheckboxColumn(int column) { m_checkboxColumn = column; }
    int checkboxColumn() const { return m_checkboxColumn; }
    void setEditableColumn(int column, bool editable = true);
    bool isEditableColumn(int column) const;
    void setDragReorder(bool on) { m_dragReorder = on; }
    // Consulted before the user's in-place edit is written; returning false
    // keeps the cell as it was (the filter may write the cell itself).
    std::function<bool(int row, int column, const QString& text)> editFilter;

    // Sorts rows by the text of one cell (stable).
    void sortByCell(int column, Qt::SortOrder order = Qt::AscendingOrder);
    // Sorts rows by the number `number` reads from one cell (stable). Rows
    // whose cell gives no number stand before the others in ascending
    // order, in text order among themselves.
    void sortByCellNumber(int column, Qt::SortOrder order, std::optional<qint64> (*number)(QStringView));

    // Many cell writes with one change notice at the end.
    void beginBatch();
    void endBatch();

    // --- fast bulk path for loading ------------------------------------
    struct Row {
        QString text;
        QVarLengthArray<quint32, 12> ends; // end offset of each cell in text
        quint16 picture = 0;               // index into the picture names, 0 = none
        bool checked = false;
    };
    static Row makeRow(const QStringList& cells);
    // The same from views, in one allocation, with room for `spare` more
    // characters (for text a later recomputation writes).
    static Row rowOfCells(std::initializer_list<QStringView> cells, qsizetype spare = 0);
    // Builds a row from a line split at a separator, keeping `columns` cells.
    static Row makeRowFromFields(QStringView line, QStringView separator, int columns);
    // All the cells of a row as one text, and where each cell ends in it
    // (for writers that walk whole rows).
    QStringView rowText(int row) const;
    int cellCountOf(int row) const;
    // End offset of each stored cell in rowText(row); cellCountOf(row) items.
    const quint32* cellEnds(int row) const;
    void appendRows(std::vector<Row>&& rows);
    // Appends the rows of each part, the parts in order, in one change.
    void appendRows(std::vector<std::vector<Row>>&& parts);
    quint16 pictureIndex(const QString& name);

    // --- QAbstractItemModel --------------------------------------------
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

Q_SIGNALS:
    // The user clicked the checkbox of a row (never raised by setCellCheck).
    void userChecked(int row);
    // The user finished editing a cell in place.
    void cellEdited(int row, int column);

private:
    void cellChanged(int row, int column);
    void replaceCell(int row, int column, const QChar* text, qsizetype size);
    bool validRow(int row) const { return row >= 0 && row < rowCount(); }
    // Puts the rows in the order `perm` gives (perm[i] = the row that comes i-th).
    void reorderRows(const std::vector<int>& perm);

    int m_columns;
    std::vector<Row> m_rows;
    QStringList m_headings;
    QStringList m_pictureNames{QString()};
    QList<bool> m_editable;
    int m_checkboxColumn = -1;
    bool m_dragReorder = false;
    int m_batch = 0;
    bool m_batchDirty = false;
};

inline QStringView ListModel::cellView(int row, int column) const
{
    if (!validRow(row) || column < 0)
        return {};
    const Row& r = m_rows[size_t(row)];
    if (column >= r.ends.size())
        return {};
    const quint32 start = column == 0 ? 0 : r.ends[column - 1];
    return QStringView(r.text).mid(start, r.ends[column] - start);
}

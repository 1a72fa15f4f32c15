#pragma once
// The list control: a QTreeView over one ListModel, speaking the words of
// a list control. Column widths come as a percentage list ("0%,27%,20%");
// a column of zero width, or one the list does not reach, is hidden.
#include "platform/listmodel.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTreeView>
#include <functional>

class QPainter;

class ListView : public QTreeView {
    Q_OBJECT
public:
    explicit ListView(int columns, QWidget* parent = nullptr);

    ListModel* list() const { return m_model; }

    // --- forwarding list-control words ---------------------------------
    int rowCount() const { return m_model->rowCount(); }
    int columnCount() const { return m_model->columnCount(); }
    int lastIndex() const { return m_model->lastIndex(); }
    QString cell(int r, int c) const { return m_model->cell(r, c); }
    void setCell(int r, int c, const QString& t) { m_model->setCell(r, c, t); }
    void addRow(const QString& cell0 = QString()) { m_model->addRow(cell0); }
    void insertRow(int at, const QString& cell0 = QString()) { m_model->insertRow(at, cell0); }
    void removeRow(int r) { m_model->removeRow(r); }
    // Removes many rows at once (any order; see ListModel::removeRows). The
    // rows that stay keep their selection, and a current row that goes
    // hands over to a neighbour that stays, as removing them one by one would.
    int removeRows(const std::vector<int>& rows);
    void deleteAllRows() { m_model->deleteAllRows(); }
    bool cellCheck(int r) const { return m_model->cellCheck(r); }
    void setCellCheck(int r, bool on) { m_model->setCellCheck(r, on); }
    QString rowPicture(int r) const { return m_model->rowPicture(r); }
    void setRowPicture(int r, const QString& name) { m_model->setRowPicture(r, name); }
    QString heading(int c) const { return m_model->heading(c); }
    void setHeading(int c, const QString& t) { m_model->setHeading(c, t); }

    // --- selection ------------------------------------------------------
    // The lowest selected row, -1 when none.
    int listIndex() const;
    // Selects only that row and makes it the current row; -1 clears the
    // selection and leaves no current row, so no key acts on a row until
    // the user picks one.
    void setListIndex(int row);
    bool selected(int row) const;
    void setSelected(int row, bool on);
    QList<int> selectedRows() const;
    // Selects exactly these rows (ascending), in one selection change.
    void setSelectedRows(const QList<int>& rows);
    // Makes `row` the current row, the one the keyboard acts on (Space
    // ticks its checkbox), leaving the selection as it is and the list
    // where it is scrolled; -1 leaves no current row.
    //
    // The keyboard acts on the current row in one column, the list's
    // checkbox column where it shows one (else its first shown column),
    // whichever cell a click or code made current. A list without a current
    // row takes none when it gets the focus; then Home and the arrow keys
    // go to the first row, End to the last, PageDown a page below the
    // first, each selecting only the row it goes to, Shift or not; Space
    // does nothing.
    void setCurrentRow(int row);
    // Typing goes to the row whose text as shown (leading blanks aside)
    // begins with what is typed, in the column the keyboard acts on, from
    // the first row when no row is current; Space never begins such a
    // search.
    void keyboardSearch(const QString& search) override;
    void setMultipleSelection(bool on);

    // --- appearance -----------------------------------------------------
    // Widths that add up to more than the list's width are narrowed, the
    // widest columns first but never an amount or date column, so the last
    // column ends inside it. A column the user widens by its heading's edge
    // stops where the last column reaches the list's edge.
    void setColumnWidths(const QString& percentages);
    // Columns of amounts, never shown cut: each is at least as wide as its
    // longest text needs, and the other columns give way, widest first.
    void setAmountColumns(const QList<int>& columns);
    // Columns of dates, never shown cut either: kept whole as the amount
    // columns are.
    void setDateColumns(const QList<int>& columns);
    void setCheckboxColumn(int column) { m_model->setCheckboxColumn(column); }
    void setEditableColumn(int column) { m_model->setEditableColumn(column); }
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // Moves a column's text by `offset` pixels (negative: further left).
    void setColumnAlignmentOffset(int column, int offset);
    int columnAlignmentOffset(int column) const { return m_alignOffset.value(column, 0); }
    void setCellBold(int row, int column, bool bold);
    void clearCellBold();
    // Fixed height of every row (0: the style's own).
    void setRowHeight(int pixels);
    int rowHeight() const { return m_rowHeight; }
    // Drag to reorder rows; the hook may refuse a drop (return false).
    void setDragReorder(bool on);
    std::function<bool(int from, int to)> dropFilter;

    // Painting hooks; each returns true when it painted.
    std::function<bool(QPainter* p, int row, int column, const QRect& rect, bool isSelected)> paintCellBackground;
    std::function<bool(QPainter* p, int row, int column, const QRect& rect, bool isSelected)> paintCellText;
    // The colour a row's text is drawn in by the list itself; an invalid
    // colour keeps the list's own.
    std::function<QColor(int row, int column, bool isSelected)> cellTextColor;

    // How row pictures are found by name (installed once by the pictures module).
    static void setPictureLookup(std::function<QPixmap(const QString&)> lookup);
    static QPixmap pictureFor(const QString& name);

    Qt::Alignment columnAlignment(int column) const;
    bool cellBold(int row, int column) const;
    // The column a row picture is drawn in: the first visible one.
    int pictureColumn() const;

Q_SIGNALS:
    void change();                       // the selection changed (by user or code)
    void doubleClick();                  // a row was double-clicked
    void cellAction(int row, int column); // the user clicked a row's checkbox
    void headerPressed(int column);      // a heading was pressed
    void rowDropped(int from, int to);   // a row was dragged to a new place
    void cellEdited(int row, int column);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void dropEvent(QDropEvent* e) override;
    void startDrag(Qt::DropActions supported) override;

private:
    // The cell of `row` that the keyboard acts on (see setCurrentRow).
    QModelIndex keyIndex(int row) const;
    void applyWidths();
    void keepColumnsInView(int column, int oldSize, int newSize);
    void setWholeColumns();
    void wholeTextsChanged();
    void measureWholeColumns();
    int wholeWidth(int column) const;

    ListModel* m_model;
    QList<double> m_widths;
    QList<int> m_amountColumns;
    QList<int> m_dateColumns;
    QList<int> m_wholeColumns; // the amount and date columns, never cut
    QHash<int, int> m_longest; // pixels, per amount or date column
    bool m_wholeDirty = false;
    bool m_sizing = false; // the list sets the widths itself
    QHash<int, Qt::Alignment> m_alignment;
    QHash<int, int> m_alignOffset;
    QSet<quint64> m_bold;
    int m_dragRow = -1;
    int m_rowHeight = 0;
    QElapsedTimer m_typed; // since the last key of a search by typing
    QString m_typedText;   // what that search has typed so far
};

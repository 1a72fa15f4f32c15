// Removing many rows at once leaves the list exactly as removing them one
// by one would (cells, checkboxes, pictures, selection, current row), told
// to the view in one notice instead of one per row.
#include "platform/gui/listview.h"
#include "testsupport.h"

#include <QSignalSpy>

namespace {
// With kRows 12, valid indices are 0 to 11; -1 and 40 in the data are strays.
constexpr int kRows = 12;

// Rows "r0".."r11" with a checkbox on every third row and a picture on
// every fourth, so each row can be recognised by all three.
void fill(ListView& v)
{
    // Multiple selection lets setSelectedRows hold several rows. Column 4 is past the four columns
    // the tests give each view, so data beyond the columns must move with its row as well.
    v.setMultipleSelection(true);
    v.setCheckboxColumn(1);
    for (int r = 0; r < kRows; ++r) {
        v.addRow(QStringLiteral("r%1").arg(r));
        v.setCell(r, 1, QStringLiteral("name%1").arg(r));
        v.setCell(r, 4, QStringLiteral("past the columns %1").arg(r));
        v.setCellCheck(r, r % 3 == 0);
        if (r % 4 == 0)
            v.setRowPicture(r, QStringLiteral("pic%1").arg(r));
    }
}

// The defaulted == compares rows, then selection, then current row, which is what removing rows
// must leave the same in both views.
struct State {
    QStringList rows;
    QList<int> selected;
    int current;
    bool operator==(const State&) const = default;
};

State stateOf(const ListView& v)
{
    // -1 stands for no current row, which is what removing the current row can leave.
    State s{{}, v.selectedRows(), v.currentIndex().isValid() ? v.currentIndex().row() : -1};
    // Each row becomes one string of its cells, check and picture, so a mismatch shows which row
    // differs.
    for (int r = 0; r < v.rowCount(); ++r)
        s.rows << v.cell(r, 0) + '|' + v.cell(r, 1) + '|' + v.cell(r, 4) + '|' + (v.cellCheck(r) ? "on" : "off") + '|'
                + v.rowPicture(r);
    return s;
}

// QCOMPARE prints States through this overload when they differ. QTest frees the qstrdup'd text
// with delete[].
char* toString(const State& s)
{
    QStringList sel;
    for (int r : s.selected)
        sel << QString::number(r);
    return qstrdup(QStringLiteral("rows [%1] selected [%2] current %3")
                       .arg(s.rows.join(", "), sel.join(","))
                       .arg(s.current)
                       .toUtf8()
                       .constData());
}

// The current row is set with NoUpdate, so it does not touch the selection, and setSelectedRows
// comes last so nothing else changes it.
void prepare(ListView& v, const QList<int>& selected, int current)
{
    fill(v);
    if (current >= 0)
        v.selectionModel()->setCurrentIndex(v.list()->index(current, 0), QItemSelectionModel::NoUpdate);
    v.setSelectedRows(selected);
}
} // namespace

class TestBatchRemoval : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void removingManyRowsEqualsRemovingThemOneByOne_data()
    {
        QTest::addColumn<std::vector<int>>("remove");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        QTest::newRow("none") << std::vector<int>{} << QList<int>{3, 4} << 3;
        QTest::newRow("one run in the middle") << std::vector<int>{4, 5, 6} << QList<int>{5, 6, 8} << 5;
        QTest::newRow("scattered, selection among them") << std::vector<int>{1, 4, 7, 10} << QList<int>{0, 4, 7, 9} << 7;
        QTest::newRow("scattered, current last row") << std::vector<int>{2, 9, 11} << QList<int>{2, 9, 11} << 11;
        // Repeats, negatives and indices past the end are ignored: {9, 2, 9, -1, 5, 2, 40, 0}
        // removes rows 9, 5, 2 and 0, so the count is 4.
        QTest::newRow("unsorted with repeats and strays")
            << std::vector<int>{9, 2, 9, -1, 5, 2, 40, 0} << QList<int>{0, 1, 2, 3} << 2;
        QTest::newRow("every row but the first") << std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}
                                                 << QList<int>{0, 5} << 5;
        QTest::newRow("the last rows, current among them") << std::vector<int>{9, 10, 11, 7} << QList<int>{10}
                                                           << 10;
        QTest::newRow("first rows, current row 0") << std::vector<int>{0, 1, 3} << QList<int>{0, 4} << 0;
        QTest::newRow("all") << std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << QList<int>{1, 2} << 2;
    }

    void removingManyRowsEqualsRemovingThemOneByOne()
    {
        QFETCH(std::vector<int>, remove);
        QFETCH(QList<int>, selected);
        QFETCH(int, current);

        ListView oneByOne(4);
        prepare(oneByOne, selected, current);
        std::vector<int> order;
        // The one-by-one reference keeps only distinct valid rows and removes them from highest to
        // lowest, so each removal leaves the indices still to remove unchanged. Removing 2 before
        // 9 would instead take away what was row 10.
        for (int r : remove) {
            if (r >= 0 && r < kRows && std::find(order.begin(), order.end(), r) == order.end())
                order.push_back(r);
        }
        std::sort(order.rbegin(), order.rend());
        for (int r : order)
            oneByOne.removeRow(r);

        ListView batch(4);
        prepare(batch, selected, current);
        QSignalSpy removed(batch.list(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy relaid(batch.list(), &QAbstractItemModel::layoutChanged);
        QSignalSpy changes(&batch, &ListView::change);
        // removeRows returns the number of rows it actually removed, not the length of the list it
        // was given.
        QCOMPARE(batch.removeRows(remove), int(order.size()));

        QCOMPARE(stateOf(batch), stateOf(oneByOne));
        // Either one rowsRemoved or one layoutChanged may announce the removal; none is allowed
        // when nothing is removed.
        QVERIFY2(removed.size() + relaid.size() <= 1, "one notice for the whole removal");
        // change is emitted once exactly when a removed row was selected. "one run in the middle"
        // removes selected rows 5 and 6, giving 1; "none" gives 0.
        const bool hitSelection = std::any_of(order.begin(), order.end(), [&](int r) { return selected.contains(r); });
        QCOMPARE(changes.size(), hitSelection ? 1 : 0);
    }
};

CW_TEST_MAIN(TestBatchRemoval)
#include "tst_batchremoval.moc"

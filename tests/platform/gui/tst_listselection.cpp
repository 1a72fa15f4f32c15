// Selecting many rows at once: exactly the rows asked for, one change
// signal, and the lowest row as the list index.
#include "platform/gui/listview.h"
#include "testsupport.h"

#include <QSignalSpy>

class TestListSelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setSelectedRowsReplacesTheSelectionInOneChange()
    {
        ListView v(3);
        v.setMultipleSelection(true);
        for (int i = 0; i < 10; ++i)
            v.addRow(QString::number(i));
        v.setSelected(0, true);
        v.setSelected(9, true);
        QSignalSpy changes(&v, &ListView::change);

        v.setSelectedRows({2, 3, 4, 7});
        QCOMPARE(changes.size(), 1);
        QCOMPARE(v.selectedRows(), (QList<int>{2, 3, 4, 7}));
        QCOMPARE(v.listIndex(), 2);
        QVERIFY(v.selected(7) && !v.selected(5) && !v.selected(0));

        v.setSelectedRows({});
        QCOMPARE(changes.size(), 2);
        QCOMPARE(v.listIndex(), -1);
        v.setSelectedRows({}); // nothing was selected: nothing changes
        QCOMPARE(changes.size(), 2);

        v.setSelectedRows({8, 9, 10, 42}); // rows that do not exist are passed over
        QCOMPARE(v.selectedRows(), (QList<int>{8, 9}));
    }
};

CW_TEST_MAIN(TestListSelection)
#include "tst_listselection.moc"

// An amount column of a big list (measured on several threads) is as wide
// as its widest text needs, wherever that row stands, in a 12-point font,
// bold or not, and when the text holds characters outside ASCII.
#include "platform/gui/listview.h"
#include "testsupport.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <vector>

class TestAmountColumns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void widestAmountOfABigListIsShownWhole_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::newRow("first row") << 0 << QStringLiteral("-12345678901.25") << false;
        QTest::newRow("deep in the list") << 31337 << QStringLiteral("-12345678901.25") << false;
        QTest::newRow("last row") << 39999 << QStringLiteral("-12345678901.25") << false;
        QTest::newRow("bold") << 20001 << QStringLiteral("-1234567890.25") << true;
        QTest::newRow("outside ASCII") << 25000 << QStringLiteral("\u20ac\u20ac\u20ac\u20ac 123456789.25") << false;
    }
    void widestAmountOfABigListIsShownWhole()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(bool, bold);
        ListView view(2);
        QFont font = view.font();
        font.setPointSize(12);
        view.setFont(font);
        std::vector<ListModel::Row> rows;
        for (int r = 0; r < 40000; ++r)
            rows.push_back(ListModel::makeRow({QString::number(r), r == row ? text : QStringLiteral("1.00")}));
        view.list()->appendRows(std::move(rows));
        if (bold)
            view.setCellBold(row, 1, true);
        view.resize(300, 200);
        view.setColumnWidths(QStringLiteral("80%,20%"));
        view.setAmountColumns({1});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        font.setBold(bold);
        QVERIFY(view.header()->sectionSize(1) >= QFontMetrics(font).horizontalAdvance(text));
    }
};

CW_TEST_MAIN(TestAmountColumns)
#include "tst_amountcolumns.moc"

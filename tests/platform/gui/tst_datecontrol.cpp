// The date field takes a date typed whole, whichever part of it was clicked.
#include "platform/gui/datecontrol.h"
#include "testsupport.h"

#include <QLineEdit>

class TestDateControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aDateTypedWholeIsTakenWhereverTheFieldWasClicked_data()
    {
        QTest::addColumn<int>("clickAt"); // a character of "3/5/2011"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("month") << 0 << "12/25/2023" << QDate(2023, 12, 25);
        QTest::newRow("day") << 2 << "12/25/2023" << QDate(2023, 12, 25);
        QTest::newRow("year") << 6 << "12/25/2023" << QDate(2023, 12, 25);
        QTest::newRow("one-digit parts, in the day") << 3 << "1/9/2024" << QDate(2024, 1, 9);
        QTest::newRow("leading zeros, in the year") << 7 << "02/29/2024" << QDate(2024, 2, 29);
    }

    void aDateTypedWholeIsTakenWhereverTheFieldWasClicked()
    {
        QFETCH(int, clickAt);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QWidget window;
        auto* field = new DateControl(QDate(2011, 3, 5), &window);
        field->setGeometry(10, 10, 120, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* text = field->findChild<QLineEdit*>();
        QVERIFY(text);
        // Just right of the left edge of that character.
        const QPoint at(3 + text->fontMetrics().horizontalAdvance(text->text().left(clickAt)), text->height() / 2);
        QTest::mouseClick(text, Qt::LeftButton, {}, at);
        QCOMPARE(text->cursorPosition(), clickAt);
        QTest::keyClicks(field, typed);
        QCOMPARE(field->DateValue(), date);
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(field->DateValue(), date);
    }
};

CW_TEST_MAIN(TestDateControl)
#include "tst_datecontrol.moc"

// The date field takes a date typed whole, whichever part of it was clicked,
// as the program reads dates: that date, or nothing.
#include "platform/gui/datecontrol.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>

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
        QCOMPARE(text->text(), typed); // the whole text, as typed
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(field->DateValue(), date);
    }

    // Select all, type, Tab away: a two-digit year reads as everywhere in the
    // program, and a day that does not exist is refused, the field keeping
    // the date it had. The keys reach the field, or its text, which is where
    // some ways of sending keys deliver them; a click on a button ends the
    // typing as Tab does.
    void aTypedDateIsThatDateOrNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // invalid: refused
        QTest::newRow("M/d/yy") << "3/8/26" << QDate(2026, 3, 8);
        QTest::newRow("M/d/yy of the 1900s") << "1/1/99" << QDate(1999, 1, 1);
        QTest::newRow("M/d/yy, 68 is 2068") << "12/31/68" << QDate(2068, 12, 31);
        QTest::newRow("no 29 February in 2025") << "2/29/2025" << QDate();
        QTest::newRow("no 31 April") << "4/31/24" << QDate();
        QTest::newRow("M/d/yyyy") << "3/8/2026" << QDate(2026, 3, 8);
        QTest::newRow("29 February 2024") << "2/29/2024" << QDate(2024, 2, 29);
        QTest::newRow("leading zeros") << "03/08/2026" << QDate(2026, 3, 8);
        QTest::newRow("a three-digit year") << "3/8/202" << QDate();
        QTest::newRow("before the field's range") << "12/31/0099" << QDate();
    }

    void aTypedDateIsThatDateOrNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        const QDate had(2011, 3, 5);
        const QDate expected = date.isValid() ? date : had;
        enum Way { ToFieldThenTab, ToTextThenTab, ToFieldThenClick };
        for (const Way way : {ToFieldThenTab, ToTextThenTab, ToFieldThenClick}) {
            QWidget window;
            auto* field = new DateControl(had, &window);
            field->setGeometry(10, 10, 120, 24);
            auto* next = new QLineEdit(&window);
            next->setGeometry(10, 40, 120, 24);
            auto* button = new QPushButton(QStringLiteral("Apply"), &window);
            button->setGeometry(10, 70, 120, 24);
            QDate applied;
            connect(button, &QPushButton::clicked, [&] { applied = field->DateValue(); });
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            field->setFocus();
            auto* text = field->findChild<QLineEdit*>();
            QVERIFY(text);
            QWidget* keys = way == ToTextThenTab ? static_cast<QWidget*>(text) : field;
            QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(text->selectedText(), QStringLiteral("3/5/2011"));
            QTest::keyClicks(keys, typed);
            QCOMPARE(text->text(), typed); // shown as it is typed
            const int beeps = TestSeam::seam().beeps;
            const auto end = [&] {
                if (way == ToFieldThenClick)
                    QTest::mouseClick(button, Qt::LeftButton);
                else
                    QTest::keyClick(keys, Qt::Key_Tab);
            };
            end();
            QCOMPARE(field->DateValue(), expected);
            QCOMPARE(text->text(), expected.toString(QStringLiteral("M/d/yyyy")));
            // A refused date beeps, and the key or click that ended it does
            // nothing more; the next one does.
            QCOMPARE(TestSeam::seam().beeps, beeps + (date.isValid() ? 0 : 1));
            if (way == ToFieldThenClick) {
                QCOMPARE(applied, date);
                if (!date.isValid()) {
                    end();
                    QCOMPARE(applied, had);
                }
            } else {
                QCOMPARE(field->hasFocus(), !date.isValid());
                if (!date.isValid())
                    end();
                QVERIFY(next->hasFocus());
            }
            QCOMPARE(field->DateValue(), expected);
        }
    }

    // The pop-up's days read a typed date the same way: Return picks it, or
    // refuses it with a beep and stays open.
    void aDateTypedIntoThePopUpIsThatDateOrNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // invalid: refused
        QTest::newRow("M/d/yy") << "3/8/26" << QDate(2026, 3, 8);
        QTest::newRow("no such day") << "2/30/2026" << QDate();
        QTest::newRow("digits alone") << "03082026" << QDate();
    }

    void aDateTypedIntoThePopUpIsThatDateOrNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QWidget window;
        auto* field = new DateControl(QDate(2011, 3, 5), &window);
        field->setGeometry(10, 10, 120, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->setFocus();
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 8, field->height() / 2)); // its arrow
        QCalendarWidget* calendar = field->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        auto* days = calendar->findChild<QAbstractItemView*>();
        QVERIFY(days);
        QTest::keyClicks(days, typed);
        const int beeps = TestSeam::seam().beeps;
        QTest::keyClick(days, Qt::Key_Return);
        QCOMPARE(TestSeam::seam().beeps, beeps + (date.isValid() ? 0 : 1));
        QCOMPARE(calendar->isVisible(), !date.isValid());
        QCOMPARE(field->DateValue(), date.isValid() ? date : QDate(2011, 3, 5));
    }

    // Escape gives back the date the field had; Backspace edits the date
    // where it is, and Return takes what it made.
    void escapeGivesBackTheDateAndBackspaceEditsInPlace()
    {
        QWidget window;
        auto* field = new DateControl(QDate(2011, 3, 5), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->setFocus();
        auto* text = field->findChild<QLineEdit*>();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, "12/2");
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(text->text(), QStringLiteral("3/5/2011"));
        QCOMPARE(field->DateValue(), QDate(2011, 3, 5));
        QVERIFY(field->hasFocus());
        text->deselect();
        text->setCursorPosition(text->text().size());
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, "24");
        QCOMPARE(text->text(), QStringLiteral("3/5/2024"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->DateValue(), QDate(2024, 3, 5));
    }
};

CW_TEST_MAIN(TestDateControl)
#include "tst_datecontrol.moc"

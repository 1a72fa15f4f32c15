// The date field takes a date typed whole, whichever part of it was clicked,
// as the program reads dates: that date, or nothing; its pop-up gives the
// day it shows.
#include "platform/gui/datecontrol.h"
#include "calendaruser.h"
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

    // Keys that only shape later keys (Caps Lock, Num Lock, Shift) and the
    // mouse wheel leave a typed date going on; in every locale the field shows
    // the program's own form in ASCII digits, so the date shown can be edited
    // where it is. The keys land where the focus is, the wheel on the text
    // under the pointer.
    void typingGoesOnAndTheShownDateReadsBack_data()
    {
        addStepRows({"en_US", "de_DE", "ar_EG", "fa_IR"},
                    {
                        {"Caps Lock mid-typing", {"type 3/8/20", "CapsLock", "type 26", "Tab"}, QDate(2026, 3, 8)},
                        {"Num Lock and Shift mid-typing",
                         {"type 3/8/20", "NumLock", "Shift", "type 26", "Tab"},
                         QDate(2026, 3, 8)},
                        {"the wheel mid-typing", {"type 3/8/20", "wheel", "type 26", "Tab"}, QDate(2026, 3, 8)},
                        {"the shown date edited in place",
                         {"End", "Backspace", "Backspace", "type 24", "Tab"},
                         QDate(2024, 3, 5)},
                    });
    }

    void typingGoesOnAndTheShownDateReadsBack()
    {
        QFETCH(QStringList, steps);
        QFETCH(QDate, date);
        QFETCH(int, beeps);
        const RowLocale locale;
        QWidget window;
        auto* field = new DateControl(QDate(2011, 3, 5), &window);
        field->setGeometry(10, 10, 120, 24);
        auto* next = new QLineEdit(&window);
        next->setGeometry(10, 40, 120, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* text = field->findChild<QLineEdit*>();
        QCOMPARE(text->text(), QStringLiteral("3/5/2011"));
        clickThroughWindow(text);
        QVERIFY(field->hasFocus());
        const int beepsBefore = TestSeam::seam().beeps;
        for (const QString& step : steps) {
            if (step == QLatin1String("wheel"))
                turnWheelOver(text);
            else
                QVERIFY(keysWhereTheFocusIs(step));
        }
        QCOMPARE(TestSeam::seam().beeps, beepsBefore + beeps);
        QVERIFY(next->hasFocus());
        QCOMPARE(field->DateValue(), date);
        QCOMPARE(text->text(), date.toString(QStringLiteral("M/d/yyyy")));
    }

    // The pop-up's header moves the day with the month it shows: its arrows,
    // its month menu and its year field (whose Return goes back to the days)
    // take the same day there, or the month's last; the wheel changes nothing;
    // a date typed into it and its box or a lone Caps Lock behave as in the
    // transaction editor's calendar. Return in the days then closes it with
    // the day it marks, which the field shows in the program's form.
    void thePopUpGivesTheDayItShows_data()
    {
        addStepRows({"en_US", "de_DE", "ar_EG"},
                    {
                        {"next-month arrow into a shorter month", {"next"}, QDate(2011, 2, 28)},
                        {"previous-month arrow", {"prev"}, QDate(2010, 12, 31)},
                        {"month menu", {"month 4"}, QDate(2011, 4, 30)},
                        {"year typed, Return, then the next-month arrow",
                         {"year", "type 2012", "Return", "next"},
                         QDate(2012, 2, 29)},
                        {"the wheel over the days", {"wheel days"}, QDate(2011, 1, 31)},
                        {"typed date, then the next-month arrow", {"type 3/8/2026", "next"}, QDate(2026, 4, 8)},
                        {"a click on the typed date", {"type 3/8/2026", "box"}, QDate(2026, 3, 8)},
                        {"a click on a refused typed date", {"type 2/30/2026", "box"}, QDate(2011, 1, 31), 1},
                        {"Caps Lock mid-typing", {"type 3/8/20", "CapsLock", "type 26"}, QDate(2026, 3, 8)},
                    });
    }

    void thePopUpGivesTheDayItShows()
    {
        QFETCH(QStringList, steps);
        QFETCH(QDate, date);
        QFETCH(int, beeps);
        const RowLocale locale;
        QWidget window;
        auto* field = new DateControl(QDate(2011, 1, 31), &window);
        field->setGeometry(10, 10, 120, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        clickThroughWindow(field, QPoint(field->width() - 8, field->height() / 2)); // its arrow
        QCalendarWidget* calendar = field->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(calendar->window()));
        CalendarUser user(calendar);
        QTRY_VERIFY(user.days()->hasFocus());
        const int beepsBefore = TestSeam::seam().beeps;
        user.steps(steps);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(calendar->isVisible());
        QTRY_COMPARE(user.shownUnlikeSelected(), QString());
        QCOMPARE(TestSeam::seam().beeps, beepsBefore + beeps);
        QVERIFY(keysWhereTheFocusIs(QStringLiteral("Return")));
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(field->DateValue(), date);
        QCOMPARE(field->findChild<QLineEdit*>()->text(), date.toString(QStringLiteral("M/d/yyyy")));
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

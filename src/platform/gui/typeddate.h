#pragma once
// What the month calendar and the date fields share about a date typed
// into them: it is read as the program reads dates (M/d/yyyy, or M/d/yy),
// in every locale, and anything else is refused with a beep; and what ends
// the typing, a key, a click elsewhere or the focus leaving, does nothing
// more when the date was refused, so that no action goes on with a day the
// user did not mean.
#include <QDate>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

class QAbstractItemView;
class QCalendarWidget;
class QFocusEvent;
class QKeyEvent;
class QLabel;
class QWidget;

namespace TypedDate {
// The day `text` names when it lies from `first` to `last`; otherwise a
// beep, and nothing.
std::optional<QDate> read(QStringView text, const QDate& first, const QDate& last);
// Whether a key pressed on its own only changes what later keys type or do
// (Shift, Control, Caps Lock, Num Lock, AltGr, a compose or dead key...):
// it ends no typing.
bool shapesLaterKeys(int key);
} // namespace TypedDate

// While a date is typed into `area`, a mouse press anywhere else ends the
// typing first through `take`, which answers false when it refused the
// date; a press in the same window then does nothing more.
class TypedDateClicks : public QObject {
public:
    TypedDateClicks(QWidget* area, std::function<bool()> take);
    ~TypedDateClicks() override;

    void setTyping(bool typing);
    // The area lost the focus while a date was typed, and `take` answered
    // `taken`: when a click took the focus, that click does nothing more
    // either if the date was refused.
    void focusLeft(const QFocusEvent& e, bool taken);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void watch();

    QWidget* m_area;
    std::function<bool()> m_take;
    bool m_typing = false;
    bool m_swallow = false; // the press that took the focus is yet to come
    bool m_watching = false;
};

// A date typed into a month calendar's days, in place of the toolkit's own
// keyboard entry, which follows the locale's form and takes whatever its
// digits make. Printable keys type, shown over the days in `font` as they
// are typed; Backspace takes back a character and Escape the whole text; a
// click on a day picks that day. Any other key, a click elsewhere, a click
// on the shown text itself or the focus leaving reads the text: a day
// within the calendar's range becomes its selected day, then the key goes
// on; anything else is refused with a beep, the calendar keeps its day and
// the key or click does nothing more. The shown text lies over the days: a
// click on it never reaches the day under it.
class CalendarTyping : public QObject {
public:
    CalendarTyping(QCalendarWidget* calendar, const QFont& font);

    // Drops a date being typed.
    void drop() { setTyped(QString()); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool keyPress(QKeyEvent* e);
    void setTyped(const QString& text);
    // Reads the typed text and ends the typing; false when it was refused.
    bool take();

    QCalendarWidget* m_calendar;
    QAbstractItemView* m_days;
    QLabel* m_label;
    TypedDateClicks* m_clicks;
    QString m_typed;
};

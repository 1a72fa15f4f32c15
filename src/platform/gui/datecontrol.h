#pragma once
// A date field: a day picked by typing or from a calendar pop-up, shown
// as M/d/yyyy in ASCII digits whatever the locale. Its value is a whole
// day; callers decide which instant of that day they mean.
//
// Typing replaces the whole date, whichever part of the field the cursor
// was in, and what is typed is shown as it is; Backspace or Delete edits
// the date in place instead. The text is read as the program reads dates
// (M/d/yyyy, or M/d/yy) when Return, Tab, a click elsewhere or the focus
// leaving ends the typing: a day within the field's range becomes its
// date, anything else is refused with a beep and the field keeps the date
// it had, the key or click that ended the typing doing nothing more. Keys
// such as Shift or Caps Lock pressed alone, and the mouse wheel, leave the
// typing going on. The wheel over a field that does not have the
// keyboard focus changes nothing and takes no focus; in the focused field
// it steps the part the cursor stands in. Escape gives back the date it had. The arrow keys and
// the pop-up step and pick days as always; the pop-up is one of the
// program's calendars (see CalendarRules), and a date typed into it is
// read the same way.
#include <QDate>
#include <QDateEdit>
#include <QPointer>

class QValidator;
class TypedDateClicks;

class DateControl : public QDateEdit {
    Q_OBJECT
public:
    explicit DateControl(const QDate& initial, QWidget* parent = nullptr);

    QDate DateValue() const { return date(); }
    void setDateValue(const QDate& d) { setDate(d); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The field's text becomes free text, read when the typing ends; with
    // `whole`, what is typed replaces all of it.
    void beginTyping(bool whole);
    void endTyping();
    // Reads the typed text and ends the typing; false when it was refused.
    bool takeTyped();

    bool m_typing = false;
    QDate m_before;
    QPointer<const QValidator> m_validator;
    TypedDateClicks* m_clicks;
};

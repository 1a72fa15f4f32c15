#pragma once
// The month calendar: a compact QCalendarWidget whose one value the
// program reads and sets, SelectedDate. It opens on today's date and
// offers the days of the date fields, 1/1/0100 to 12/31/9999.
//
// A date typed while its days have the focus is read as the program writes
// dates, whatever the locale (see CalendarTyping): Return right after it
// books the typed day, and a day refused keeps the calendar's day and
// books nothing. Its header and the wheel follow the rules of every
// calendar of the program (see CalendarRules): the day marked is the day
// booked.
#include <QDate>
#include <QWidget>

class CalendarTyping;
class QCalendarWidget;

class CalendarControl : public QWidget {
    Q_OBJECT
public:
    explicit CalendarControl(QWidget* parent = nullptr);

    QDate SelectedDate() const;
    // An invalid date leaves the selection as it is; one out of the
    // calendar's range selects the nearest day it offers. A date being
    // typed is dropped.
    void setSelectedDate(const QDate& date);

    QCalendarWidget* calendar() const { return m_calendar; }
    QSize minimumSizeHint() const override;

    // Places the calendar at `slot`, grown to the left and down where its
    // text needs more room, but never beyond `room`.
    void placeIn(const QRect& slot, const QRect& room);

Q_SIGNALS:
    void dateChanged(const QDate& date);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QCalendarWidget* m_calendar;
    CalendarTyping* m_typing;
};

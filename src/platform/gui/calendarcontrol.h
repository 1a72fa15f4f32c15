#pragma once
// The month calendar: a compact QCalendarWidget whose one value the
// program reads and sets, SelectedDate. It opens on today's date.
#include <QDate>
#include <QWidget>

class QCalendarWidget;

// The first day of the week of every calendar in the program, the month
// calendar and the date fields' pop-ups alike.
inline constexpr Qt::DayOfWeek kFirstDayOfWeek = Qt::Sunday;

class CalendarControl : public QWidget {
    Q_OBJECT
public:
    explicit CalendarControl(QWidget* parent = nullptr);

    QDate SelectedDate() const;
    // An invalid date leaves the selection as it is.
    void setSelectedDate(const QDate& date);

    QCalendarWidget* calendar() const { return m_calendar; }
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void dateChanged(const QDate& date);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QCalendarWidget* m_calendar;
};

#include "platform/gui/calendarrules.h"

#include "platform/dates.h"
#include "platform/gui/typeddate.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QSpinBox>
#include <QToolButton>

namespace {
// The locale with ASCII digits: itself where it writes them, otherwise
// another of its language and script that does (its names stay), or else
// the C locale.
QLocale withAsciiDigits(const QLocale& locale)
{
    const auto ascii = [](const QLocale& l) { return l.zeroDigit() == QLatin1String("0"); };
    if (ascii(locale))
        return locale;
    for (const QLocale& other : QLocale::matchingLocales(locale.language(), locale.script(), QLocale::AnyTerritory)) {
        if (ascii(other))
            return other;
    }
    return QLocale::c();
}
} // namespace

CalendarRules::CalendarRules(QCalendarWidget* calendar, const QFont& typedFont)
    : QObject(calendar)
    , m_calendar(calendar)
    , m_days(calendar->findChild<QAbstractItemView*>())
    , m_yearEdit(calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit")))
    , m_yearButton(calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton")))
    , m_typing(new CalendarTyping(calendar, typedFont))
{
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &CalendarRules::pageShown);
    // The days write their numbers, and the names of the week's days, in
    // the locale of the days; the year field reads and writes in it too.
    const QLocale numbers = withAsciiDigits(m_calendar->locale());
    if (m_days) {
        m_days->setLocale(numbers);
        m_days->installEventFilter(this);
        m_days->viewport()->installEventFilter(this);
    }
    if (m_yearEdit) {
        m_yearEdit->setLocale(numbers);
        m_yearEdit->installEventFilter(this);
    }
    if (m_yearButton)
        m_yearButton->installEventFilter(this);
}

void CalendarRules::pageShown(int year, int month)
{
    const QDate selected = m_calendar->selectedDate();
    const int months = (year - selected.year()) * 12 + month - selected.month();
    if (months != 0)
        m_calendar->setSelectedDate(Dates::addMonths(selected, months));
}

bool CalendarRules::yearKey(int key)
{
    if (key == Qt::Key_Escape)
        m_yearEdit->setValue(m_calendar->yearShown());
    else if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // The field ends its editing as the focus leaves it, showing its year.
    if (m_days)
        m_days->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CalendarRules::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::Wheel:
        e->accept();
        return true;
    case QEvent::KeyPress:
        if (watched == m_yearEdit && yearKey(static_cast<QKeyEvent*>(e)->key())) {
            e->accept();
            return true;
        }
        return false;
    case QEvent::Paint:
        // The toolkit writes the year it shows in the calendar's locale
        // once its field was edited; it is put right before it is seen.
        if (watched == m_yearButton) {
            const QString year = QString::number(m_calendar->yearShown());
            if (m_yearButton->text() != year)
                m_yearButton->setText(year);
        }
        return false;
    default:
        return false;
    }
}

#include "platform/gui/calendarcontrol.h"

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/gui/calendarrules.h"
#include "platform/gui/typeddate.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QTableView>
#include <algorithm>

CalendarControl::CalendarControl(QWidget* parent)
    : QWidget(parent)
    , m_calendar(new QCalendarWidget(this))
{
    // Small enough for the editors' narrow calendar slot.
    QFont f = font();
    f.setPointSizeF(7);
    m_calendar->setFont(f);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    m_calendar->setSelectionMode(QCalendarWidget::SingleSelection);
    m_calendar->setDateRange(Dates::firstOffered(), Dates::lastOffered());
    m_calendar->setSelectedDate(Clock::today());
    connect(m_calendar, &QCalendarWidget::selectionChanged, this,
            [this] { Q_EMIT dateChanged(m_calendar->selectedDate()); });
    setFocusProxy(m_calendar);
    if (auto* days = m_calendar->findChild<QTableView*>()) {
        // A column of days is as wide as its numbers and the day letters
        // need, and a week as tall as its line: the toolkit would make each
        // column as wide as the font's widest glyph, which in the fonts of
        // many desktops (Noto Sans, Arimo, Inter) makes the calendar half as
        // wide again as its days need.
        days->horizontalHeader()->setMinimumSectionSize(1);
        days->verticalHeader()->setMinimumSectionSize(1);
        // Return and Enter in the days go on to the window, whose default
        // button they press, as they do from any field; the calendar keeps
        // no use of them.
        days->installEventFilter(this);
    }
    // A date typed into the days, shown in the window's font, is read
    // before the filter above sees the key that ends it.
    m_typing = (new CalendarRules(m_calendar, font()))->typing();
}

bool CalendarControl::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            e->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

QDate CalendarControl::SelectedDate() const
{
    return m_calendar->selectedDate();
}

void CalendarControl::setSelectedDate(const QDate& date)
{
    if (!date.isValid())
        return;
    m_typing->drop();
    m_calendar->setSelectedDate(date);
}

QSize CalendarControl::minimumSizeHint() const
{
    return m_calendar->minimumSizeHint();
}

void CalendarControl::placeIn(const QRect& slot, const QRect& room)
{
    const QSize need = minimumSizeHint().boundedTo(room.size());
    QRect r = slot;
    if (need.width() > r.width())
        r.setLeft(r.right() + 1 - need.width());
    if (need.height() > r.height())
        r.setHeight(need.height());
    r.moveLeft(std::clamp(r.left(), room.left(), room.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), room.top(), room.bottom() + 1 - r.height()));
    setGeometry(r);
}

void CalendarControl::resizeEvent(QResizeEvent* e)
{
    m_calendar->setGeometry(QRect(QPoint(0, 0), e->size()));
}

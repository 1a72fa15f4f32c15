#include "platform/gui/datecontrol.h"

DateControl::DateControl(const QDate& initial, QWidget* parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("M/d/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(QDate(100, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    setDate(initial);
}

#include "platform/gui/datecontrol.h"

#include "platform/gui/calendarcontrol.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

DateControl::DateControl(const QDate& initial, QWidget* parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("M/d/yyyy"));
    setCalendarPopup(true);
    calendarWidget()->setFirstDayOfWeek(kFirstDayOfWeek);
    setMinimumDate(QDate(100, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    setDate(initial);
    lineEdit()->installEventFilter(this);
}

void DateControl::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    if (t.size() == 1 && (t[0].isDigit() || t[0] == QLatin1Char('/'))) {
        m_typed += t;
    } else {
        switch (e->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            break; // a modifier on its own types nothing
        default:
            m_typed.clear();
        }
    }
    QDateEdit::keyPressEvent(e);
    // The field edits one part at a time, from where the cursor is; a whole
    // date typed in one go is taken as such.
    static const QRegularExpression whole(QStringLiteral("(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = whole.match(m_typed);
    if (!m.hasMatch())
        return;
    const QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (d.isValid() && d >= minimumDate() && d <= maximumDate()) {
        setDate(d);
        setCurrentSection(QDateTimeEdit::YearSection);
    }
}

void DateControl::focusInEvent(QFocusEvent* e)
{
    m_typed.clear();
    QDateEdit::focusInEvent(e);
}

bool DateControl::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lineEdit() && e->type() == QEvent::MouseButtonPress)
        m_typed.clear();
    return QDateEdit::eventFilter(watched, e);
}

#include "platform/gui/datecontrol.h"

#include "platform/dates.h"
#include "platform/gui/calendarrules.h"
#include "platform/gui/typeddate.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
bool isCommand(const QKeyEvent* e)
{
    return e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// A key that types a character.
bool typesText(const QKeyEvent* e)
{
    const QString t = e->text();
    return !isCommand(e) && t.size() == 1 && t[0].isPrint() && !t[0].isSpace();
}

// A key that edits free text where it is, as any text field does.
bool editsText(const QKeyEvent* e)
{
    if (typesText(e) || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::SelectAll)
        || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) || e->matches(QKeySequence::Copy)
        || e->matches(QKeySequence::Cut))
        return true;
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}
} // namespace

DateControl::DateControl(const QDate& initial, QWidget* parent)
    : QDateEdit(parent)
    , m_clicks(new TypedDateClicks(this, [this] { return takeTyped(); }))
{
    // The program's own form in ASCII digits, in every locale, so that the
    // date shown is one the field reads back; the pop-up keeps the locale's
    // names of months and days.
    setLocale(QLocale::c());
    setDisplayFormat(QStringLiteral("M/d/yyyy"));
    setCalendarPopup(true);
    calendarWidget()->setLocale(QLocale());
    // A date typed into the pop-up's days is read as one typed here.
    new CalendarRules(calendarWidget(), font());
    setMinimumDate(Dates::firstOffered());
    setMaximumDate(Dates::lastOffered());
    setDate(initial);
    // Tab and a click give it the focus; the wheel does not.
    setFocusPolicy(Qt::StrongFocus);
    // Keys sent to the text itself go the field's way too.
    lineEdit()->installEventFilter(this);
}

void DateControl::beginTyping(bool whole)
{
    if (m_typing)
        return;
    m_typing = true;
    m_before = date();
    // The field would take the text part by part and keep what each part
    // made of it; while typing it is plain text, which nobody reads.
    m_validator = lineEdit()->validator();
    lineEdit()->setValidator(nullptr);
    lineEdit()->blockSignals(true);
    if (whole)
        lineEdit()->selectAll();
    m_clicks->setTyping(true);
}

void DateControl::endTyping()
{
    if (!m_typing)
        return;
    m_typing = false;
    lineEdit()->blockSignals(false);
    lineEdit()->setValidator(m_validator);
    m_clicks->setTyping(false);
}

bool DateControl::takeTyped()
{
    if (!m_typing)
        return true;
    const QString text = lineEdit()->text();
    endTyping();
    const std::optional<QDate> typed = TypedDate::read(text, minimumDate(), maximumDate());
    setDate(typed.value_or(m_before)); // which shows it whatever the text held
    if (!typed)
        lineEdit()->selectAll();
    return typed.has_value();
}

void DateControl::keyPressEvent(QKeyEvent* e)
{
    if (!m_typing) {
        if (typesText(e) || e->matches(QKeySequence::Paste))
            beginTyping(true);
        else if (!isCommand(e) && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete))
            beginTyping(false);
    }
    if (m_typing) {
        if (editsText(e)) {
            lineEdit()->event(e);
            return;
        }
        if (TypedDate::shapesLaterKeys(e->key()))
            return;
        if (e->key() == Qt::Key_Escape && !(e->modifiers() & ~Qt::KeypadModifier)) {
            endTyping();
            setDate(m_before);
            lineEdit()->selectAll();
            return;
        }
        if (!takeTyped())
            return;
    }
    QDateEdit::keyPressEvent(e);
}

void DateControl::inputMethodEvent(QInputMethodEvent* e)
{
    if (!m_typing && !e->commitString().isEmpty())
        beginTyping(true);
    if (m_typing) {
        lineEdit()->event(e);
        return;
    }
    QDateEdit::inputMethodEvent(e);
}

void DateControl::mousePressEvent(QMouseEvent* e)
{
    // The arrows and the pop-up's button start from the typed date.
    if (m_typing && !takeTyped())
        return;
    QDateEdit::mousePressEvent(e);
}

void DateControl::wheelEvent(QWheelEvent* e)
{
    // The typing goes on: a scroll neither ends it nor steps the date.
    if (m_typing) {
        e->accept();
        return;
    }
    // Resting on a field the user is not in, as when the window is
    // scrolled, the wheel changes no date: it goes on to the window below.
    // In the field it steps the part the cursor stands in, as the arrow
    // keys do.
    if (!hasFocus()) {
        e->ignore();
        return;
    }
    QDateEdit::wheelEvent(e);
}

void DateControl::focusOutEvent(QFocusEvent* e)
{
    if (m_typing)
        m_clicks->focusLeft(*e, takeTyped());
    QDateEdit::focusOutEvent(e);
}

bool DateControl::focusNextPrevChild(bool next)
{
    // Tab after a typed date leaves the field, or stays when it was refused;
    // otherwise the field's parts come first.
    if (m_typing)
        return takeTyped() ? QWidget::focusNextPrevChild(next) : true;
    return QDateEdit::focusNextPrevChild(next);
}

bool DateControl::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lineEdit() && e->type() == QEvent::KeyPress) {
        // Keys sent to the text itself go the field's way; an ignored one
        // has gone on to the window from there.
        QCoreApplication::sendEvent(this, e);
        e->accept();
        return true;
    }
    return QDateEdit::eventFilter(watched, e);
}

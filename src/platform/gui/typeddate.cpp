/*
 * Reads a date typed into a month calendar's day grid and decides what the key or click that ends
 * the typing may still do. CalendarTyping filters keys on the days view, gathers printable
 * characters in m_typed and shows them in a label laid over the days. take() reads that text
 * through TypedDate::read, then either selects the day or reports a refusal. TypedDateClicks
 * watches mouse presses across the whole application while text is pending, or while a
 * focus-taking press is still to come. It calls back into take() and eats the press in the same
 * window when the date is refused.
 */
#include "platform/gui/typeddate.h"

#include "platform/dates.h"
#include "platform/gui/dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace TypedDate {

std::optional<QDate> read(QStringView text, const QDate& first, const QDate& last)
{
    // Both ends of the range are inclusive, and a parsed date outside it is refused just like text
    // that does not parse.
    const std::optional<QDate> date = Dates::parse(text);
    if (date && *date >= first && *date <= last)
        return date;
    // The beep is given here, so a caller that gets nothing has already signalled the refusal.
    Dialogs::get().beep();
    return std::nullopt;
}

bool shapesLaterKeys(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_Multi_key:
        return true;
    default:
        // The dead keys take the Qt key codes from Key_Dead_Grave to Key_Dead_Longsolidusoverlay,
        // so one range test covers all of them.
        return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay;
    }
}

} // namespace TypedDate

// --- clicks ------------------------------------------------------------------

TypedDateClicks::TypedDateClicks(QWidget* area, std::function<bool()> take)
    : QObject(area)
    , m_area(area)
    , m_take(std::move(take))
{
}

TypedDateClicks::~TypedDateClicks()
{
    // The filter sits on the application object rather than on a child, so it has to be taken off
    // explicitly before this object goes.
    if (m_watching)
        qApp->removeEventFilter(this);
}

void TypedDateClicks::setTyping(bool typing)
{
    m_typing = typing;
    watch();
}

void TypedDateClicks::focusLeft(const QFocusEvent& e, bool taken)
{
    // Only a mouse-driven focus loss with a refused date leaves a press to eat; a keyboard focus
    // change such as Tab has no press following it.
    if (taken || e.reason() != Qt::MouseFocusReason)
        return;
    // The press comes right after the focus change it made; if it never
    // comes, the next press is no longer the click that ended the typing.
    m_swallow = true;
    watch();
    // The zero-delay timer fires once the event loop runs again; if no press has used m_swallow by
    // then, it is cleared and the filter may come off.
    QTimer::singleShot(0, this, [this] {
        m_swallow = false;
        watch();
    });
}

void TypedDateClicks::watch()
{
    // Watched only while needed: every event of the program passes here.
    const bool needed = m_typing || m_swallow;
    // m_watching mirrors whether the filter is installed, so each install is paired with exactly
    // one removal.
    if (needed == m_watching)
        return;
    m_watching = needed;
    if (needed)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TypedDateClicks::eventFilter(QObject* watched, QEvent* e)
{
    // Releases, moves and every other event pass untouched.
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    // Presses inside the area belong to CalendarTyping's own filters; the typed-text label is a
    // child of the area, so it counts too.
    if (w == m_area || m_area->isAncestorOf(w))
        return false;
    // Eating is limited to the area's window; a press in another window goes on even when the date
    // was refused.
    const bool here = w->window() == m_area->window();
    // A pending swallow is used up by the first outside press in any window, and take() is not
    // called again because focusLeft already ran it.
    if (m_swallow) {
        m_swallow = false;
        watch();
        return here;
    }
    // take() answers false only for a refused date; an accepted date lets the press go on to its
    // target.
    if (m_typing && !m_take())
        return here;
    return false;
}

// --- the month calendar ------------------------------------------------------------

CalendarTyping::CalendarTyping(QCalendarWidget* calendar, const QFont& font)
    : QObject(calendar)
    , m_calendar(calendar)
    , m_days(calendar->findChild<QAbstractItemView*>())
    // Over the days, as part of them.
    , m_label(new QLabel(m_days ? static_cast<QWidget*>(m_days) : calendar))
    , m_clicks(nullptr)
{
    // With the toolkit's date-edit popup turned off, typed keys reach keyPress instead.
    m_calendar->setDateEditEnabled(false);
    m_label->setFont(font);
    m_label->setFrameShape(QFrame::Box);
    m_label->setAutoFillBackground(true);
    m_label->setBackgroundRole(QPalette::Base);
    m_label->setForegroundRole(QPalette::Text);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMargin(2);
    m_label->setAccessibleName(QStringLiteral("Typed date"));
    m_label->hide();
    // When no days view is found, the label stays hidden, nothing is filtered and m_clicks stays
    // null, which setTyped checks for.
    if (!m_days)
        return;
    m_label->installEventFilter(this);
    m_days->installEventFilter(this);
    // The day cells receive their presses on the viewport, so the filter on it sees clicks on
    // days.
    m_days->viewport()->installEventFilter(this);
    m_clicks = new TypedDateClicks(m_days, [this] { return take(); });
}

bool CalendarTyping::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_label) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The result is ignored: a refused date has already beeped and been dropped, and the
            // click is eaten either way.
            take(); // a click on the typed date takes it
            [[fallthrough]];
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            e->accept(); // and never reaches the day under it
            return true;
        default:
            return false;
        }
    }
    if (watched == m_days) {
        if (e->type() == QEvent::KeyPress)
            return keyPress(static_cast<QKeyEvent*>(e));
        // take() runs before focusLeft and has already cleared the text; focusLeft learns whether
        // it was refused.
        if (e->type() == QEvent::FocusOut && !m_typed.isEmpty())
            m_clicks->focusLeft(*static_cast<QFocusEvent*>(e), take());
    } else if (e->type() == QEvent::MouseButtonPress) {
        // drop() discards the text without reading it, so there is no beep, and the press goes on
        // to pick its day.
        drop(); // a click on the days picks a day
    }
    return false;
}

bool CalendarTyping::keyPress(QKeyEvent* e)
{
    const QString text = e->text();
    // Combinations with Control, Alt or Meta are shortcuts, not characters to type.
    const bool command = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A space is typed only after a first character; a leading space goes to the calendar as an
    // ordinary key.
    if (!command && text.size() == 1 && text[0].isPrint() && (!m_typed.isEmpty() || !text[0].isSpace())) {
        setTyped(m_typed + text);
        return true;
    }
    // With nothing typed, every non-printing key is left to the calendar's own navigation.
    if (m_typed.isEmpty())
        return false;
    switch (e->key()) {
    case Qt::Key_Backspace:
        // Removing the only character leaves empty text, which hides the label and ends the
        // typing.
        setTyped(m_typed.chopped(1));
        return true;
    case Qt::Key_Escape:
        drop();
        return true;
    default:
        if (TypedDate::shapesLaterKeys(e->key()))
            return false;
        // For example, Return or an arrow key reads the text; an accepted date returns false so
        // the key still reaches the calendar with the new day selected, and a refused one eats the
        // key.
        return !take();
    }
}

void CalendarTyping::setTyped(const QString& text)
{
    m_typed = text;
    // The application-wide click filter is installed only while text is pending.
    if (m_clicks)
        m_clicks->setTyping(!m_typed.isEmpty());
    if (m_typed.isEmpty()) {
        m_label->hide();
        return;
    }
    m_label->setText(m_typed);
    // It takes the clicks on it, whatever its window made of its labels.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Centred over the days, wide enough for a whole date.
    const QSize hint = m_label->sizeHint();
    // The width is at least that of the sample date plus 8 px, so the box does not grow with each
    // digit, and at most the days view's width. For example, a hint of 40 and a sample of 70 give
    // 78, whether the view is 300 or wider.
    const int width = std::min(
        m_days->width(),
        std::max(hint.width(), m_label->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 8));
    const QPoint centre = m_days->rect().center();
    m_label->setGeometry(QRect(centre - QPoint(width / 2, hint.height() / 2), QSize(width, hint.height())));
    // The label and the viewport are both children of the view, so raising the label puts it above
    // the day cells.
    m_label->raise();
    m_label->show();
}

bool CalendarTyping::take()
{
    // Empty text has nothing to refuse, so callers carry on.
    if (m_typed.isEmpty())
        return true;
    const std::optional<QDate> date
        = TypedDate::read(m_typed, m_calendar->minimumDate(), m_calendar->maximumDate());
    // The text is dropped before selecting, so code run from the calendar's selection signals sees
    // no typing pending.
    drop();
    if (!date)
        return false;
    m_calendar->setSelectedDate(*date);
    return true;
}

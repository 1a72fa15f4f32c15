#include "app/smartwindow.h"

#include "platform/gui/screenfit.h"
#include "store/windowspecs.h"

#include <QEvent>

smartWindow::smartWindow(QWidget* window, ScreenFit::Start start)
    : QObject(window)
    , m_window(window)
    , m_start(start)
{
    window->installEventFilter(this);
}

bool smartWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        // The show event comes before the window is mapped, so the bounds
        // are in place when it first appears.
        if (event->type() == QEvent::Show && !m_open)
            Event_Open();
        else if (event->type() == QEvent::Close && m_open)
            Event_Close();
    }
    return QObject::eventFilter(watched, event);
}

void smartWindow::Event_Open()
{
    m_open = true;
    if (!m_window->windowTitle().isEmpty())
        getMySpecs();
    Q_EMIT Open();
}

void smartWindow::Event_Close()
{
    m_open = false;
    if (!m_window->windowTitle().isEmpty())
        saveMySpecs();
    Q_EMIT Close();
}

void smartWindow::getMySpecs()
{
    if (windowSpecsClass* s = smartWindowsGlobals::find(m_window->windowTitle())) {
        // Kept within reach of the screens there are now, whatever the record holds.
        ScreenFit::restore(m_window, s->theLeft, s->theTop, s->theWidth, s->theHeight);
        return;
    }
    // Nothing remembered: the window's own size, placed and brought onto
    // the screen, is what gets recorded.
    ScreenFit::place(m_window, m_start);
    const QRect g = m_window->geometry();
    smartWindowsGlobals::windowSpecs().append(
        windowSpecsClass{m_window->windowTitle(), g.left(), g.top(), g.width(), g.height()});
}

void smartWindow::saveMySpecs()
{
    windowSpecsClass* s = smartWindowsGlobals::find(m_window->windowTitle());
    if (!s)
        return;
    const QRect g = m_window->geometry();
    s->theLeft = g.left();
    s->theTop = g.top();
    s->theWidth = g.width();
    s->theHeight = g.height();
    smartWindowsGlobals::saveWindowSpecs();
}

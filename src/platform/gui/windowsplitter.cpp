/*
 * A draggable bar that moves the controls attached to it. A left-button press records the global
 * y; each move asks moveBy for the distance from that point, and the record advances only by what
 * moveBy grants. moveBy resizes the controls above and below through LockLayout and shifts the bar
 * itself.
 */
#include "platform/gui/windowsplitter.h"

#include "platform/gui/locklayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <climits>

WindowSplitter::WindowSplitter(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::SplitVCursor);
}

void WindowSplitter::AddControl(QWidget* control, bool before)
{
    (before ? m_before : m_after).append(control);
}

int WindowSplitter::moveBy(int delta)
{
    // Room to move: the smallest attached control on each side keeps its minimum.
    int roomUp = INT_MAX;
    int roomDown = INT_MAX;
    for (const QPointer<QWidget>& w : m_before) {
        if (w)
            roomUp = std::min(roomUp, w->height() - MinBeforeArea);
    }
    for (const QPointer<QWidget>& w : m_after) {
        if (w)
            roomDown = std::min(roomDown, w->height() - MinAfterArea);
    }
    // A negative room, from a control already under its minimum, counts as zero, so the bar never
    // moves further toward that side. With no live control on a side, the room stays INT_MAX. For
    // example, controls above of heights 200 and 180 with MinBeforeArea 150 give roomUp 30, so a
    // delta of -50 becomes -30.
    if (delta < 0)
        delta = std::max(delta, -std::max(0, roomUp));
    else
        delta = std::min(delta, std::max(0, roomDown));
    if (delta == 0)
        return 0;
    for (const QPointer<QWidget>& w : m_before) {
        if (w)
            LockLayout::setGeometry(w, w->geometry().adjusted(0, 0, 0, delta));
    }
    for (const QPointer<QWidget>& w : m_after) {
        if (w)
            LockLayout::setGeometry(w, w->geometry().adjusted(0, delta, 0, 0));
    }
    move(x(), y() + delta);
    return delta;
}

void WindowSplitter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    p.drawLine(0, height() - 1, width(), height() - 1);
    const int cx = width() / 2;
    const int cy = height() / 2;
    for (int i = -2; i <= 2; ++i)
        p.drawPoint(cx + i * 4, cy);
}

void WindowSplitter::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    m_dragging = true;
    m_pressY = int(e->globalPosition().y());
}

void WindowSplitter::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging)
        return;
    const int gy = int(e->globalPosition().y());
    const int moved = moveBy(gy - m_pressY);
    // Because the record advances by the granted distance rather than jumping to the pointer, the
    // bar catches up only once the pointer comes back past the limit.
    m_pressY += moved;
}

void WindowSplitter::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_dragging && e->button() == Qt::LeftButton) {
        // The release position is applied once more, in case it differs from the last move.
        mouseMoveEvent(e);
        m_dragging = false;
    }
}

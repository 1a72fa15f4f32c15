/*
 * Paints in layers: the fill colour when valid, then the backdrop at its own size from the
 * top-left, then paintHook over both; each setter schedules a repaint.
 */
#include "platform/gui/canvas.h"

#include <QMouseEvent>
#include <QPainter>

Canvas::Canvas(QWidget* parent)
    : QWidget(parent)
{
}

void Canvas::setBackdrop(const QPixmap& picture)
{
    m_backdrop = picture;
    update();
}

void Canvas::setFill(const QColor& colour)
{
    m_fill = colour;
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_fill.isValid())
        p.fillRect(rect(), m_fill);
    if (!m_backdrop.isNull())
        p.drawPixmap(QPoint(0, 0), m_backdrop);
    if (paintHook)
        paintHook(p);
}

void Canvas::mousePressEvent(QMouseEvent* e)
{
    // A press the hook declines, or any press with no hook, gets the widget's usual handling.
    if (mouseDownHook && mouseDownHook(e->position().toPoint())) {
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

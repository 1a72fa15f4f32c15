/*
 * Two auto-repeating arrow buttons are stacked inside the widget, and each click is re-emitted as
 * up() or down(); resizeEvent splits the widget's height between them.
 */
#include "platform/gui/updownarrows.h"

#include <QToolButton>

UpDownArrows::UpDownArrows(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
    }
    connect(m_up, &QToolButton::clicked, this, &UpDownArrows::up);
    connect(m_down, &QToolButton::clicked, this, &UpDownArrows::down);
}

void UpDownArrows::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower button takes the remainder, so an odd height such as 21 gives 10 px above and 11
    // px below.
    m_down->setGeometry(0, half, width(), height() - half);
}

#include "platform/gui/popupmenu.h"

#include <QWheelEvent>

PopupMenu::PopupMenu(QWidget* parent)
    : QComboBox(parent)
{
    // Tab and a click give it the focus; the wheel does not.
    setFocusPolicy(Qt::StrongFocus);
}

void PopupMenu::wheelEvent(QWheelEvent* e)
{
    // The open list still scrolls under the wheel: it is a view of its own.
    e->ignore();
}

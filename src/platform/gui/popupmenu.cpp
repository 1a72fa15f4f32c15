#include "platform/gui/popupmenu.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

PopupMenu::PopupMenu(QWidget* parent)
    : QComboBox(parent)
{
    // Tab and a click give it the focus; the wheel does not.
    setFocusPolicy(Qt::StrongFocus);
    view()->setTextElideMode(Qt::ElideRight);
}

void PopupMenu::initStyleOption(QStyleOptionComboBox* option) const
{
    QComboBox::initStyleOption(option);
    // The style sets the name in the field's area less a pixel each side.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, option, QStyle::SC_ComboBoxEditField, this);
    const int room = field.width() - 2;
    option->currentText = option->fontMetrics.elidedText(option->currentText, Qt::ElideRight, room);
}

void PopupMenu::wheelEvent(QWheelEvent* e)
{
    // The open list still scrolls under the wheel: it is a view of its own.
    e->ignore();
}

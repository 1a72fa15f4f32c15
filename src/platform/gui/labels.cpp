/*
 * Makes a window's labels transparent to the mouse, so clicks reach the controls beneath them.
 */
#include "platform/gui/labels.h"

#include <QLabel>

namespace Labels {

void letClicksThrough(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // Labels whose text can be selected with the mouse or edited still need their own clicks.
        if (!(label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextEditable)))
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

} // namespace Labels

#pragma once
// The keys with which a dialog's cancel button is pressed: Escape, and
// Control-period (the Mac's Command-period). A window without a cancel
// button takes them and does nothing.
#include <QKeyEvent>

namespace DialogKeys {
inline bool isCancelKey(const QKeyEvent* e)
{
    return (e->key() == Qt::Key_Escape && !(e->modifiers() & ~Qt::KeypadModifier))
        || (e->key() == Qt::Key_Period && (e->modifiers() & Qt::ControlModifier));
}
} // namespace DialogKeys

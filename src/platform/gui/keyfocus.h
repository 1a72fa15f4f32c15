#pragma once
// Where the keys go when a window closes.
//
// Where no window manager hands the keyboard on, a window that had it and
// closes (a dialog answered, a message, a window closed) leaves it on no
// window, and no key works until the user clicks a window. So when a window
// that had the keys goes, the window it belongs to takes them back
// (ScreenFit::ownerOf()), else the shown window that had them before it, as
// a window manager does; a modal dialog still shown keeps them. A window of
// the program that has taken them meanwhile keeps them.

class QObject;

namespace KeyFocus {

// Watches every window of the application from now on. Once, as the
// application starts.
void handBackOnClose(QObject* application);

} // namespace KeyFocus

/*
 * Storage for the shared page setup text and the front account window.
 */
#include "app/globals.h"

namespace Globals {
QString ps;
QPointer<QWidget> gfrontIndAccWindow;
} // namespace Globals

#pragma once
// Values shared between windows.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace Globals {
// The page setup (a QPageLayout in short text form), in memory only;
// empty until File > Page Setup is confirmed.
extern QString ps;
// The per-account window activated last.
extern QPointer<QWidget> gfrontIndAccWindow;
} // namespace Globals

#pragma once
// The current moment, replaceable in tests.
#include <QDateTime>

namespace Clock {
QDateTime now();
// Fixes the clock at a moment; an invalid QDateTime returns to real time.
void setFixed(const QDateTime& moment);
} // namespace Clock

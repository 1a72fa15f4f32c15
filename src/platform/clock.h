#pragma once
// The current moment, replaceable in tests.
#include <QDateTime>

namespace Clock {
QDateTime now();
// Today's calendar day in the user's zone. Whatever compares a date with
// the present compares it with this day, never with a moment of a day: in
// some zones a day starts after its midnight, or is skipped altogether.
QDate today();
// Fixes the clock at a moment; an invalid QDateTime returns to real time.
void setFixed(const QDateTime& moment);
} // namespace Clock

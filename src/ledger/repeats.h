#pragma once
// Booking the next occurrence of repeating transactions.
#include <QDate>

class ListModel;

namespace Repeats {
// One pass over the rows present when it starts: for each row whose rule
// (cell 11) is "Monthly" or "Annually" (any rule but empty or "never" is
// yearly unless it is "monthly") and whose date parses, when the next date
// (one month or one year on, clamped to the month's end) is `today` or
// earlier (calendar days; no time of day enters), a copy of the row is
// appended with the next date, unreconciled, and the source row's rule
// becomes "never". Returns the number of rows added.
// Neither recomputes nor saves.
int checkRepeats(ListModel& trans, const QDate& today);
} // namespace Repeats

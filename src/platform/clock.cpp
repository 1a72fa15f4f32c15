/*
 * Returns real time unless setFixed stored a valid moment in the shared static; an invalid one
 * clears it.
 */
#include "platform/clock.h"

namespace Clock {
namespace {
QDateTime& fixed()
{
    static QDateTime f;
    return f;
}
} // namespace

QDateTime now()
{
    return fixed().isValid() ? fixed() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setFixed(const QDateTime& moment)
{
    fixed() = moment;
}
} // namespace Clock

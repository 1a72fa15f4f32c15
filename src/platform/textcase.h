#pragma once
// Case-insensitive comparison used for names, types, flags, repeat rules,
// file-name tests and event IDs throughout the program.
#include <QString>
#include <QStringView>

namespace ci {

inline bool equals(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

inline bool contains(QStringView haystack, QStringView needle)
{
    return haystack.contains(needle, Qt::CaseInsensitive);
}

inline bool startsWith(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// A key for hashing names so that keys compare equal exactly when
// ci::equals would say so.
inline QString key(QStringView s)
{
    return s.toString().toCaseFolded();
}

} // namespace ci

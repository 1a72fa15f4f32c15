#pragma once
// What a window lays out of one cell. A cell keeps its whole text in the
// lists and the files, but measuring, drawing, eliding or wrapping a text of
// many megabytes would stall a window (text layout grows faster than the
// text) or overrun the layout engine. Every window therefore lays out at
// most the first kDisplayTextLimit characters of a cell: far more than any
// column, label or page line can show.
#include <QString>
#include <QStringView>

inline constexpr qsizetype kDisplayTextLimit = 4096;

// The first kDisplayTextLimit characters of `text` (all of it when shorter),
// never ending in the first half of a surrogate pair.
inline QStringView displayText(QStringView text)
{
    if (text.size() <= kDisplayTextLimit)
        return text;
    qsizetype n = kDisplayTextLimit;
    if (text[n - 1].isHighSurrogate())
        --n;
    return text.first(n);
}

inline QString displayString(QStringView text)
{
    return displayText(text).toString();
}

// The same, sharing a text that is short enough instead of copying it.
inline QString displayString(const QString& text)
{
    return text.size() <= kDisplayTextLimit ? text : displayText(text).toString();
}

// The text of a menu item that shows user text (an account or ledger name)
// as typed: a menu takes a single "&" as the marker of its shortcut letter,
// so every "&" is doubled. Bounded like every other displayed cell.
inline QString menuItemText(QStringView text)
{
    QString shown = displayText(text).toString();
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return shown;
}

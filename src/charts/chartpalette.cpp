/*
 * Builds the 66-colour table that gives account rows their chart colours. barColor looks a row up
 * in that table, and pieColor differs from it only for row 1.
 */
#include "charts/chartpalette.h"

std::array<QColor, kPaletteSize> chartPalette()
{
    static const QColor first[21] = {
        QColor(255, 0, 0),     QColor(126, 164, 29),  QColor(255, 196, 15),  QColor(255, 128, 0),
        QColor(12, 101, 206),  QColor(128, 0, 64),    QColor(128, 0, 255),   QColor(102, 204, 255),
        QColor(255, 0, 0),     QColor(128, 128, 0),   QColor(0, 128, 255),   QColor(102, 102, 102),
        QColor(204, 102, 255), QColor(64, 0, 128),    QColor(255, 255, 0),   QColor(204, 255, 102),
        QColor(102, 102, 255), QColor(204, 204, 204), QColor(0, 0, 255),     QColor(128, 64, 0),
        QColor(255, 111, 207),
    };
    std::array<QColor, kPaletteSize> p;
    for (int r = 0; r <= 20; ++r)
        p[r] = first[r];
    // Entries 21 to 60 repeat entries 1 to 20. For example, p[41] copies p[21], which is already
    // p[1].
    for (int r = 21; r <= 60; ++r)
        p[r] = p[r - 20];
    // These two overrides come after the copy loop, so neither one spreads to other entries.
    p[24] = QColor(1, 1, 1);
    p[44] = QColor(1, 1, 1);
    for (int r = 61; r < kPaletteSize; ++r)
        p[r] = QColor(0, 0, 0);
    return p;
}

QColor barColor(int row)
{
    const auto p = chartPalette();
    if (row < 0)
        return p[0];
    if (row < kPaletteSize)
        return p[row];
    // Rows past the table cycle through entries 1 to 20. For example, row 70 gives (69 % 20) + 1 =
    // 10, so it takes p[10].
    return p[(row - 1) % 20 + 1];
}

QColor pieColor(int row)
{
    return row == 1 ? QColor(0, 0, 0) : barColor(row);
}

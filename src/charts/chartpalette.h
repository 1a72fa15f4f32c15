#pragma once
// The colours the accounts take in the charts: entry r is the colour of
// account row r.
#include <QColor>
#include <array>

inline constexpr int kPaletteSize = 66;

// The table of 66 colours, entries 0 to 65.
std::array<QColor, kPaletteSize> chartPalette();

// The colour of account row r in the bar charts. Rows past the table
// (66 and beyond) go on with the 20-colour cycle that rows 21 to 60 follow:
// entry ((r - 1) mod 20) + 1. A negative row gives entry 0.
QColor barColor(int row);

// The colour of account row r in the pie: row 1 is black, every other row
// its bar colour.
QColor pieColor(int row);

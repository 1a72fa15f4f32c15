#pragma once
// Wrapped text shared by the chart picture and the printed page.
class QTextLayout;

// Lays the layout's text out in lines no wider than width (at least one
// point), breaking at word boundaries or anywhere a word does not fit.
// Returns the total height; the first line starts at y = 0.
double layoutWrapped(QTextLayout& layout, double width);

/*
 * Breaks a QTextLayout's text into stacked lines of one width, each line placed directly below the
 * previous one, and returns their summed height.
 */
#include "platform/gui/wrappedtext.h"

#include <QTextLayout>
#include <algorithm>

double layoutWrapped(QTextLayout& layout, double width)
{
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A width below one point is raised to one, so a zero or negative width still produces
        // lines.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

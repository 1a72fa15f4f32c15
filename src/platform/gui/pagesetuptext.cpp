/*
 * Converts a page layout to and from one line of text, "WxH;Orientation;left,top,right,bottom",
 * with sizes and margins in points, and applies such text to a printer. read checks every part
 * before it assigns, so a text that fails leaves the caller's layout untouched. layoutFor and
 * applyTo fall back on the printer's own layout when the text is empty or fails to read.
 */
#include "platform/gui/pagesetuptext.h"

#include <QPageSize>
#include <QPrinter>
#include <QStringList>

namespace PageSetupText {

namespace {
QString num(double v)
{
    // Ten significant digits in 'g' form keep a size such as 595.276 as written, with no trailing
    // zeros.
    return QString::number(v, 'g', 10);
}

bool readNumber(QStringView s, double& out)
{
    bool ok = false;
    out = s.trimmed().toDouble(&ok);
    return ok && out == out; // rejects NaN
}
} // namespace

QString write(const QPageLayout& layout)
{
    const QSizeF size = layout.pageSize().size(QPageSize::Point);
    const QMarginsF m = layout.margins(QPageLayout::Point);
    const QString orientation = layout.orientation() == QPageLayout::Landscape ? QStringLiteral("Landscape")
                                                                               : QStringLiteral("Portrait");
    return num(size.width()) + QLatin1Char('x') + num(size.height()) + QLatin1Char(';') + orientation
        + QLatin1Char(';') + num(m.left()) + QLatin1Char(',') + num(m.top()) + QLatin1Char(',') + num(m.right())
        + QLatin1Char(',') + num(m.bottom());
}

bool read(const QString& text, QPageLayout& layout)
{
    const QList<QStringView> parts = QStringView(text).split(u';');
    // Exactly three parts are needed, so a trailing ';' or a missing orientation fails.
    if (parts.size() != 3)
        return false;
    const QList<QStringView> size = parts[0].split(u'x');
    double w = 0, h = 0;
    // Each side must lie between 1 and 100000 points.
    if (size.size() != 2 || !readNumber(size[0], w) || !readNumber(size[1], h) || w < 1 || h < 1 || w > 100000
        || h > 100000)
        return false;
    QPageLayout::Orientation orientation;
    const QStringView o = parts[1].trimmed();
    if (o.compare(u"Portrait", Qt::CaseInsensitive) == 0)
        orientation = QPageLayout::Portrait;
    else if (o.compare(u"Landscape", Qt::CaseInsensitive) == 0)
        orientation = QPageLayout::Landscape;
    else
        return false;
    const QList<QStringView> margins = parts[2].split(u',');
    double m[4];
    if (margins.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!readNumber(margins[i], m[i]) || m[i] < 0)
            return false;
    }
    const QPageSize pageSize(QSizeF(w, h), QPageSize::Point);
    QPageLayout next(pageSize, orientation, QMarginsF(m[0], m[1], m[2], m[3]), QPageLayout::Point);
    const QSizeF full = next.fullRectPoints().size();
    // Margins that together reach the full width or height leave no printable area, so the text is
    // refused.
    if (!next.isValid() || m[0] + m[2] >= full.width() || m[1] + m[3] >= full.height())
        return false;
    layout = next;
    return true;
}

QPageLayout layoutFor(const QString& text)
{
    QPrinter printer;
    QPageLayout layout = printer.pageLayout();
    // A text that fails to read is ignored, leaving the printer's default layout.
    if (!text.isEmpty())
        read(text, layout);
    return layout;
}

void applyTo(QPrinter& printer, const QString& text)
{
    if (text.isEmpty())
        return;
    QPageLayout layout = printer.pageLayout();
    if (read(text, layout))
        printer.setPageLayout(layout);
}

} // namespace PageSetupText

#include "platform/gui/pagesurface.h"

#include "platform/gui/wrappedtext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <cmath>

PrinterSurface::PrinterSurface(QPrinter& printer)
    : m_printer(printer)
    , m_painter(std::make_unique<QPainter>())
{
    m_printer.setResolution(72);
    m_painter->begin(&m_printer);
    m_font = QFont(QStringLiteral("Helvetica"));
    m_font.setPointSizeF(12);
    applyFont();
}

PrinterSurface::~PrinterSurface()
{
    if (m_painter->isActive())
        m_painter->end();
}

bool PrinterSurface::isActive() const
{
    return m_painter->isActive();
}

void PrinterSurface::applyFont()
{
    // At 72 dpi a point is a pixel; pixel size keeps the metrics exact.
    QFont f = m_font;
    f.setPixelSize(std::max(1, int(std::lround(m_font.pointSizeF()))));
    if (m_painter->isActive())
        m_painter->setFont(f);
}

void PrinterSurface::setFontName(const QString& family)
{
    m_font.setFamily(family);
    applyFont();
}

void PrinterSurface::setTextSize(double points)
{
    m_font.setPointSizeF(points > 0 ? points : 12);
    applyFont();
}

void PrinterSurface::setBold(bool on)
{
    m_font.setBold(on);
    applyFont();
}

void PrinterSurface::setItalic(bool on)
{
    m_font.setItalic(on);
    applyFont();
}

void PrinterSurface::setUnderline(bool on)
{
    m_font.setUnderline(on);
    applyFont();
}

void PrinterSurface::setColor(const QColor& color)
{
    m_color = color;
    m_painter->setPen(color);
}

double PrinterSurface::textAscent() const
{
    return QFontMetricsF(m_painter->font(), &m_printer).ascent();
}

double PrinterSurface::textHeight() const
{
    return QFontMetricsF(m_painter->font(), &m_printer).height();
}

double PrinterSurface::measureWidth(const QString& text) const
{
    return QFontMetricsF(m_painter->font(), &m_printer).horizontalAdvance(text);
}

double PrinterSurface::measureHeight(const QString& text, double wrapWidth) const
{
    if (wrapWidth <= 0)
        return textHeight();
    QTextLayout layout(text, m_painter->font(), &m_printer);
    return layoutWrapped(layout, wrapWidth);
}

void PrinterSurface::drawText(const QString& text, double x, double y, double wrapWidth)
{
    if (wrapWidth <= 0) {
        m_painter->drawText(QPointF(x, y), text);
        return;
    }
    QTextLayout layout(text, m_painter->font(), &m_printer);
    layoutWrapped(layout, wrapWidth);
    // y is the baseline of the first line.
    const double ascent = layout.lineCount() > 0 ? layout.lineAt(0).ascent() : 0;
    layout.draw(m_painter.get(), QPointF(x, y - ascent));
}

void PrinterSurface::drawLine(double x1, double y1, double x2, double y2)
{
    m_painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PrinterSurface::fillRect(double x, double y, double w, double h)
{
    m_painter->fillRect(QRectF(x, y, w, h), m_color);
}

void PrinterSurface::drawPicture(const QImage& picture, double x, double y, double w, double h)
{
    m_painter->drawImage(QRectF(x, y, w, h), picture);
}

double PrinterSurface::pageWidth() const
{
    return m_printer.pageLayout().paintRectPoints().width();
}

double PrinterSurface::pageHeight() const
{
    return m_printer.pageLayout().paintRectPoints().height();
}

void PrinterSurface::nextPage()
{
    m_printer.newPage();
}

RecordingSurface::RecordingSurface(double width, double height)
    : m_width(width)
    , m_height(height)
{
}

QStringList RecordingSurface::texts() const
{
    QStringList out;
    for (const Op& op : ops) {
        if (op.verb == QLatin1String("text"))
            out.append(op.text);
    }
    return out;
}

double RecordingSurface::measureHeight(const QString& text, double wrapWidth) const
{
    if (wrapWidth <= 0)
        return textHeight();
    const double perLine = std::max(1.0, std::floor(wrapWidth / (0.5 * m_size)));
    const double lines = std::max(1.0, std::ceil(text.size() / perLine));
    return lines * textHeight();
}

RecordingSurface::Op RecordingSurface::base(const QString& verb) const
{
    Op op;
    op.verb = verb;
    op.size = m_size;
    op.bold = m_bold;
    op.italic = m_italic;
    op.underline = m_underline;
    op.color = m_color;
    op.page = pages;
    return op;
}

void RecordingSurface::drawText(const QString& text, double x, double y, double wrapWidth)
{
    Op op = base(QStringLiteral("text"));
    op.text = text;
    op.x = x;
    op.y = y;
    op.w = wrapWidth;
    ops.append(op);
}

void RecordingSurface::drawLine(double x1, double y1, double x2, double y2)
{
    Op op = base(QStringLiteral("line"));
    op.x = x1;
    op.y = y1;
    op.w = x2 - x1;
    op.h = y2 - y1;
    ops.append(op);
}

void RecordingSurface::fillRect(double x, double y, double w, double h)
{
    Op op = base(QStringLiteral("rect"));
    op.x = x;
    op.y = y;
    op.w = w;
    op.h = h;
    ops.append(op);
}

void RecordingSurface::drawPicture(const QImage& picture, double x, double y, double w, double h)
{
    Op op = base(QStringLiteral("picture"));
    op.x = x;
    op.y = y;
    op.w = w;
    op.h = h;
    ops.append(op);
    pictures.append(picture);
}

void RecordingSurface::nextPage()
{
    ops.append(base(QStringLiteral("page")));
    ++pages;
}

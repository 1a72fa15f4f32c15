/*
 * Draws a chart into the image it is itself. Entries are held in parallel lists of value, caption,
 * label and colour parts. drawChart paints a gradient background, a grey title bar and a frame,
 * then a bar, pie or line chart into an inner picture pasted under the title bar. The two painters
 * exist only while drawChart runs and are reached through m_own and m_inner; while these are set,
 * the measuring helpers use the outer painter's font. Copying and printing redraw first and then
 * use the finished image.
 */
#include "charts/chartingpicture.h"

#include "platform/amounts.h"
#include "platform/displaytext.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/pagesurface.h"
#include "platform/gui/wrappedtext.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

using ChartMath::toWhole;
using ChartMath::usable;

namespace {

// Any depth other than 16 or 24, such as 32 or 0, gives a premultiplied 32-bit image with alpha.
QImage::Format formatForDepth(int depth)
{
    switch (depth) {
    case 16:
        return QImage::Format_RGB16;
    case 24:
        return QImage::Format_RGB888;
    default:
        return QImage::Format_ARGB32_Premultiplied;
    }
}

// Text sizes are given in points; the pictures are 72 dots per inch, so a
// point is a pixel. Pixel sizes keep the metrics independent of the screen.
QFont fontOf(int size, bool bold)
{
    QFont f = QGuiApplication::font();
    // At least 1 pixel, so a zero or negative size still yields a usable font.
    f.setPixelSize(std::max(1, size));
    f.setBold(bold);
    return f;
}

void setTextSize(QPainter& p, int size)
{
    QFont f = p.font();
    f.setPixelSize(std::max(1, size));
    p.setFont(f);
}

// The colour of a drawing context serves lines, text and fills alike.
void useColor(QPainter& p, const QColor& c)
{
    QPen pen = p.pen();
    // A painter that had its pen turned off gets a solid one again, so a colour set here always
    // draws lines and text.
    if (pen.style() == Qt::NoPen)
        pen.setStyle(Qt::SolidLine);
    pen.setColor(c);
    p.setPen(pen);
    p.setBrush(c);
}

void setPenWidth(QPainter& p, int width)
{
    QPen pen = p.pen();
    pen.setWidth(std::max(0, width)); // 0: the thinnest line
    p.setPen(pen);
}

void fillWithColor(QPainter& p, const QRect& r)
{
    // Empty or inverted rectangles, such as a zero-height bar, draw nothing.
    if (r.width() > 0 && r.height() > 0)
        p.fillRect(r, p.brush().color());
}

} // namespace

chartingPicture::chartingPicture(int width, int height, int depth)
    : QImage(std::max(0, width), std::max(0, height), formatForDepth(depth))
{
    // Negative sizes are clamped to 0, which gives a null image; it is then left unfilled, and
    // drawChart and printOn do nothing with it.
    if (!isNull())
        fill(Qt::white);
}

chartingPicture::~chartingPicture() = default;

// --- entries -----------------------------------------------------------

void chartingPicture::addColoredValue(double value, const QString& caption, const QColor& color, const QString& label)
{
    values.append(value);
    captions.append(caption);
    yTag.append(label);
    // An invalid colour becomes black. Only the red, green and blue parts are kept, one list each.
    const QColor c = color.isValid() ? color.toRgb() : QColor(0, 0, 0);
    valueR.append(c.red());
    valueG.append(c.green());
    valueB.append(c.blue());
}

void chartingPicture::addValue(double value, const QString& caption)
{
    // Each component is a random share of 255, so an unlabelled entry gets an arbitrary colour,
    // kept with the entry.
    auto component = [] { return toWhole(QRandomGenerator::global()->generateDouble() * 255); };
    // The entry gets an empty label, so the lists keep one length.
    addColoredValue(value, caption, QColor(component(), component(), component()), QString());
}

void chartingPicture::clearValues()
{
    values.clear();
    captions.clear();
    yTag.clear();
    valueR.clear();
    valueG.clear();
    valueB.clear();
}

QColor chartingPicture::entryColor(int i) const
{
    // QList::value gives 0 past the end, so an index with no stored colour draws black; stored
    // parts are clamped to 0–255.
    auto part = [i](const QList<int>& list) { return std::clamp(list.value(i), 0, 255); };
    return QColor(part(valueR), part(valueG), part(valueB));
}

QColor chartingPicture::randomColor() const
{
    auto* gen = QRandomGenerator::global();
    // bounded's upper limit is exclusive: red and green fall in 30–150 and blue in 30–200, so no
    // colour comes out near white.
    const int r = gen->bounded(30, 151);
    const int g = gen->bounded(30, 151);
    const int b = gen->bounded(30, 201);
    return QColor(r, g, b);
}

// --- measuring ------------------------------------------------------------

double chartingPicture::measureWidth(const QString& text) const
{
    // While a drawing runs this is the outer painter's current font, so text drawn at 9 pixels on
    // the inner picture is measured in that font; outside a drawing, 11-pixel bold.
    const QFont f = m_own ? m_own->font() : fontOf(11, true);
    return QFontMetricsF(f).horizontalAdvance(displayString(text));
}

double chartingPicture::measureWrappedHeight(const QString& text, double width) const
{
    const QFont f = m_own ? m_own->font() : fontOf(11, true);
    QTextLayout layout(displayString(text), f);
    return layoutWrapped(layout, width);
}

void chartingPicture::drawWrapped(QPainter& p, const QString& text, int x, int y, double width) const
{
    QTextLayout layout(displayString(text), p.font());
    layoutWrapped(layout, width);
    const double ascent = layout.lineCount() > 0 ? layout.lineAt(0).ascent() : 0;
    // The layout's origin is its top, so lifting it by the first line's ascent makes y the first
    // line's baseline, as with drawText.
    layout.draw(&p, QPointF(x, y - ascent));
}

QString chartingPicture::formatValue(double v) const
{
    const QByteArray mask = yFormat.toLatin1();
    return Amounts::format(usable(v), QLatin1StringView(mask));
}

QString chartingPicture::createEllipse(const QString& text, int width) const
{
    return ChartMath::createEllipse(text, width, forceNoEllipse,
                                    [this](const QString& t) { return measureWidth(t); });
}

// --- drawing -------------------------------------------------------------

void chartingPicture::drawChart()
{
    if (isNull())
        return;
    // All layout values are set again on each drawing, so the narrowing of chartWidth in
    // drawChartLines never builds up. A 400 × 300 image gets an inner picture of 390 × 266 placed
    // at (5, 29).
    yOffset = 10;
    headerHeight = 24;
    chartWidth = width() - 10;
    chartHeight = height() - yOffset - headerHeight;
    chartYMargin = 20;
    chartLabelHeight = 6;
    // A chart too small for its inner picture shows its background, title
    // bar and frame only.
    if (chartWidth >= 1 && chartHeight >= 1)
        chartPicture = QImage(int(chartWidth), chartHeight, QImage::Format_ARGB32_Premultiplied);
    else
        chartPicture = QImage();

    QPainter own(this);
    own.setFont(fontOf(12, false));
    QPainter inner;
    if (!chartPicture.isNull()) {
        inner.begin(&chartPicture);
        inner.setFont(fontOf(12, false));
    }
    // Valid only until the end of this method; both are cleared below, since the painters die with
    // this stack frame.
    m_own = &own;
    m_inner = inner.isActive() ? &inner : nullptr;

    setGradient();
    drawHeader();
    setYScale();
    if (m_inner) {
        // The pie chart has no value axis; the bar and line charts rely on this step for xOffset,
        // topOfChart, bottomOfChart and the narrowed chartWidth.
        if (chartType != 2)
            drawChartLines();
        switch (chartType) {
        case 1:
            barChart();
            break;
        case 2:
            pieChart();
            break;
        case 3:
            lineChart();
            break;
        default:
            break;
        }
        // The inner painter must end before its picture is drawn onto the outer one.
        inner.end();
        own.drawImage(QPoint(5, headerHeight + 5), chartPicture);
    }
    m_own = nullptr;
    m_inner = nullptr;
}

void chartingPicture::setGradient()
{
    const QColor start(170, 204, 233);
    const QColor end(255, 255, 255);
    auto rows = [&](QPainter& p, int from, int h, int w) {
        for (int y = from; y < h; ++y) {
            // The weight moves linearly from the start colour at row 0 to white at the bottom. On
            // the outer image, painting begins below the title bar, so its first row is already
            // partly blended: at row 24 of 300 it is 92 % start colour.
            const double a = double(h - y) / h;
            const double b = double(y) / h;
            const QColor c(toWhole(start.red() * a + end.red() * b), toWhole(start.green() * a + end.green() * b),
                           toWhole(start.blue() * a + end.blue() * b));
            p.fillRect(QRect(0, y, w, 1), c);
        }
    };
    rows(*m_own, headerHeight, height(), width());
    if (m_inner)
        rows(*m_inner, 0, chartPicture.height(), chartPicture.width());
}

void chartingPicture::drawHeader()
{
    QPainter& p = *m_own;
    p.fillRect(QRect(0, 0, width(), 24), QColor(100, 100, 100));
    p.setFont(fontOf(11, true));
    useColor(p, QColor(255, 255, 255));
    // Baseline at the font's full line height plus 2 from the top, inside the 24-pixel bar.
    const int baseline = toWhole(QFontMetricsF(p.font()).height() + 2);
    p.drawText(QPoint(5, baseline), displayString(title));
    useColor(p, QColor(100, 100, 100));
    p.setBrush(Qt::NoBrush);
    // Drawn 1 pixel short of each far edge, so the frame's right and bottom lines fall inside the
    // image.
    p.drawRect(QRect(0, 0, width() - 1, height() - 1));
    // Leaves the grey brush current for what is drawn later with this painter.
    p.setBrush(QColor(100, 100, 100));
}

void chartingPicture::setYScale()
{
    m_scale = ChartMath::setYScale(min, max, values, chartHeight, chartYMargin, chartLabelHeight);
    // The scale's values are copied into the public members as well; the drawing code below reads
    // both.
    yscale = m_scale.yscale;
    interval = m_scale.interval;
    numberOfLines = m_scale.numberOfLines;
}

void chartingPicture::drawChartLines()
{
    QPainter& p = *m_inner;
    useColor(p, titleColor);
    setPenWidth(p, chartLineWidth);
    // The label column is as wide as the widest label: with a mask of
    // optional decimals a line between may read longer than the top one.
    double labelColumn = 0;
    // First pass: the widest label fixes xOffset, which is the same for every line.
    for (int i = 0; i <= numberOfLines; ++i)
        labelColumn = std::max(labelColumn, measureWidth(formatValue(m_scale.lineValue(i))));
    for (int i = 0; i <= numberOfLines; ++i) {
        const double y = m_scale.lineY(i);
        if (i == 0)
            topOfChart = toWhole(y);
        if (i == numberOfLines)
            bottomOfChart = toWhole(y);
        setTextSize(p, 9);
        xOffset = toWhole(labelColumn + 5);
        const QString label = formatValue(m_scale.lineValue(i));
        // Each label ends 5 pixels left of xOffset. With a widest label of 30, xOffset is 35 and a
        // label 20 wide starts at x 10.
        p.drawText(QPoint(toWhole(xOffset - (measureWidth(label) + 5)), toWhole(y + 4)), label);
        p.drawLine(QPoint(xOffset, toWhole(y)), QPoint(chartPicture.width() - 5, toWhole(y)));
    }
    // What remains is the width left of the right-hand margin for bars, points and tags.
    chartWidth -= xOffset;
}

void chartingPicture::createXAxisTags()
{
    QPainter& p = *m_inner;
    const int n = int(values.size());
    if (n == 0)
        return;
    // Each entry owns two slots. With chartWidth 300 and 3 entries a slot is 50, the first tag's
    // anchor b is xOffset, and each tag is cut to 100 pixels.
    const double slot = chartWidth / (2.0 * n);
    const int first = toWhole(slot + xOffset);
    for (int i = 0; i < n; ++i) {
        const QString text = createEllipse(displayString(yTag.value(i)), toWhole(2 * slot));
        const int b = toWhole(slot * (2.0 * i - 1) + first);
        const double tw = measureWidth(text);
        int x = chartType == 1 ? toWhole(b + slot / 2 - tw / 2.5 + 10) : toWhole(b - tw / 3);
        int baseline = chartPicture.height() - 2;
        // The label's ink stays inside the picture, clear of its sides: a
        // long first label would start left of it, a last one run past it,
        // and a face with deep tails lose them at the bottom edge.
        const QRectF ink = QFontMetricsF(p.font()).tightBoundingRect(text);
        constexpr int side = 2;
        // x is clamped between the smallest value keeping the ink 2 pixels from the left edge and
        // the largest keeping it 2 pixels from the right; the lower bound wins when the text is
        // too wide for both.
        x = std::max(toWhole(std::ceil(side - ink.left())),
                     std::min(x, toWhole(std::floor(chartPicture.width() - side - ink.right()))));
        baseline = std::min(baseline, toWhole(std::floor(chartPicture.height() - ink.bottom())));
        useColor(p, entryColor(i));
        p.drawText(QPoint(x, baseline), text);
    }
}

void chartingPicture::barChart()
{
    QPainter& p = *m_inner;
    const int n = int(values.size());
    if (n == 0)
        return;
    const double slot = chartWidth / (2.0 * n);
    const int first = toWhole(slot + xOffset + 10);
    // With a zero minimum, bars rise from the bottom line; otherwise they start at the scale's
    // zero level, so negative values hang below it.
    const int zeroY = min == 0 ? bottomOfChart : toWhole(m_scale.zeroY());
    for (int i = 0; i < n; ++i) {
        // With random colours on, each drawing picks new colours, and the x-axis tags still use
        // the stored entry colours.
        useColor(p, useRandomColors ? randomColor() : entryColor(i));
        const ChartMath::Bar bar = ChartMath::bar(slot, first, i, values[i], yscale, zeroY);
        fillWithColor(p, QRect(bar.x, bar.top, bar.w, bar.h));
        if (!showValues)
            continue;
        const QString text = formatValue(values[i]);
        const int tx = toWhole(bar.x + bar.w / 2.0 - measureWidth(text) / 2.5);
        setTextSize(p, 9);
        const double th = measureWrappedHeight(text, bar.w);
        // A value that fits within the bar's height is written inside it in white; otherwise it
        // goes outside in black, wrapped at the bar's width plus 8.
        if (th < bar.h) {
            useColor(p, QColor(255, 255, 255));
            p.drawText(QPoint(tx, toWhole(bar.top + bar.h / 2.0 + th / 2.5)), text);
        } else {
            const double th2 = measureWrappedHeight(text, bar.w + 8);
            useColor(p, QColor(0, 0, 0));
            // Above a bar that rises, below one that hangs.
            const int ty = bar.negative ? toWhole(bar.top + bar.h + th2) : toWhole(bar.top - th2);
            drawWrapped(p, text, tx, ty, bar.w + 8);
        }
    }
    createXAxisTags();
}

void chartingPicture::pieChart()
{
    QPainter& p = *m_inner;
    const auto slices = ChartMath::pieSlices(values, chartPicture.width(), chartPicture.height());
    const QPen pen = p.pen();
    for (int i = 0; i < slices.size(); ++i) {
        // A slice of fewer than three points has no area and is skipped; its colour index still
        // advances with i.
        if (slices[i].size() < 3)
            continue;
        useColor(p, entryColor(i));
        // Slices are filled without an outline; the earlier pen is restored for the next drawing.
        p.setPen(Qt::NoPen);
        p.drawPolygon(slices[i].constData(), int(slices[i].size()));
        p.setPen(pen);
    }
}

void chartingPicture::lineChart()
{
    QPainter& p = *m_inner;
    setPenWidth(p, chartLineWidth);
    const int n = int(values.size());
    if (n == 0)
        return;
    // Points are spaced evenly from xOffset; the last one lies one step short of the right end.
    const double step = chartWidth / n;
    auto point = [&](int i) {
        const double v = usable(values[i]) - min;
        return QPoint(toWhole(step * i + xOffset),
                      toWhole(chartHeight - chartYMargin / 2.0 - chartLabelHeight - v * yscale));
    };
    for (int i = 1; i < n; ++i) {
        // Each segment takes the colour of the entry it ends at, so entry 0's colour is never used
        // for a line.
        useColor(p, entryColor(i));
        p.drawLine(point(i - 1), point(i));
    }
    setTextSize(p, 9);
    for (int i = 0; i < n; ++i) {
        const QPoint pt = point(i);
        const QPen pen = p.pen();
        useColor(p, randomColor());
        p.setPen(Qt::NoPen);
        // A 4 × 4 dot at random colour, nearly centred on the point.
        p.drawEllipse(QRect(pt.x() - 1, pt.y() - 2, 4, 4));
        p.setPen(pen);
        if (!showValues)
            continue;
        const QString text = formatValue(values[i]);
        const int tw = toWhole(measureWidth(text));
        const double th = measureWrappedHeight(text, chartPicture.width());
        const int tx = toWhole(pt.x() - tw / 2.0);
        int ty = toWhole(pt.y() - th * 1.5);
        // A value that would sit above the top line is moved from 1.5 to 4.5 text heights below
        // its point.
        if (ty < topOfChart)
            ty = toWhole(ty + th * 1.5 * 4);
        useColor(p, QColor(0, 0, 0));
        p.drawText(QPoint(tx, ty), text);
    }
    createXAxisTags();
}

// --- copy and print ----------------------------------------------------------

void chartingPicture::copyChart()
{
    // Redraws first, so the clipboard gets the current entries and settings.
    drawChart();
    if (isNull())
        return;
    QImage picture = static_cast<const QImage&>(*this);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : 32;
    // Converted to an opaque format matching the screen: 16-bit when the screen has 16 bits or
    // fewer, 32-bit otherwise and when there is no screen.
    picture = picture.convertToFormat(depth <= 16 ? QImage::Format_RGB16 : QImage::Format_RGB32);
    if (QClipboard* clip = QGuiApplication::clipboard())
        clip->setImage(picture);
}

void chartingPicture::printChart(QWidget* owner)
{
    QPrinter printer;
    if (pageSetup)
        printer.setPageLayout(*pageSetup);
    // A cancelled dialog returns before drawing, so the image keeps its last picture.
    if (!Dialogs::get().print(printer, owner))
        return;
    drawChart();
    PrinterSurface page(printer);
    if (!page.started())
        return;
    printOn(page);
    page.finish();
}

void chartingPicture::printOn(PageSurface& page) const
{
    if (isNull())
        return;
    const double pw = page.pageWidth();
    const double ph = page.pageHeight();
    // Scales down to fit the page but never up. An 800 × 600 chart on a 612 × 792 page gets 0.765:
    // 612 × 459 at x 0, top of the page.
    const double scale = std::max(0.0, std::min({1.0, pw / width(), ph / height()}));
    const double w = width() * scale;
    const double h = height() * scale;
    page.drawPicture(static_cast<const QImage&>(*this), std::max(0.0, (pw - w) / 2), 0, w, h);
}

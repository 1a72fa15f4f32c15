#pragma once
// chartingPicture: an off-screen picture that draws a chart of its entries
// into itself. A caller creates it at the size it wants, adds entries (a
// value, a caption, a colour and a label each), sets a few properties and
// calls drawChart; the finished picture is then drawn wherever the caller
// likes (it is a QImage).
//
// The picture shows a light-blue-to-white background, a grey title bar
// with the title, and an inner picture (chartPicture) placed 5 pixels below
// the bar that holds the grid with its y-axis labels, the chart kind
// (1 bars, 2 pie, 3 line) and the x-axis labels.
#include "ledger/chartmath.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QVariantMap>
#include <memory>

class QPainter;
class QWidget;
class PageSurface;

class chartingPicture : public QImage {
public:
    // A picture of width x height pixels; `depth` is the colour depth in bits.
    chartingPicture(int width, int height, int depth = 32);
    ~chartingPicture() override;

    QColor chartColor = Qt::black; // kept for callers; no drawing reads it
    int chartLineWidth = 0;        // pen width of grid lines and line segments (0: thinnest)
    int chartType = 0;             // 1 bars, 2 pie, 3 line; anything else draws no kind
    std::shared_ptr<QPageLayout> pageSetup; // where printChart's dialog starts; none: defaults
    QList<int> valueB;
    QList<int> valueG;
    QList<int> valueR;
    QString yFormat;              // mask of the y-axis labels and value texts
    int headerHeight = 0;         // set to 24 by every drawChart
    bool showValues = false;      // bars and line write each entry's value
    bool useRandomColors = false; // bars take random colours
    bool forceNoEllipse = false;  // x-axis labels are never shortened
    QList<QVariantMap> tempData;  // kept for callers; no drawing reads it
    QColor titleColor = Qt::black; // grid lines and y-axis labels
    QString title;

    // Entries: all six lists grow together.
    virtual void addColoredValue(double value, const QString& caption, const QColor& color, const QString& label);
    // An entry with a random colour and an empty label.
    virtual void addValue(double value, const QString& caption);
    // Empties the entries; everything else (min and max among it) stays.
    virtual void clearValues();
    // Draws the chart and puts a picture of it on the clipboard.
    virtual void copyChart();
    // Draws the whole chart into this picture.
    virtual void drawChart();
    // Asks for a printer through the print dialog; when confirmed, draws
    // the chart and prints it. A cancelled dialog changes nothing. The
    // dialog opens over `owner`, the window asking (else the active one).
    virtual void printChart(QWidget* owner = nullptr);

    // Puts the chart as drawn on a page: at its own size (a pixel to a
    // point) when it fits the page, otherwise scaled down to fit; centred
    // across the page at its top.
    void printOn(PageSurface& page) const;

    int entryCount() const { return int(values.size()); }

private:
    friend class TestChartingPicture;

    void setGradient();
    void drawHeader();
    void setYScale();
    void drawChartLines();
    void createXAxisTags();
    QString createEllipse(const QString& text, int width) const;
    void barChart();
    void pieChart();
    void lineChart();
    QColor randomColor() const;

    // Widths and heights of text, measured in the own picture's context.
    double measureWidth(const QString& text) const;
    double measureWrappedHeight(const QString& text, double width) const;
    QColor entryColor(int i) const;
    void drawWrapped(QPainter& p, const QString& text, int x, int y, double width) const;
    QString formatValue(double v) const;

    QList<QString> captions;
    double interval = 0;
    double max = 0;
    double min = 0;
    double yscale = 0;
    QList<double> values;
    int yOffset = 0;
    int xOffset = 0;
    QImage chartPicture;
    double chartWidth = 0;
    int chartHeight = 0;
    int topOfChart = 0;
    int bottomOfChart = 0;
    int chartYMargin = 0;
    QList<QString> yTag;
    int chartLabelHeight = 0;
    int numberOfLines = 0;

    ChartMath::YScale m_scale;
    // The drawing contexts of the two pictures while drawChart runs.
    QPainter* m_own = nullptr;
    QPainter* m_inner = nullptr;
};

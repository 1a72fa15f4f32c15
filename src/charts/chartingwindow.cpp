#include "charts/chartingwindow.h"

#include "charts/chartpalette.h"
#include "ledger/cells.h"
#include "ledger/chartmath.h"
#include "mainwindow/summarywindow.h"
#include "platform/displaytext.h"
#include "platform/gui/screenfit.h"
#include "platform/gui/textfit.h"

#include <QCloseEvent>
#include <QPainter>
#include <algorithm>

QPointer<chartingWindow> chartingWindow::s_instance;

// --- legend swatch and canvas -----------------------------------------------

LegendSwatch::LegendSwatch(QWidget* parent)
    : QWidget(parent)
{
}

void LegendSwatch::setFillColor(const QColor& c)
{
    m_fill = c;
    update();
}

void LegendSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_fill);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

ChartCanvas::ChartCanvas(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true); // erased before each paint
}

void ChartCanvas::paintEvent(QPaintEvent*)
{
    if (!onPaint)
        return;
    QPainter p(this);
    onPaint(p);
}

// --- the window --------------------------------------------------------------

chartingWindow* chartingWindow::instance()
{
    if (!s_instance) {
        QWidget* parent = SummaryWindow::exists() ? SummaryWindow::instance() : nullptr;
        s_instance = new chartingWindow(parent);
    }
    return s_instance;
}

bool chartingWindow::exists()
{
    return !s_instance.isNull();
}

chartingWindow::chartingWindow(QWidget* parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A sheet over the main window: it holds that window, not the others.
    setWindowModality(Qt::WindowModal);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("chartWindow"));
    setFixedSize(796, 472);
    ScreenFit::placeOnFirstShow(this);
    CreateControls();
    Event_Open();
}

chartingWindow::~chartingWindow() = default;

void chartingWindow::CreateControls()
{
    QFont small = font();
    small.setPointSize(11);

    m_canvas = new ChartCanvas(this);
    m_canvas->setGeometry(21, 20, 553, 432);
    m_canvas->onPaint = [this](QPainter& g) { Canvas1_Paint(g); };

    auto radio = [&](const QString& text, int top, int width) {
        auto* r = new QRadioButton(text, this);
        r->setFont(small);
        r->setGeometry(586, top, width, 20);
        return r;
    };
    m_radio2 = radio(QStringLiteral("Opening/Allotments"), 20, 177);
    m_radio1 = radio(QStringLiteral("Transactions"), 46, 100);
    m_radio3 = radio(QStringLiteral("Balances"), 72, 100);
    m_radio2->setChecked(true);

    QFont legend = small;
    // The design's 11 points taken as pixels, as in the chart itself.
    legend.setPixelSize(11);
    for (int i = 0; i < kLegendRows; ++i) {
        auto* swatch = new LegendSwatch(this);
        swatch->setVisible(false);
        m_colors[i] = swatch;
        auto* label = new QLabel(QStringLiteral("Untitled"), this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(legend);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(false);
        // On the window's background: the palette's text colour (black on
        // a light desktop), readable under a dark one too.
        label->setAutoFillBackground(true);
        label->setVisible(false);
        m_labels[i] = label;
    }
    placeLegend();

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setGeometry(647, 430, 94, 22);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setAutoDefault(false);

    // Inside the canvas, centred across it.
    m_label1 = new QLabel(QStringLiteral("None of the accounts have been alloted opening amounts."), m_canvas);
    m_label1->setTextFormat(Qt::PlainText);
    m_label1->setGeometry(60 - 21, 208 - 20, 475, 20);
    m_label1->setAlignment(Qt::AlignCenter);
    // Opaque on the chart, in the window's own colours, like the legend.
    m_label1->setAutoFillBackground(true);
    m_label1->setVisible(false);

    connect(m_radio1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1_Action();
    });
    connect(m_radio2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton2_Action();
    });
    connect(m_radio3, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton3_Action();
    });
    connect(m_close, &QPushButton::clicked, this, &chartingWindow::BevelButton1_Action);
    TextFit::fitAll(this);
    TextFit::shareOneSize({m_radio2, m_radio1, m_radio3});
    // Escape ends the window as the close box does.
    connect(this, &QDialog::finished, this, [this] {
        if (s_instance == this)
            s_instance = nullptr;
    });
}

void chartingWindow::placeLegend()
{
    // Each name is as tall as its type's line and the rows stand at least
    // that far apart, so no name's box covers the tails of the one above.
    // Every swatch is centred on its name; the names run to the window's
    // edge margin.
    const int line = QFontMetrics(m_labels[0]->font()).height();
    const int pitch = std::max(15, line);
    const int right = width() - TextFit::kEdgeMargin;
    for (int i = 0; i < kLegendRows; ++i) {
        const int swatchTop = 107 + pitch * i;
        m_colors[i]->setGeometry(586, swatchTop, 17, 13);
        m_labels[i]->setGeometry(612, swatchTop + (13 - line) / 2, right - 612, line);
    }
}

void chartingWindow::showLegendName(int row, const QString& name)
{
    QLabel* label = m_labels[row];
    // A name too long for the legend is shortened at its end.
    label->setText(label->fontMetrics().elidedText(displayString(name), Qt::ElideRight, label->contentsRect().width()));
    label->setVisible(true);
}

LegendSwatch* chartingWindow::AccountColor(int i) const
{
    return i >= 0 && i < kLegendRows ? m_colors[i] : nullptr;
}

QLabel* chartingWindow::AccountLabel(int i) const
{
    return i >= 0 && i < kLegendRows ? m_labels[i] : nullptr;
}

// --- events ------------------------------------------------------------------

void chartingWindow::Event_Open()
{
    generateChart();
    m_open = true;
}

void chartingWindow::Event_Resizing()
{
    generateChart();
}

void chartingWindow::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Only a canvas of a new size needs a new chart.
    if (m_open && barChart && barChart->size() != m_canvas->size())
        Event_Resizing();
}

void chartingWindow::RadioButton1_Action()
{
    createBarChart();
    redrawAll();
}

void chartingWindow::RadioButton2_Action()
{
    createPieChart();
    redrawAll();
}

void chartingWindow::RadioButton3_Action()
{
    createLineChart();
    redrawAll();
}

void chartingWindow::BevelButton1_Action()
{
    close();
}

void chartingWindow::Canvas1_Paint(QPainter& g)
{
    if (barChart && !barChart->isNull())
        g.drawImage(QPoint(0, 0), *barChart);
}

void chartingWindow::closeEvent(QCloseEvent* e)
{
    if (s_instance == this)
        s_instance = nullptr;
    QDialog::closeEvent(e);
}

// --- builders ------------------------------------------------------------------

void chartingWindow::generateChart()
{
    ClearColors();
    if (m_radio1->isChecked())
        createBarChart();
    else if (m_radio2->isChecked())
        createPieChart();
    else if (m_radio3->isChecked())
        createLineChart();
    redrawAll();
}

void chartingWindow::redrawAll()
{
    update();
    // The canvas paints opaque over the window: the window's own update leaves it as it was.
    m_canvas->update();
}

void chartingWindow::ClearColors()
{
    for (int r = 0; r < kLegendRows; ++r) {
        m_colors[r]->setVisible(false);
        m_labels[r]->setVisible(false);
    }
}

void chartingWindow::createBarChart()
{
    buildBars(Acc::Total, QStringLiteral("Transactions"));
}

void chartingWindow::createLineChart()
{
    // The balances are charted as bars, like the transaction totals.
    buildBars(Acc::Balance, QStringLiteral("Balances"));
}

void chartingWindow::buildBars(int column, const QString& chartTitle)
{
    barChart = std::make_unique<chartingPicture>(m_canvas->width(), m_canvas->height(), 32);
    ClearColors();
    m_label1->setVisible(false);
    const ListView* accounts = SummaryWindow::instance()->accountsBox;
    for (int r = 1; r < accounts->rowCount(); ++r) {
        barChart->addColoredValue(ChartMath::barValue(accounts->cell(r, column)), QString(), barColor(r),
                                  accounts->cell(r, Acc::Name));
    }
    barChart->chartType = 1;
    barChart->yFormat = QStringLiteral("\\$#.##");
    barChart->showValues = true;
    barChart->title = chartTitle;
    barChart->drawChart();
}

void chartingWindow::createPieChart()
{
    barChart = std::make_unique<chartingPicture>(m_canvas->width(), m_canvas->height(), 32);
    ClearColors();
    const ListView* accounts = SummaryWindow::instance()->accountsBox;
    int charted = 0;
    for (int r = 1; r < accounts->rowCount(); ++r) {
        const double amount = ChartMath::pieAmount(accounts->cell(r, Acc::Opening));
        if (amount == 0)
            continue;
        const QColor color = pieColor(r);
        const QString name = accounts->cell(r, Acc::Name);
        barChart->addColoredValue(amount, QString(), color, name);
        ++charted;
        // Accounts past the legend's rows get their slice but no legend row.
        if (r < kLegendRows) {
            m_colors[r]->setFillColor(color);
            m_colors[r]->setVisible(true);
            showLegendName(r, name);
        }
    }
    if (charted == 0)
        m_label1->setVisible(true);
    barChart->chartType = 2;
    barChart->yFormat = QStringLiteral("\\$#.##");
    barChart->showValues = true;
    barChart->title = QStringLiteral("Opening/Allotments");
    barChart->drawChart();
}

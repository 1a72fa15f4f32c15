#pragma once
// The charts window: one chart of the open ledger's accounts at a time.
// Three radio buttons choose what is charted ("Opening/Allotments",
// "Transactions", "Balances"), a canvas shows the chart, a legend of 20
// rows pairs a colour swatch with an account name, a message inside the
// canvas reports a pie with nothing to show, and Close ends the window.
// The window keeps no ledger data: its builders read the main window's
// accounts list and render a chartingPicture that the canvas paints.
#include "charts/chartingpicture.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>
#include <memory>

// A legend swatch: a rectangle filled with a colour, with a black border.
class LegendSwatch : public QWidget {
    Q_OBJECT
public:
    explicit LegendSwatch(QWidget* parent = nullptr);
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_fill = QColor(255, 255, 255);
};

// The canvas: erases its background, then lets its owner paint.
class ChartCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ChartCanvas(QWidget* parent = nullptr);
    std::function<void(QPainter&)> onPaint;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class chartingWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLegendRows = 20;

    // The open charts window, or a new one (which builds its first chart).
    static chartingWindow* instance();
    static bool exists();

    // Controls.
    QRadioButton* RadioButton1() const { return m_radio1; } // "Transactions"
    QRadioButton* RadioButton2() const { return m_radio2; } // "Opening/Allotments"
    QRadioButton* RadioButton3() const { return m_radio3; } // "Balances"
    QPushButton* BevelButton1() const { return m_close; }   // "Close"
    LegendSwatch* AccountColor(int i) const;                // nullptr outside 0..19
    QLabel* AccountLabel(int i) const;                      // nullptr outside 0..19
    ChartCanvas* Canvas1() const { return m_canvas; }
    QLabel* Label1() const { return m_label1; }

    // The chart shown, nullptr until the first build.
    const chartingPicture* chart() const { return barChart.get(); }

    // Handlers.
    void RadioButton1_Action();
    void RadioButton2_Action();
    void RadioButton3_Action();
    void BevelButton1_Action();
    // Draws the chart at its own size from the canvas's corner; nothing before the first build.
    void Canvas1_Paint(QPainter& g);
    void Event_Open();
    void Event_Resizing();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    explicit chartingWindow(QWidget* parent);
    ~chartingWindow() override;
    void CreateControls();
    void placeLegend();
    // Shows legend row `row` with an account's name, shortened to its box.
    void showLegendName(int row, const QString& name);

    void createBarChart();
    void generateChart();
    void createLineChart();
    void createPieChart();
    void ClearColors();
    // The two bar builders: one bar per account of the given column.
    void buildBars(int column, const QString& chartTitle);
    void redrawAll();

    std::unique_ptr<chartingPicture> barChart;

    QRadioButton* m_radio1 = nullptr;
    QRadioButton* m_radio2 = nullptr;
    QRadioButton* m_radio3 = nullptr;
    QPushButton* m_close = nullptr;
    std::array<LegendSwatch*, kLegendRows> m_colors{};
    std::array<QLabel*, kLegendRows> m_labels{};
    ChartCanvas* m_canvas = nullptr;
    QLabel* m_label1 = nullptr;
    bool m_open = false;

    static QPointer<chartingWindow> s_instance;
};

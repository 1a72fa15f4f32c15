#pragma once
// A horizontal splitter bar that the user drags up and down. Controls
// attached before it (above) have their bottom edge moved with the bar,
// controls attached after it (below) their top edge; what they contain
// follows by the lock rule. The bar keeps at least MinBeforeArea pixels
// for the smallest control above it and MinAfterArea for the smallest
// control below it.
#include <QList>
#include <QPointer>
#include <QWidget>

class WindowSplitter : public QWidget {
    Q_OBJECT
public:
    explicit WindowSplitter(QWidget* parent = nullptr);

    int MinBeforeArea = 150;
    int MinAfterArea = 150;
    bool CarbonLiveMove = true;
    bool DockBefore = false;
    bool DockAfter = false;

    // Attaches a control on the side before (above) or after (below) the bar.
    void AddControl(QWidget* control, bool before);

    // Moves the bar by `delta` pixels (downward positive), clamped to the
    // limits; returns the distance actually moved.
    int moveBy(int delta);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QList<QPointer<QWidget>> m_before;
    QList<QPointer<QWidget>> m_after;
    int m_pressY = 0;
    bool m_dragging = false;
};

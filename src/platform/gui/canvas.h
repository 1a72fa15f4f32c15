#pragma once
// The canvas control: shows a backdrop picture at its top-left corner at
// the picture's own size over an optional fill colour, and hands paints
// and mouse presses to its owner's hooks.
#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <functional>

class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    void setBackdrop(const QPixmap& picture);
    QPixmap backdrop() const { return m_backdrop; }
    void setFill(const QColor& colour);
    QColor fill() const { return m_fill; }

    // Draws over the backdrop.
    std::function<void(QPainter& p)> paintHook;
    // A press; returning true takes it (it goes no further).
    std::function<bool(const QPoint& at)> mouseDownHook;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QPixmap m_backdrop;
    QColor m_fill;
};

#include "platform/gui/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ScreenFit {

namespace {
// How much of the title bar must stay on a screen to be grabbed.
constexpr qint64 kGrip = 48;

struct Span {
    qint64 left, top, right, bottom; // right and bottom exclusive
};

qint64 overlap(const Span& a, const Span& b)
{
    const qint64 w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const qint64 h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

qint64 distance(const Span& a, const Span& b)
{
    const qint64 dx = std::max<qint64>({0, b.left - a.right, a.left - b.right});
    const qint64 dy = std::max<qint64>({0, b.top - a.bottom, a.top - b.bottom});
    return dx + dy;
}

// Clamps v into [lo, hi]; when the range is empty, lo wins.
qint64 clampTo(qint64 v, qint64 lo, qint64 hi)
{
    return std::max(lo, std::min(v, hi));
}
} // namespace

QRect fitted(qint64 left, qint64 top, qint64 width, qint64 height, const QRect& current, const QMargins& frame,
             const QList<QRect>& areas)
{
    qint64 w = width > 0 ? width : current.width();
    qint64 h = height > 0 ? height : current.height();
    if (areas.isEmpty()) // no screen to measure against: only keep the numbers sane
        return QRect(int(clampTo(left, -100000, 100000)), int(clampTo(top, -100000, 100000)),
                     int(clampTo(w, 1, 100000)), int(clampTo(h, 1, 100000)));
    const qint64 fl = frame.left(), ft = frame.top(), fr = frame.right(), fb = frame.bottom();

    // The screen the window lies on most, else the nearest one.
    const Span outer{left - fl, top - ft, left + w + fr, top + h + fb};
    qsizetype best = 0;
    qint64 bestOverlap = -1, bestDistance = -1;
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const QRect& a = areas[i];
        const Span s{a.left(), a.top(), qint64(a.left()) + a.width(), qint64(a.top()) + a.height()};
        const qint64 o = overlap(outer, s);
        const qint64 d = distance(outer, s);
        if (o > bestOverlap || (o == 0 && bestOverlap == 0 && d < bestDistance)) {
            best = i;
            bestOverlap = o;
            bestDistance = d;
        }
    }
    const QRect& a = areas[best];
    const Span area{a.left(), a.top(), qint64(a.left()) + a.width(), qint64(a.top()) + a.height()};

    // No larger than the area, frame included.
    w = clampTo(w, 1, std::max<qint64>(1, a.width() - fl - fr));
    h = clampTo(h, 1, std::max<qint64>(1, a.height() - ft - fb));

    qint64 x = left, y = top;
    const Span sized{x - fl, y - ft, x + w + fr, y + h + fb};
    if (bestOverlap > 0 && overlap(sized, area) > 0) {
        // On the screen in part: the top of the frame (the title bar) on
        // it, and a grip's width of it across.
        const qint64 grip = std::min(kGrip, w + fl + fr);
        x = clampTo(x, area.left + grip - w - fr, area.right - grip + fl);
        y = clampTo(y, area.top + ft, area.bottom - std::min<qint64>(kGrip / 2, ft + h) + ft);
    } else {
        // On no screen: wholly onto this one.
        x = clampTo(x, area.left + fl, area.right - w - fr);
        y = clampTo(y, area.top + ft, area.bottom - h - fb);
    }
    return QRect(int(x), int(y), int(w), int(h));
}

void restore(QWidget* window, qint64 left, qint64 top, qint64 width, qint64 height)
{
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s != QGuiApplication::primaryScreen())
            areas.append(s->availableGeometry());
    }
    // The frame as the window system tells it, once the window has one.
    QMargins frame(0, 0, 0, 0);
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    if (outer != inner)
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    window->setGeometry(fitted(left, top, width, height, window->geometry(), frame, areas));
}

} // namespace ScreenFit

#include "platform/gui/screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#ifdef COINWHEEL_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace ScreenFit {

namespace {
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

Span spanOf(const QRect& a)
{
    return {a.left(), a.top(), qint64(a.left()) + a.width(), qint64(a.top()) + a.height()};
}

// The index of the area `outer` lies on most, else of the nearest one.
qsizetype indexFor(const Span& outer, const QList<QRect>& areas)
{
    qsizetype best = 0;
    qint64 bestOverlap = -1, bestDistance = -1;
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const Span s = spanOf(areas[i]);
        const qint64 o = overlap(outer, s);
        const qint64 d = distance(outer, s);
        if (o > bestOverlap || (o == 0 && bestOverlap == 0 && d < bestDistance)) {
            best = i;
            bestOverlap = o;
            bestDistance = d;
        }
    }
    return best;
}

// The area `outer` lies on most, else the nearest one.
const QRect& screenFor(const Span& outer, const QList<QRect>& areas)
{
    return areas[indexFor(outer, areas)];
}

// A screen's available area in whole logical pixels that lie wholly on
// its device pixels. At a fractional scale the framework hands the area on
// with its position (from the screen's own top left) and its size each
// rounded to the nearest logical pixel, so at 150 % the 1366 pixels of a
// screen come as 911 logical ones, half a device pixel more than there
// are: a window fitted to them ends a pixel past the edge. The area is
// taken as the least one that rounds so.
QRect wholePixels(const QRect& area, const QPoint& origin, qreal scale)
{
    if (scale <= 1.0 || scale == std::floor(scale))
        return area;
    const auto inner = [scale](int position, int size, int* lo, int* hi) {
        // The device pixels: the position and the size each at least (or,
        // for the start, at most) what rounds to the logical ones.
        const qint64 latestStart = qint64(std::floor((position + 0.5) * scale - 1e-9));
        const qint64 earliestStart = qint64(std::ceil((position - 0.5) * scale + 1e-9));
        const qint64 leastSize = qint64(std::ceil((size - 0.5) * scale + 1e-9));
        *lo = int(std::ceil(latestStart / scale - 1e-9));
        *hi = int(std::floor((earliestStart + leastSize) / scale + 1e-9));
    };
    int left, right, top, bottom;
    inner(area.left() - origin.x(), area.width(), &left, &right);
    inner(area.top() - origin.y(), area.height(), &top, &bottom);
    if (right <= left || bottom <= top)
        return area;
    return QRect(origin.x() + left, origin.y() + top, right - left, bottom - top);
}

QRect areaOf(const QScreen* s)
{
    return wholePixels(s->availableGeometry(), s->geometry().topLeft(), s->devicePixelRatio());
}

QList<QRect> areasNow()
{
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas.append(areaOf(primary));
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s != QGuiApplication::primaryScreen())
            areas.append(areaOf(s));
    }
    return areas;
}

// One side of the frame, `side` logical pixels as the framework hands it
// on, in whole logical pixels that cover it at `scale` device pixels to
// the logical one. The framework rounds the window system's device pixels
// to the nearest logical pixel, so at 150 % a side of 2 device pixels comes
// as 1 and a window fitted with it ends past the screen. The side is taken
// as the widest one that rounds to `side`, and at a fractional scale one
// device pixel wider for the rounding of the window's own position and
// size, turned into logical pixels rounded up.
int coveringSide(int side, qreal scale)
{
    if (side == 0 || scale <= 1.0)
        return side;
    const qint64 widest = qint64(std::ceil((side + 0.5) * scale)) - 1; // device pixels
    const bool fractional = scale != std::floor(scale);
    return int(std::ceil((qreal(widest) + (fractional ? 1 : 0)) / scale - 1e-9));
}

#ifdef COINWHEEL_XCB
// The program's connection to the X server; none where it does not run on X.
xcb_connection_t* xConnection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

// Where a window manager has maximised `window` in one direction on its own
// (KWin does so with a window as tall or as wide as the screen's area as it
// maps it, and then makes it larger than it asked for, past the area, and
// refuses every other size), asks it to take that back, so that the
// window's fitted size holds. A window the user or the program maximised
// whole is left so.
void undoPartialMaximising(const QWidget* window)
{
    xcb_connection_t* c = xConnection();
    const QWindow* w = window->windowHandle();
    if (!c || !w || !w->handle() || window->isMaximized() || window->isFullScreen())
        return;
    static const xcb_atom_t state = atomNamed(c, "_NET_WM_STATE");
    static const xcb_atom_t vertical = atomNamed(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    static const xcb_atom_t horizontal = atomNamed(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    if (state == XCB_ATOM_NONE || vertical == XCB_ATOM_NONE || horizontal == XCB_ATOM_NONE)
        return;
    const auto id = xcb_window_t(w->winId());
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 32), nullptr);
    bool maximised = false;
    if (r && r->type == XCB_ATOM_ATOM && r->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
            maximised = maximised || atoms[i] == vertical || atoms[i] == horizontal;
    }
    std::free(r);
    if (!maximised)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = state;
    message.data.data32[0] = 0; // remove
    message.data.data32[1] = vertical;
    message.data.data32[2] = horizontal;
    message.data.data32[3] = 1; // asked by the program itself
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

// The frame the window manager tells on the window itself
// (_NET_FRAME_EXTENTS), in device pixels, read from the X server: the
// toolkit keeps the first frame it read, and some window managers (fluxbox)
// tell the frame in steps. False where the program does not run on X or the
// window manager tells none.
bool toldOnX(const QWindow* w, QMargins* frame)
{
    xcb_connection_t* c = xConnection();
    if (!c)
        return false;
    static const xcb_atom_t extents = atomNamed(c, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(w->winId()), extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    const bool told = r && r->type == XCB_ATOM_CARDINAL && r->format == 32 && xcb_get_property_value_length(r) == 16;
    if (told) {
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(r));
        // "left, right, top, bottom"
        *frame = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    std::free(r);
    return told;
}
#else
void undoPartialMaximising(const QWidget*) {}
#endif

// The frame as the window system tells it, covered whole in logical
// pixels; none before the window has one.
QMargins frameOf(const QWidget* window)
{
    QMargins m;
    if (const QWindow* w = window->windowHandle(); w && w->handle()) {
        m = w->frameMargins();
#ifdef COINWHEEL_XCB
        // In logical pixels as the toolkit hands a frame on.
        const qreal scale = window->devicePixelRatio();
        if (QMargins told; toldOnX(w, &told))
            m = QMargins(qRound(told.left() / scale), qRound(told.top() / scale), qRound(told.right() / scale),
                         qRound(told.bottom() / scale));
#endif
    } else {
        const QRect outer = window->frameGeometry(), inner = window->geometry();
        m = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
    }
    return framing(m, window->devicePixelRatio());
}

const char* const kShortened = "cwShortenedTo";
const char* const kOwnMinimum = "cwOwnMinimumHeight"; // before it was shortened

// The least size the window takes, its layout's demands included, unless
// the screen made it shorter (below).
QSize minimumOf(const QWidget* window)
{
    QSize m = window->minimumSize();
    if (const QLayout* l = window->layout())
        m = m.expandedTo(l->totalMinimumSize());
    if (const QVariant shortened = window->property(kShortened); shortened.isValid())
        m.setHeight(std::min(m.height(), shortened.toInt()));
    return m.expandedTo(QSize(1, 1));
}

// Where not even the window's least height fits the area it goes on, frame
// included, window managers do not leave its title bar on the screen: some
// keep the bottom edge on the screen and push the title bar off the top. The
// window is then let go below its least height, as tall as the area
// allows, its title bar on the area; what does not fit is cut off at its
// bottom.
// On a screen with room for it again, the window gets back its own least
// height.
void shortenFor(QWidget* window, const QRect& area, const QMargins& frame)
{
    const int room = area.height() - frame.top() - frame.bottom();
    if (room <= 0)
        return;
    const QVariant own = window->property(kOwnMinimum);
    const QLayout* layout = window->layout();
    if (own.isValid() && std::max(own.toInt(), layout ? layout->totalMinimumSize().height() : 0) <= room) {
        window->setMinimumHeight(own.toInt());
        window->setProperty(kShortened, QVariant());
        window->setProperty(kOwnMinimum, QVariant());
        return;
    }
    if (minimumOf(window).height() <= room)
        return;
    if (!own.isValid())
        window->setProperty(kOwnMinimum, window->minimumHeight());
    window->setProperty(kShortened, room);
    window->setMinimumHeight(room);
}

// Fits content-area bounds to `areas` with `frame` around them, the window
// shortened first where the area it goes on is too short for it.
QRect fitWindow(QWidget* window, qint64 left, qint64 top, qint64 width, qint64 height, const QMargins& frame,
                const QList<QRect>& areas)
{
    if (!areas.isEmpty()) {
        const QRect current = window->geometry();
        const qint64 w = width > 0 ? width : current.width();
        const qint64 h = height > 0 ? height : current.height();
        shortenFor(window,
                   screenFor({left - frame.left(), top - frame.top(), left + w + frame.right(), top + h + frame.bottom()},
                             areas),
                   frame);
    }
    return fitted(left, top, width, height, window->geometry(), minimumOf(window), frame, areas);
}

const char* const kOwnSize = "cwOwnSize";   // in its own units, at the scale below
const char* const kOwnScale = "cwOwnScale"; // device pixels to its own

void ownSizeIs(QWidget* window, const QSize& size)
{
    window->setProperty(kOwnSize, size);
    window->setProperty(kOwnScale, window->devicePixelRatio());
}

// The window's size in its own units: as the window system has it, except
// once it came onto a screen of another scale and is not fitted yet, when
// it is still as many device pixels as before: then the size it had.
QSize ownSizeOf(const QWidget* window)
{
    const QVariant scale = window->property(kOwnScale);
    if (scale.isValid() && scale.toReal() != window->devicePixelRatio())
        return window->property(kOwnSize).toSize();
    return window->size();
}

// Gives `window` the bounds fitted for it, also where the window manager
// has maximised it in one direction on its own. They are its size in its
// own units, whatever screen they take it to.
void setFitted(QWidget* window, const QRect& bounds)
{
    undoPartialMaximising(window);
    const QVariant scale = window->property(kOwnScale);
    const bool newScale = scale.isValid() && scale.toReal() != window->devicePixelRatio();
    window->setGeometry(bounds);
    // Just after the window came onto a screen of another scale the window
    // system's bounds have changed in the window's own units, and the
    // widget may not have heard yet: bounds it holds already are asked for
    // all the same.
    if (QWindow* w = window->windowHandle(); newScale && w && w->handle() && window->isVisible() && w->geometry() != bounds)
        w->setGeometry(bounds);
    ownSizeIs(window, bounds.size());
}

// Under a window manager the frame is known only once the window is mapped.
// Until then this watches the window; when a frame appears that differs
// from the one the window was fitted with, the window is fitted again. Some
// window managers tell the frame in steps (a border added after the title
// bar): for a moment after the fit each further change of the frame fits
// the window again, and then the watch ends. It ends too when the window is
// hidden, so a later move by the user is never undone.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, const QMargins& fittedWith, std::function<void(QWidget*)> refit)
        : QObject(window)
        , m_window(window)
        , m_frame(fittedWith)
        , m_refit(std::move(refit))
    {
        window->installEventFilter(this);
        if (QWindow* w = window->windowHandle())
            w->installEventFilter(this); // its exposure: mapped, perhaps without a move
        m_settle.setSingleShot(true);
        m_settle.setInterval(1500);
        connect(&m_settle, &QTimer::timeout, this, [this] { stop(); });
        // A frame the window manager tells without moving or exposing the
        // window again comes with no event: it is looked for now and then
        // while the window is new.
        m_poll.setInterval(100);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (++m_polls >= kPolls)
                m_poll.stop();
            check();
        });
        m_poll.start();
    }

    // One watch per window: a new fit takes the place of an earlier watch.
    static void arm(QWidget* window, const QMargins& fittedWith, std::function<void(QWidget*)> refit)
    {
        for (QObject* child : window->children()) {
            if (auto* old = dynamic_cast<FrameWatch*>(child))
                old->stop();
        }
        if (fittedWith.isNull()) // a frame known already is not waited for
            new FrameWatch(window, fittedWith, std::move(refit));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Hide:
        case QEvent::Close:
            if (watched == m_window)
                stop();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::WindowActivate:
        case QEvent::Paint:
            check();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void check()
    {
        if (!m_stopped && frameOf(m_window) != m_frame) {
            m_frame = frameOf(m_window);
            m_settle.start();
            m_refit(m_window);
        }
    }

    void stop()
    {
        if (m_stopped)
            return;
        m_stopped = true;
        m_poll.stop();
        m_window->removeEventFilter(this);
        if (QWindow* w = m_window->windowHandle())
            w->removeEventFilter(this);
        deleteLater();
    }

    QWidget* m_window;
    QMargins m_frame;
    std::function<void(QWidget*)> m_refit;
    QTimer m_settle;
    QTimer m_poll;
    static constexpr int kPolls = 100; // ten seconds
    int m_polls = 0;
    bool m_stopped = false;
};

// Fits content-area bounds to the screens with the window's frame as now
// known; with `over` valid, centred on it, frame and all, first. Gives the
// frame it was fitted with.
QMargins fitToScreens(QWidget* window, qint64 left, qint64 top, qint64 width, qint64 height,
                      const QRect& over = QRect(), const QList<QRect>& areas = areasNow())
{
    const QMargins frame = frameOf(window);
    if (over.isValid()) {
        left = over.left() + (over.width() - width - frame.left() - frame.right()) / 2 + frame.left();
        top = over.top() + (over.height() - height - frame.top() - frame.bottom()) / 2 + frame.top();
    }
    setFitted(window, fitWindow(window, left, top, width, height, frame, areas));
    return frame;
}

// What `window` is centred on, frame and all, when it opens with nothing
// remembered: an invalid rectangle where it stays where it is.
QRect centreOf(const QWidget* window, Start start, bool ownPlace)
{
    const QScreen* main = QGuiApplication::primaryScreen();
    if (start == Start::MainScreenCentre)
        return main ? main->availableGeometry() : QRect();
    if (!qobject_cast<const QDialog*>(window) || ownPlace)
        return QRect();
    // Where the framework puts a dialog: over the window it belongs to.
    if (const QWidget* owner = ownerOf(window))
        return owner->frameGeometry();
    return main ? main->availableGeometry() : QRect();
}

// Whether the whole frame of `window` lies on one of the screens' areas.
bool whollyOnAScreen(const QWidget* window)
{
    const QRect outer = window->geometry().marginsAdded(frameOf(window));
    const QList<QRect> areas = areasNow();
    return areas.isEmpty()
        || std::any_of(areas.cbegin(), areas.cend(), [&](const QRect& a) { return a.contains(outer); });
}

// When a screen goes or its area shrinks, every open window not wholly on
// a screen any more is brought back by the fit it had at opening. The
// changes come in bursts (a screen's geometry, then its available area,
// then the window manager's work area): the windows are looked at once the
// burst is over.
class ScreenWatch : public QObject {
public:
    static void ensure()
    {
        static ScreenWatch* watch = nullptr;
        if (!watch && qApp)
            watch = new ScreenWatch(qApp);
    }

private:
    explicit ScreenWatch(QObject* parent)
        : QObject(parent)
    {
        m_settle.setSingleShot(true);
        m_settle.setInterval(200);
        connect(&m_settle, &QTimer::timeout, this, &ScreenWatch::bringBack);
        for (QScreen* s : QGuiApplication::screens())
            watch(s);
        connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
            watch(s);
            m_settle.start();
        });
        connect(qApp, &QGuiApplication::screenRemoved, this, [this] { m_settle.start(); });
        connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { m_settle.start(); });
    }

    void watch(QScreen* s)
    {
        connect(s, &QScreen::geometryChanged, this, [this] { m_settle.start(); });
        connect(s, &QScreen::availableGeometryChanged, this, [this] { m_settle.start(); });
    }

    void bringBack()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (!w->isVisible() || w->isMinimized() || w->isMaximized() || w->isFullScreen()
                || (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet && type != Qt::Tool))
                continue;
            if (!whollyOnAScreen(w))
                keepOn(w);
        }
    }

    QTimer m_settle;
};

// A window that comes onto a screen of another scale keeps its size in its
// own (logical) units: the window system keeps it in device pixels, which
// on a screen of twice the scale would make it half as large, below its
// minimum, and twice as large on the way back. Once the scale changed, the
// window gets back the size it had and is brought wholly onto the screen
// it came to by the fit it had at opening. The size it had is the one last
// seen at the scale it had, or the one the program last fitted it to
// (a fit may itself take it onto a screen of another scale).
class ScaleWatch : public QObject {
public:
    static void attach(QWidget* window)
    {
        for (QObject* child : window->children()) {
            if (dynamic_cast<ScaleWatch*>(child))
                return;
        }
        new ScaleWatch(window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            check();
        return QObject::eventFilter(watched, event);
    }

private:
    explicit ScaleWatch(QWidget* window)
        : QObject(window)
    {
        ownSizeIs(window, window->size());
        window->installEventFilter(this);
        connectScreen();
    }

    QWidget* window() const { return static_cast<QWidget*>(parent()); }

    void connectScreen()
    {
        if (m_connected || !window()->windowHandle())
            return;
        m_connected = true;
        connect(window()->windowHandle(), &QWindow::screenChanged, this, [this] { check(); });
    }

    void check()
    {
        connectScreen();
        QWidget* w = window();
        if (m_pending)
            return;
        if (w->devicePixelRatio() == w->property(kOwnScale).toReal()) {
            ownSizeIs(w, w->size());
            return;
        }
        m_pending = true;
        // Once the window system's moves and resizes of the change are in.
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            QWidget* w = window();
            // The screen the window system put it on, whose scale it has.
            const QScreen* screen = w->screen();
            if (!screen || !w->isVisible() || w->isMaximized() || w->isFullScreen())
                return;
            const QSize own = ownSizeOf(w);
            const QRect g = w->geometry();
            setFitted(w, fitWindow(w, g.left(), g.top(), own.width(), own.height(), frameOf(w), {areaOf(screen)}));
        });
    }

    bool m_connected = false;
    bool m_pending = false;
};

} // namespace

QRect fitted(qint64 left, qint64 top, qint64 width, qint64 height, const QRect& current, const QSize& minimum,
             const QMargins& frame, const QList<QRect>& areas)
{
    qint64 w = width > 0 ? width : current.width();
    qint64 h = height > 0 ? height : current.height();
    if (areas.isEmpty()) // no screen to measure against: only keep the numbers sane
        return QRect(int(clampTo(left, -100000, 100000)), int(clampTo(top, -100000, 100000)),
                     int(clampTo(w, 1, 100000)), int(clampTo(h, 1, 100000)));
    const qint64 fl = frame.left(), ft = frame.top(), fr = frame.right(), fb = frame.bottom();
    const Span area = spanOf(screenFor({left - fl, top - ft, left + w + fr, top + h + fb}, areas));

    // Smaller only where the frame does not fit, though not below the minimum.
    w = std::max<qint64>({1, minimum.width(), std::min<qint64>(w, area.right - area.left - fl - fr)});
    h = std::max<qint64>({1, minimum.height(), std::min<qint64>(h, area.bottom - area.top - ft - fb)});

    // Moved as little as needed to lie wholly on the area; where it is wider
    // or taller than the area, its left edge or its title bar goes on it.
    const qint64 x = clampTo(left, area.left + fl, area.right - w - fr);
    const qint64 y = clampTo(top, area.top + ft, area.bottom - h - fb);
    return QRect(int(x), int(y), int(w), int(h));
}

QMargins framing(const QMargins& told, qreal scale)
{
    // While a window manager wraps the window in its frame, the frame
    // window may still be smaller than the window: no frame is known yet.
    if (told.left() < 0 || told.top() < 0 || told.right() < 0 || told.bottom() < 0)
        return QMargins();
    return QMargins(coveringSide(told.left(), scale), coveringSide(told.top(), scale),
                    coveringSide(told.right(), scale), coveringSide(told.bottom(), scale));
}

void restore(QWidget* window, qint64 left, qint64 top, qint64 width, qint64 height)
{
    ScreenWatch::ensure();
    ScaleWatch::attach(window);
    const QMargins frame = fitToScreens(window, left, top, width, height);
    FrameWatch::arm(window, frame, [](QWidget* w) {
        const QRect g = w->geometry();
        const QSize own = ownSizeOf(w);
        fitToScreens(w, g.left(), g.top(), own.width(), own.height());
    });
}

QRect screenAreaOf(const QWidget* window)
{
    const QScreen* screen = screenOf(window);
    return screen ? areaOf(screen) : QRect();
}

void keepOn(QWidget* window, const QRect& area)
{
    const QRect g = window->geometry();
    const QSize own = ownSizeOf(window);
    setFitted(window, fitWindow(window, g.left(), g.top(), own.width(), own.height(), frameOf(window),
                              area.isValid() ? QList<QRect>{area} : areasNow()));
}

namespace {
// Places `window`, about to be shown, from where `start` puts it; over a
// shown `owner` (a dialog's), centred over the owner's frame (unless it
// has a place of its own) and wholly on the owner's screen.
void placeWith(QWidget* window, Start start, const QPointer<QWidget>& owner)
{
    ScreenWatch::ensure();
    ScaleWatch::attach(window);
    // Whether the window has a place of its own is decided once: the fit
    // moves it.
    const bool ownPlace = window->testAttribute(Qt::WA_Moved);
    const auto fit = [start, ownPlace, owner](QWidget* w) {
        const QRect g = w->geometry();
        const QSize own = ownSizeOf(w);
        if (owner && owner->isVisible())
            return fitToScreens(w, g.left(), g.top(), own.width(), own.height(),
                                ownPlace ? QRect() : owner->frameGeometry(), {areaOf(screenOf(owner))});
        return fitToScreens(w, g.left(), g.top(), own.width(), own.height(), centreOf(w, start, ownPlace));
    };
    FrameWatch::arm(window, fit(window), fit);
}

// The shown window `window` opens over: a dialog placed by default, the
// one it belongs to.
QWidget* openedOver(const QWidget* window, Start start)
{
    return start == Start::Default && qobject_cast<const QDialog*>(window) ? ownerOf(window) : nullptr;
}

// The shown window a dialog of the program's seam opens over: the one it
// belongs to, else the one the user works in.
QWidget* seamOwnerOf(const QWidget* dialog)
{
    QWidget* owner = ownerOf(dialog);
    if (!owner)
        owner = ownerFor(nullptr);
    return owner && owner != dialog && owner->isVisible() ? owner : nullptr;
}

// Runs placeWith() when `window` is first shown. The show event comes
// before the window is mapped, so it appears where it is placed.
class FirstShow : public QObject {
public:
    FirstShow(QWidget* window, Start start, bool seam)
        : QObject(window)
        , m_start(start)
        , m_seam(seam)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || watched != parent())
            return QObject::eventFilter(watched, event);
        auto* window = static_cast<QWidget*>(parent());
        window->removeEventFilter(this);
        deleteLater();
        QWidget* owner = m_seam ? seamOwnerOf(window) : nullptr;
        if (!owner) {
            placeWith(window, m_start, openedOver(window, m_start));
            return false;
        }
        // A dialog sizes itself as it is shown (a message box to its text):
        // it is placed once that is done, still before it is mapped.
        static_cast<QObject*>(window)->event(event);
        placeWith(window, m_start, owner);
        return true;
    }

private:
    Start m_start;
    bool m_seam;
};
} // namespace

void place(QWidget* window, Start start)
{
    placeWith(window, start, openedOver(window, start));
}

void placeOnFirstShow(QWidget* window, Start start)
{
    new FirstShow(window, start, false);
}

QScreen* screenOf(const QWidget* window)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty() || !window)
        return QGuiApplication::primaryScreen();
    window = window->window();
    QList<QRect> areas;
    for (const QScreen* s : screens)
        areas.append(areaOf(s));
    return screens[indexFor(spanOf(window->geometry().marginsAdded(frameOf(window))), areas)];
}

QWidget* ownerOf(const QWidget* window)
{
    QWidget* owner = window && window->parentWidget() ? window->parentWidget()->window() : nullptr;
    while (owner && !owner->isVisible())
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    return owner;
}

QWidget* ownerFor(QWidget* named)
{
    QWidget* w = named ? named : QApplication::activeWindow();
    if (!w)
        w = QApplication::activeModalWidget();
    return w ? w->window() : nullptr;
}

void placeOverOwner(QWidget* dialog)
{
    // Made on the owner's screen, whose scale turns its place into the
    // window system's pixels.
    if (const QWidget* owner = seamOwnerOf(dialog))
        dialog->setScreen(screenOf(owner));
    new FirstShow(dialog, Start::Default, true);
}

} // namespace ScreenFit

#include "platform/gui/textfit.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <limits>

namespace {

// Type is never set smaller than this many pixels.
constexpr int kSmallestPixels = 7;
// A control that grows towards another stops this far from it.
constexpr int kGap = 2;

// What a control needs to show its text whole; 0 where it needs nothing.
struct Need {
    int width = 0;
    int height = 0;
};

QRect buttonContents(const QAbstractButton* b, QStyle::SubElement element)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    return b->style()->subElementRect(element, &opt, b);
}

Need needOf(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull())
            return {};
        if (l->wordWrap())
            return {0, l->heightForWidth(l->width())};
        const QSize s = l->sizeHint();
        return {s.width(), s.height()};
    }
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || b->text().isEmpty())
        return {};
    if (qobject_cast<const QPushButton*>(b)) {
        const QRect c = buttonContents(b, QStyle::SE_PushButtonContents);
        return {b->width() - c.width() + b->fontMetrics().horizontalAdvance(b->text()), 0};
    }
    const bool check = qobject_cast<const QCheckBox*>(b);
    if (!check && !qobject_cast<const QRadioButton*>(b))
        return {};
    // A button designed too narrow for a single character beside its
    // indicator shows no caption at all: a label next to it carries the words.
    const QRect c = buttonContents(b, check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents);
    if (c.width() < b->fontMetrics().averageCharWidth())
        return {};
    return {b->sizeHint().width(), 0};
}

bool fits(const QWidget* w)
{
    const Need n = needOf(w);
    return n.width <= w->width() && n.height <= w->height();
}

// The side a control grows to first: +1 right (or down), -1 left (or up),
// 0 both ways alike.
int preferredSide(const QWidget* w, Qt::Orientation o)
{
    Qt::Alignment a;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        a = l->alignment();
    else if (qobject_cast<const QPushButton*>(w))
        return 0;
    else
        a = Qt::AlignLeft | Qt::AlignVCenter;
    if (o == Qt::Horizontal) {
        if (a & (Qt::AlignRight | Qt::AlignTrailing))
            return -1;
        return (a & Qt::AlignHCenter) ? 0 : 1;
    }
    if (a & Qt::AlignBottom)
        return -1;
    return (a & Qt::AlignTop) ? 1 : 0;
}

// A label that shows text: its text may reach its box's edge.
bool showsCaption(const QWidget* w)
{
    const auto* l = qobject_cast<const QLabel*>(w);
    return l && !l->text().isEmpty() && l->pixmap().isNull();
}

// A label, checkbox or radio button: once grown, its text may end at its
// box's edge.
bool endsAtItsEdge(const QWidget* w)
{
    return showsCaption(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

// The span [lo, hi) along one axis into which `r` may grow: up to a small
// gap before the nearest sibling on each side that shares some of r's
// extent across the axis (a wider one between a caption and its
// neighbour), and a margin inside the container's edges (none where the
// design already goes past it). A sibling reaching over r's whole extent
// along the axis lies behind or over it and bounds nothing.
void freeSpan(const QWidget* w, const QRect& r, Qt::Orientation o, int& minLo, int& maxHi)
{
    const QWidget* parent = w->parentWidget();
    const bool across = o == Qt::Horizontal;
    const int rLo = across ? r.left() : r.top();
    const int rHi = across ? r.right() + 1 : r.bottom() + 1;
    minLo = std::min(TextFit::kEdgeMargin, rLo);
    maxHi = std::max((across ? parent->width() : parent->height()) - TextFit::kEdgeMargin, rHi);
    for (const QObject* obj : parent->children()) {
        const auto* s = qobject_cast<const QWidget*>(obj);
        if (!s || s == w || s->isWindow())
            continue;
        const int gap = (endsAtItsEdge(w) || showsCaption(s)) ? TextFit::kCaptionGap : kGap;
        const QRect sr = s->geometry();
        if (sr.isEmpty())
            continue;
        const bool shares = across ? (sr.top() <= r.bottom() && sr.bottom() >= r.top())
                                   : (sr.left() <= r.right() && sr.right() >= r.left());
        if (!shares)
            continue;
        const int sLo = across ? sr.left() : sr.top();
        const int sHi = across ? sr.right() + 1 : sr.bottom() + 1;
        if (sLo <= rLo && sHi >= rHi)
            continue;
        if (sLo < rLo)
            minLo = std::max(minLo, std::min(sHi + gap, rLo));
        if (sHi > rHi)
            maxHi = std::min(maxHi, std::max(sLo - gap, rHi));
    }
}

// Widens [lo, hi) towards `need`, first on the preferred side.
void growSpan(int& lo, int& hi, int need, int side, int minLo, int maxHi)
{
    const int extra = need - (hi - lo);
    if (extra <= 0)
        return;
    const int roomLo = std::max(0, lo - minLo);
    const int roomHi = std::max(0, maxHi - hi);
    int toLo = 0, toHi = 0;
    if (side > 0) {
        toHi = std::min(extra, roomHi);
        toLo = std::min(extra - toHi, roomLo);
    } else if (side < 0) {
        toLo = std::min(extra, roomLo);
        toHi = std::min(extra - toLo, roomHi);
    } else {
        toLo = std::min(extra / 2, roomLo);
        toHi = std::min(extra - toLo, roomHi);
        toLo = std::min(extra - toHi, roomLo);
    }
    lo -= toLo;
    hi += toHi;
}

const char* const kFitted = "cwTextFitBounds";

// Moves a control to where its text needs it, and notes that it stands there.
void setFitted(QWidget* w, const QRect& r)
{
    w->setGeometry(r);
    w->setProperty(kFitted, w->geometry());
}

void grow(QWidget* w, Qt::Orientation o, int need)
{
    QRect r = w->geometry();
    int minLo = 0, maxHi = 0;
    freeSpan(w, r, o, minLo, maxHi);
    if (o == Qt::Horizontal) {
        int lo = r.left(), hi = r.right() + 1;
        growSpan(lo, hi, need, preferredSide(w, o), minLo, maxHi);
        r.setLeft(lo);
        r.setRight(hi - 1);
    } else {
        int lo = r.top(), hi = r.bottom() + 1;
        growSpan(lo, hi, need, preferredSide(w, o), minLo, maxHi);
        r.setTop(lo);
        r.setBottom(hi - 1);
    }
    setFitted(w, r);
}

// Gives up the end of a control that a sibling stacked above it covers
// from the left or the right, so that none of its text lies under it.
void uncover(QWidget* w)
{
    QRect r = w->geometry();
    const QObjectList& siblings = w->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
        const auto* s = qobject_cast<const QWidget*>(siblings[i]);
        if (!s || s->isWindow())
            continue;
        const QRect sr = s->geometry();
        if (sr.isEmpty() || sr.top() > r.bottom() || sr.bottom() < r.top())
            continue;
        if (sr.left() > r.left() && sr.left() <= r.right() && sr.right() >= r.right())
            r.setRight(std::max(r.left(), sr.left() - 1 - kGap));
        else if (sr.right() < r.right() && sr.right() >= r.left() && sr.left() <= r.left())
            r.setLeft(std::min(r.right(), sr.right() + 1 + kGap));
    }
    if (r != w->geometry())
        setFitted(w, r);
}

const char* const kSizeGroup = "cwTextFitSizeGroup";

int pixelSizeOf(const QWidget* w)
{
    return QFontInfo(w->font()).pixelSize();
}

// The font a control had before its text was first set smaller, and the
// smaller one it was given.
const char* const kOwnFont = "cwTextFitOwnFont";
const char* const kSmallerFont = "cwTextFitSmallerFont";
// The pixel size at which a control's text last showed whole on its own.
const char* const kOwnPixels = "cwTextFitOwnPixels";

// Sets a control's text at `px` pixels, noting first the font it had.
void setPixels(QWidget* w, int px)
{
    if (pixelSizeOf(w) == px)
        return;
    if (!w->property(kOwnFont).isValid())
        w->setProperty(kOwnFont, w->font());
    QFont f = w->font();
    f.setPixelSize(px);
    w->setFont(f);
    w->setProperty(kSmallerFont, w->font());
}

// Sets every control of `w`'s size group at the size the smallest of them
// needs on its own.
void evenOut(const QWidget* w)
{
    const QVariant group = w->property(kSizeGroup);
    if (!group.isValid())
        return;
    QList<QWidget*> members;
    int smallest = std::numeric_limits<int>::max();
    for (QWidget* m : w->window()->findChildren<QWidget*>()) {
        if (m->property(kSizeGroup) == group) {
            members.append(m);
            const QVariant own = m->property(kOwnPixels);
            smallest = std::min(smallest, own.isValid() ? own.toInt() : pixelSizeOf(m));
        }
    }
    for (QWidget* m : members)
        setPixels(m, smallest);
}

bool isTextControl(const QObject* o)
{
    return qobject_cast<const QLabel*>(o) || qobject_cast<const QPushButton*>(o) || qobject_cast<const QCheckBox*>(o)
           || qobject_cast<const QRadioButton*>(o);
}

} // namespace

namespace TextFit {

void fit(QWidget* w)
{
    if (!w || w->isWindow() || !w->parentWidget() || w->parentWidget()->layout() || !isTextControl(w))
        return;
    // Each fit starts from the control's own font: a text set smaller at
    // one size shows at its own size again where there is room. A font the
    // window gave it since is its own from then on.
    if (const QVariant own = w->property(kOwnFont); own.isValid()) {
        if (w->font() == w->property(kSmallerFont).value<QFont>())
            w->setFont(own.value<QFont>());
        w->setProperty(kOwnFont, QVariant());
        w->setProperty(kSmallerFont, QVariant());
    }
    uncover(w);
    Need n = needOf(w);
    if (n.width > w->width())
        grow(w, Qt::Horizontal, n.width);
    n = needOf(w);
    if (n.height > w->height())
        grow(w, Qt::Vertical, n.height);
    int px = pixelSizeOf(w);
    while (!fits(w) && px > kSmallestPixels)
        setPixels(w, --px);
    w->setProperty(kOwnPixels, px);
    evenOut(w);
}

bool standsAsFitted(const QWidget* w)
{
    const QVariant fitted = w->property(kFitted);
    return fitted.isValid() && fitted.toRect() == w->geometry();
}

void fitAll(QWidget* window)
{
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (w->window() == window->window())
            fit(w);
    }
}

void shareOneSize(const QList<QWidget*>& controls)
{
    static int groups = 0;
    const int group = ++groups;
    for (QWidget* w : controls)
        w->setProperty(kSizeGroup, group);
    if (!controls.isEmpty())
        evenOut(controls.first());
}

} // namespace TextFit

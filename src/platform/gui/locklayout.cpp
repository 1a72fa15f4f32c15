#include "platform/gui/locklayout.h"

#include "platform/gui/textfit.h"

#include <QEvent>
#include <algorithm>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {

const char* const kLocks = "cwLocks";
const char* const kLaidOut = "cwLaidOutSize";
// A control's bounds as the rule gives them, before a negative extent is
// shown as zero and before its caption is fitted: a container shrunk below
// its contents and grown back puts them where they were, and a caption is
// fitted anew at each size from where the rule puts it.
const char* const kRuled = "cwRuledBounds";

class ResizeWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize) {
            if (auto* w = qobject_cast<QWidget*>(o))
                LockLayout::relayout(w);
        }
        return false;
    }
};

ResizeWatcher* watcher()
{
    static ResizeWatcher* w = new ResizeWatcher();
    return w;
}

// One axis of the rule: new position and extent of a child.
void follow(int& pos, int& extent, int delta, bool lowLocked, bool highLocked)
{
    if (highLocked && lowLocked)
        extent += delta;
    else if (highLocked)
        pos += delta;
}

QRect shown(const QRect& r)
{
    return QRect(r.x(), r.y(), std::max(0, r.width()), std::max(0, r.height()));
}

} // namespace

namespace LockLayout {

void setContainer(QWidget* container, QSize designSize)
{
    if (!container->property(kLaidOut).isValid())
        container->installEventFilter(watcher());
    container->setProperty(kLaidOut, designSize);
}

void place(QWidget* w, QWidget* container, const QRect& bounds, int lockEdges)
{
    if (!container->property(kLaidOut).isValid())
        setContainer(container, container->size());
    if (w->parentWidget() != container)
        w->setParent(container);
    w->setProperty(kLocks, lockEdges);
    w->setProperty(kRuled, bounds);
    w->setGeometry(bounds);
    if (w->property(kLaidOut).isValid())
        w->setProperty(kLaidOut, bounds.size());
}

int locks(const QWidget* w)
{
    return w->property(kLocks).toInt();
}

void setGeometry(QWidget* w, const QRect& r)
{
    w->setProperty(kRuled, r);
    w->setGeometry(shown(r));
    relayout(w);
}

void relayout(QWidget* container)
{
    const QVariant laid = container->property(kLaidOut);
    if (!laid.isValid())
        return;
    const QSize before = laid.toSize();
    const QSize now = container->size();
    if (before == now)
        return;
    container->setProperty(kLaidOut, now);
    const int dw = now.width() - before.width();
    const int dh = now.height() - before.height();
    for (QObject* o : container->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child->isWindow() || !child->property(kLocks).isValid())
            continue;
        const int l = locks(child);
        // The ruled bounds hold unless the control was placed otherwise
        // since (fitting its caption does not count).
        QRect g = child->geometry();
        const QVariant ruled = child->property(kRuled);
        if (ruled.isValid() && (shown(ruled.toRect()) == g || TextFit::standsAsFitted(child)))
            g = ruled.toRect();
        int x = g.x(), y = g.y(), wd = g.width(), ht = g.height();
        follow(x, wd, dw, l & Left, l & Right);
        follow(y, ht, dh, l & Top, l & Bottom);
        setGeometry(child, QRect(x, y, wd, ht));
    }
    // A caption narrowed by the new size takes the room it needs beside it.
    for (QObject* o : container->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (child && !child->isWindow() && child->property(kLocks).isValid())
            TextFit::fit(child);
    }
}

} // namespace LockLayout

// What the program's own painting draws as text onto pictures: the one
// drawing call the pictures use, QPainter::drawText at a point, is taken
// here in the test executable, noted while a test listens and passed on to
// the toolkit's own. Calls made inside the toolkit keep going straight to
// it; only the program's are seen.
#include "shownwhole.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <dlfcn.h>

namespace {
QList<DrawnText>* listening = nullptr;

using DrawAtPoint = void (*)(QPainter*, const QPointF&, const QString&);

DrawAtPoint toolkitDrawText()
{
    static const auto real =
        reinterpret_cast<DrawAtPoint>(dlsym(RTLD_NEXT, "_ZN8QPainter8drawTextERK7QPointFRK7QString"));
    return real;
}
} // namespace

void QPainter::drawText(const QPointF& p, const QString& s)
{
    if (listening && isActive() && device() && !s.isEmpty()) {
        const QPaintDevice* pd = device();
        QRectF picture(0, 0, pd->width(), pd->height());
        if (hasClipping())
            picture &= worldTransform().mapRect(clipBoundingRect());
        const QRectF glyphs = QFontMetricsF(font(), pd).tightBoundingRect(s).translated(p);
        listening->append({s, worldTransform().mapRect(glyphs), picture, pd});
    }
    toolkitDrawText()(this, p, s);
}

QList<DrawnText> textsDrawnBy(const std::function<void()>& draw)
{
    QList<DrawnText> texts;
    QList<DrawnText>* before = std::exchange(listening, &texts);
    draw();
    listening = before;
    return texts;
}

QStringList cutOrCrowded(const QList<DrawnText>& texts)
{
    const auto at = [](const QRectF& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x(), 0, 'f', 1).arg(r.y(), 0, 'f', 1).arg(r.width(), 0, 'f', 1)
            .arg(r.height(), 0, 'f', 1);
    };
    QStringList faults;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const DrawnText& t = texts[i];
        // Glyph edges fall between pixels: half a pixel out is still drawn.
        if (!t.picture.adjusted(-0.5, -0.5, 0.5, 0.5).contains(t.glyphs))
            faults.append(QStringLiteral("\"%1\" at %2 cut by its picture %3").arg(t.text, at(t.glyphs), at(t.picture)));
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const DrawnText& u = texts[j];
            if (u.device == t.device && u.glyphs.intersects(t.glyphs))
                faults.append(QStringLiteral("\"%1\" at %2 runs into \"%3\" at %4")
                                  .arg(t.text, at(t.glyphs), u.text, at(u.glyphs)));
        }
    }
    return faults;
}

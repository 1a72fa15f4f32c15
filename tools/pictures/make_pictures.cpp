// Draws the program's pictures (icons, button faces, row icons, backdrops)
// and writes them as PNG files (the wood panel as JPEG) into the folder
// given on the command line. Run by tools/pictures/make_pictures.sh; the
// output is committed under resources/pictures.
//
// Pictures that the program shows white-transparent are drawn on pure
// white: the program keys that white out when it loads them.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Folder every picture is written into. It is set once from the command line in main before
// anything is drawn, and save puts it in front of each file name.
QString outDir;

// Picks the format from the file name: ".jpg" files go out as JPEG at quality 82, and everything
// else as PNG at Qt's default quality (-1). Any write failure ends the whole run with status 1, so
// no later picture is drawn.
void save(const QImage& img, const QString& file)
{
    const QString path = outDir + '/' + file;
    const char* fmt = file.endsWith(".jpg") ? "JPG" : "PNG";
    if (!img.save(path, fmt, file.endsWith(".jpg") ? 82 : -1)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

QImage canvas(int w, int h, bool whiteGround)
{
    // A white-ground picture is opaque RGB32 filled with white, which the program keys out to
    // transparent on loading. Every other picture is premultiplied ARGB starting fully
    // transparent.
    QImage img(w, h, whiteGround ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    img.fill(whiteGround ? Qt::white : Qt::transparent);
    return img;
}

// Builds the canvas, runs the drawing callback with antialiasing on, then saves under the given
// file name.
void draw(const QString& file, int w, int h, bool whiteGround, const std::function<void(QPainter&)>& fn)
{
    QImage img = canvas(w, h, whiteGround);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        fn(p);
    }
    save(img, file);
}

// --- shared shapes ---------------------------------------------------------

const QColor kInk(40, 52, 66);
const QColor kGreen(46, 150, 72);
const QColor kRed(196, 52, 48);
const QColor kBlue(52, 104, 176);
const QColor kGold(222, 170, 46);
const QColor kPaper(247, 246, 240); // near white: stays opaque when white is keyed out

// Filled disc with an outline 30% darker than the fill, crossed by two round-capped paper-coloured
// bars. Each arm reaches 0.55 r from the centre; with r = 5.2 the bars span about 2.86 px each
// way.
void plus(QPainter& p, QPointF c, qreal r, const QColor& fill, qreal bar)
{
    p.setPen(QPen(fill.darker(130), 1));
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(kPaper, bar, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - r * 0.55, c.y()), QPointF(c.x() + r * 0.55, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r * 0.55), QPointF(c.x(), c.y() + r * 0.55));
}

// Same disc as plus with only the horizontal bar.
void minus(QPainter& p, QPointF c, qreal r, const QColor& fill, qreal bar)
{
    p.setPen(QPen(fill.darker(130), 1));
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(kPaper, bar, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - r * 0.55, c.y()), QPointF(c.x() + r * 0.55, c.y()));
}

// Same disc with two diagonal bars. Each end lies d = 0.42 r along both axes, about 0.59 r from
// the centre, so the cross stays well inside the disc; with r = 7 that is d = 2.94.
void cross(QPainter& p, QPointF c, qreal r, const QColor& fill, qreal bar)
{
    p.setPen(QPen(fill.darker(130), 1));
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(kPaper, bar, Qt::SolidLine, Qt::RoundCap));
    const qreal d = r * 0.42;
    p.drawLine(QPointF(c.x() - d, c.y() - d), QPointF(c.x() + d, c.y() + d));
    p.drawLine(QPointF(c.x() - d, c.y() + d), QPointF(c.x() + d, c.y() - d));
}

// A sheet of ruled paper: the transaction document.
void sheet(QPainter& p, QRectF r)
{
    p.setPen(QPen(QColor(120, 128, 140), 1));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(252, 252, 248));
    g.setColorAt(1, QColor(226, 230, 236));
    p.setBrush(g);
    p.drawRoundedRect(r, 2, 2);
    p.setPen(QPen(QColor(150, 170, 200), 1));
    // Rules every 4 px, starting 6 px below the top and stopping before 3 px above the bottom. A
    // sheet from y = 3 with height 29 gets rules at 9, 13, 17, 21 and 25.
    for (qreal y = r.top() + 6; y < r.bottom() - 3; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// Draws in a frame moved to the tip and turned -45 degrees, so the pencil runs up and to the right
// from its point. The cone fills 0 to 0.9 width, the body runs on to len - 0.1 width, and the
// eraser adds 0.8 width beyond that.
void pencil(QPainter& p, QPointF tip, qreal len, qreal width)
{
    // save and restore keep the translation and rotation from leaking into the caller's later
    // drawing.
    p.save();
    p.translate(tip);
    p.rotate(-45);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(240, 196, 80));
    p.drawRect(QRectF(width * 0.9, -width / 2, len - width, width));
    p.setBrush(QColor(232, 206, 160));
    QPolygonF cone;
    cone << QPointF(0, 0) << QPointF(width * 0.9, -width / 2) << QPointF(width * 0.9, width / 2);
    p.drawPolygon(cone);
    p.setBrush(QColor(230, 120, 130));
    p.drawRect(QRectF(len - width * 0.1, -width / 2, width * 0.8, width));
    p.restore();
}

// The program's emblem: a gold coin ringed like a wheel.
void emblem(QPainter& p, QRectF r)
{
    const QPointF c = r.center();
    // Radius is half the shorter side less 1 px, so the outline stays inside the rectangle. A 124
    // px square gives R = 61.
    const qreal R = std::min(r.width(), r.height()) / 2 - 1;
    // Gradient centre sits up and to the left of the coin's centre, so the highlight falls there.
    // Its 1.3 R radius puts the darkest stop past the edge.
    QRadialGradient g(c - QPointF(R * 0.3, R * 0.3), R * 1.3);
    g.setColorAt(0, QColor(255, 232, 140));
    g.setColorAt(0.6, kGold);
    g.setColorAt(1, QColor(150, 100, 20));
    // Pen widths scale with R but never drop below 1 px. At R = 61 the edge pen is about 2.5 px
    // and the rim about 4.4 px.
    p.setPen(QPen(QColor(120, 80, 16), std::max<qreal>(1, R / 24)));
    p.setBrush(g);
    p.drawEllipse(c, R, R);
    // rim and spokes
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(150, 104, 24), std::max<qreal>(1, R / 14)));
    p.drawEllipse(c, R * 0.78, R * 0.78);
    // Eight spokes at 45-degree steps run from 0.30 R to the rim at 0.78 R. The hub drawn next, at
    // 0.32 R, covers their inner ends.
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * R * 0.30, c + QPointF(std::cos(a), std::sin(a)) * R * 0.78);
    }
    // hub with the letter
    p.setBrush(QColor(250, 214, 100));
    p.drawEllipse(c, R * 0.32, R * 0.32);
    // The letter is drawn only when R > 10. The 16 px icon (R = 7) gets none, and the 128 px one
    // (R = 61) gets a 25 px glyph.
    if (R > 10) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(int(R * 0.42));
        p.setFont(f);
        p.setPen(QColor(110, 70, 10));
        p.drawText(QRectF(c.x() - R * 0.32, c.y() - R * 0.32, R * 0.64, R * 0.64), Qt::AlignCenter, QStringLiteral("C"));
    }
}

void book(QPainter& p, QRectF r, const QColor& cover)
{
    p.setPen(QPen(cover.darker(160), 1));
    p.setBrush(QColor(250, 248, 236));
    // Page block is inset 12% from the left and 6% from the top. The cover drawn over it is cut
    // 10% on the right and 6% at the bottom, so the pages show at those two edges.
    p.drawRoundedRect(r.adjusted(r.width() * 0.12, r.height() * 0.06, 0, 0), 1.5, 1.5);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, cover.darker(130));
    g.setColorAt(1, cover);
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0, 0, -r.width() * 0.1, -r.height() * 0.06), 1.5, 1.5);
    p.setPen(QPen(cover.lighter(160), std::max<qreal>(1, r.width() / 16)));
    p.drawLine(QPointF(r.left() + r.width() * 0.2, r.top() + 1), QPointF(r.left() + r.width() * 0.2, r.bottom() - r.height() * 0.08));
    // Title lines appear only on covers at least 20 px wide: the 26 px ledger book has them and
    // the 14 px list icon does not.
    if (r.width() >= 20) {
        p.setPen(QPen(QColor(255, 230, 150), 1.5));
        const qreal x0 = r.left() + r.width() * 0.35, x1 = r.right() - r.width() * 0.22;
        p.drawLine(QPointF(x0, r.top() + r.height() * 0.3), QPointF(x1, r.top() + r.height() * 0.3));
        p.drawLine(QPointF(x0, r.top() + r.height() * 0.42), QPointF(x1, r.top() + r.height() * 0.42));
    }
}

void person(QPainter& p, QRectF r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(120, 160, 214));
    g.setColorAt(1, QColor(52, 90, 150));
    p.setPen(QPen(QColor(40, 60, 100), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    p.setBrush(QColor(250, 236, 220));
    const qreal hr = r.height() * 0.18;
    p.drawEllipse(QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.38), hr, hr);
    // Chord angles are in sixteenths of a degree; 0 to 180*16 keeps the upper half of the ellipse,
    // giving shoulders under the head.
    p.drawChord(QRectF(r.left() + r.width() * 0.08, r.top() + r.height() * 0.58, r.width() * 0.44, r.height() * 0.6), 0, 180 * 16);
    p.setPen(QPen(QColor(230, 238, 250), 1.5));
    // Three text lines at 30%, 48% and 66% of the card height, right of the portrait.
    for (int i = 0; i < 3; ++i) {
        const qreal y = r.top() + r.height() * (0.3 + i * 0.18);
        p.drawLine(QPointF(r.left() + r.width() * 0.58, y), QPointF(r.right() - r.width() * 0.1, y));
    }
}

void printer(QPainter& p, QRectF r)
{
    const qreal w = r.width(), h = r.height();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(r.left() + w * 0.25, r.top() + h * 0.05, w * 0.5, h * 0.35));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(190, 196, 206));
    g.setColorAt(1, QColor(110, 118, 130));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(r.left() + w * 0.05, r.top() + h * 0.35, w * 0.9, h * 0.4), 3, 3);
    p.setBrush(kPaper);
    // Output sheet is drawn after the body so it overlaps the body's lower edge.
    p.drawRect(QRectF(r.left() + w * 0.25, r.top() + h * 0.62, w * 0.5, h * 0.33));
    p.setPen(QPen(QColor(150, 160, 175), 1));
    p.drawLine(QPointF(r.left() + w * 0.32, r.top() + h * 0.75), QPointF(r.left() + w * 0.68, r.top() + h * 0.75));
    p.drawLine(QPointF(r.left() + w * 0.32, r.top() + h * 0.84), QPointF(r.left() + w * 0.6, r.top() + h * 0.84));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(r.left() + w * 0.82, r.top() + h * 0.45), w * 0.04, w * 0.04);
}

// Shaft stops one head length short of the tip, so its round cap stays under the triangle. from
// and to must differ, since the direction is divided by their distance.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, qreal width)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF u = d / len, n(-u.y(), u.x());
    const qreal head = width * 2.2;
    p.drawLine(from, to - u * head);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPolygonF tri;
    // Triangle base sits 1.3 heads behind the tip with half-width one head. At width 3.2 the head
    // is 7.04, so the base lies about 9.15 back and spans 14.08 px.
    tri << to << to - u * head * 1.3 + n * head << to - u * head * 1.3 - n * head;
    p.drawPolygon(tri);
}

// A small bevelled bar segment, the ground of the ledger bar buttons.
void barGround(QPainter& p, int w, int h)
{
    // Three-stop gradient from near white to grey, with a darker line along the top edge as the
    // bevel.
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(252, 252, 252));
    g.setColorAt(0.5, QColor(232, 232, 234));
    g.setColorAt(1, QColor(208, 210, 214));
    p.fillRect(0, 0, w, h, g);
    p.setPen(QColor(160, 162, 168));
    p.drawLine(0, 0, w, 0);
}

void smallFace(const QString& file, const std::function<void(QPainter&, QPointF)>& glyph)
{
    // Transparent 24 by 22 face. The outline is offset by half a pixel so its 1 px stroke falls on
    // whole pixels, and the glyph gets the face's centre (12, 11).
    draw(file, 24, 22, false, [&](QPainter& p) {
        QLinearGradient g(0, 0, 0, 22);
        g.setColorAt(0, QColor(250, 250, 250));
        g.setColorAt(1, QColor(214, 216, 220));
        p.setPen(QColor(150, 152, 158));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.5, 23, 21), 4, 4);
        glyph(p, QPointF(12, 11));
    });
}

void toolbarIcon(const QString& file, const std::function<void(QPainter&)>& fn)
{
    // Toolbar icons share a 32 by 32 transparent canvas.
    draw(file, 32, 32, false, fn);
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set before QGuiApplication is built, so painting and fonts work
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    // mkpath's result is not checked here; a folder that cannot be made shows up as the first
    // failed save.
    outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);

    // Row icons of the accounts list.
    draw("accountPlus9.png", 12, 12, true, [](QPainter& p) { plus(p, {6, 6}, 5.2, kGreen, 1.8); });
    draw("accountMinus9.png", 12, 12, true, [](QPainter& p) { minus(p, {6, 6}, 5.2, kRed, 1.8); });

    // Search field pieces.
    draw("stopSearch.png", 17, 15, true, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 154, 160));
        p.drawEllipse(QPointF(8.5, 7.5), 6, 6);
        p.setPen(QPen(kPaper, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 5), QPointF(11, 10));
        p.drawLine(QPointF(6, 10), QPointF(11, 5));
    });
    draw("searchMe3.png", 168, 28, false, [](QPainter& p) {
        p.setPen(QPen(QColor(140, 146, 156), 1));
        p.setBrush(Qt::white);
        // Corner radius 10.5 is half the field's 21 px height, so the ends are full semicircles.
        p.drawRoundedRect(QRectF(3.5, 3.5, 161, 21), 10.5, 10.5);
        p.setPen(QPen(QColor(90, 96, 106), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(13, 13), 4, 4);
        p.drawLine(QPointF(16, 16), QPointF(20, 20));
    });

    // Button faces (white-transparent).
    draw("printItem3.png", 36, 36, true, [](QPainter& p) { printer(p, QRectF(2, 3, 32, 30)); });
    draw("transEdit.png", 36, 36, true, [](QPainter& p) {
        sheet(p, QRectF(5, 3, 22, 29));
        pencil(p, QPointF(14, 29), 22, 5);
    });
    draw("TransDel.png", 36, 36, true, [](QPainter& p) {
        sheet(p, QRectF(5, 3, 22, 29));
        minus(p, QPointF(25, 25), 8, kRed, 2.4);
    });
    draw("transAdd.png", 39, 36, true, [](QPainter& p) {
        sheet(p, QRectF(6, 3, 22, 29));
        plus(p, QPointF(27, 25), 8, kGreen, 2.4);
    });
    draw("moneyfaceLrg2.png", 128, 128, true, [](QPainter& p) {
        emblem(p, QRectF(6, 6, 116, 116));
        // Green arrow across the lower right of the emblem, pointing up and to the right.
        arrow(p, QPointF(96, 118), QPointF(118, 92), kGreen, 7);
    });
    draw("AccountTrans.png", 33, 38, true, [](QPainter& p) {
        arrow(p, QPointF(4, 12), QPointF(29, 12), kBlue, 3.2);
        arrow(p, QPointF(29, 26), QPointF(4, 26), kGreen, 3.2);
    });
    draw("reset.png", 33, 38, true, [](QPainter& p) {
        p.setPen(QPen(kBlue, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree: it starts at 100 degrees and sweeps 290,
        // leaving a 70-degree gap at the top where the arrowhead sits.
        p.drawArc(QRectF(5, 8, 23, 23), 100 * 16, 290 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        QPolygonF tri;
        tri << QPointF(11, 3) << QPointF(19, 9) << QPointF(11, 14);
        p.drawPolygon(tri);
    });

    // Toolbar icons.
    toolbarIcon("AccountEdit.png", [](QPainter& p) {
        person(p, QRectF(1, 4, 26, 20));
        pencil(p, QPointF(14, 30), 20, 5);
    });
    toolbarIcon("AccountMinus.png", [](QPainter& p) {
        person(p, QRectF(1, 4, 26, 20));
        minus(p, QPointF(23, 23), 7.5, kRed, 2.4);
    });
    toolbarIcon("AccountPlus.png", [](QPainter& p) {
        person(p, QRectF(1, 4, 26, 20));
        plus(p, QPointF(23, 23), 7.5, kGreen, 2.4);
    });
    toolbarIcon("Notes2.png", [](QPainter& p) {
        p.setPen(QPen(QColor(160, 140, 60), 1));
        p.setBrush(QColor(255, 240, 150));
        p.drawRect(QRectF(5, 3, 22, 27));
        p.setPen(QPen(QColor(190, 170, 90), 1));
        for (int y = 10; y < 28; y += 4)
            p.drawLine(8, y, 24, y);
        p.setPen(QPen(QColor(200, 60, 60), 1));
        p.drawLine(10, 4, 10, 29);
    });
    toolbarIcon("Print Center.png", [](QPainter& p) { printer(p, QRectF(1, 2, 30, 28)); });
    toolbarIcon("TransferAct2.png", [](QPainter& p) {
        arrow(p, QPointF(3, 10), QPointF(29, 10), kBlue, 3.5);
        arrow(p, QPointF(29, 22), QPointF(3, 22), kGreen, 3.5);
    });
    toolbarIcon("LedgerBtn.png", [](QPainter& p) {
        sheet(p, QRectF(4, 2, 20, 27));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(17, 17, 13, 13), 2, 2);
        p.setPen(QPen(kPaper, 1.5));
        p.drawLine(20, 21, 27, 21);
        p.drawLine(20, 24, 27, 24);
        p.drawLine(20, 27, 25, 27);
    });
    toolbarIcon("ledgerbook.png", [](QPainter& p) { book(p, QRectF(3, 2, 26, 28), QColor(40, 110, 70)); });
    toolbarIcon("chartBig.png", [](QPainter& p) {
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(3, 29, 30, 29);
        p.drawLine(3, 29, 3, 3);
        const QColor cols[] = {kBlue, kGreen, kGold, kRed};
        // Bars are 5 px wide at 6 px steps from x = 6. Each bottom is at y = 28, just above the
        // axis at 29; the last bar spans x 24 to 29 with its top at 4.
        const int heights[] = {12, 20, 8, 24};
        for (int i = 0; i < 4; ++i) {
            p.setPen(QPen(cols[i].darker(140), 1));
            p.setBrush(cols[i]);
            p.drawRect(QRectF(6 + i * 6, 28 - heights[i], 5, heights[i]));
        }
    });

    // The ledger list's button bar.
    draw("AddGroup.png", 29, 21, false, [](QPainter& p) {
        barGround(p, 29, 21);
        p.setPen(QPen(QColor(70, 74, 82), 2));
        // Plus glyph centred on the 29 by 21 segment at (14.5, 10.5); the half-pixel positions
        // keep the 2 px strokes on whole pixels.
        p.drawLine(QPointF(14.5, 6), QPointF(14.5, 15));
        p.drawLine(QPointF(10, 10.5), QPointF(19, 10.5));
    });
    draw("adddelbar.png", 144, 21, false, [](QPainter& p) { barGround(p, 144, 21); });
    draw("DeleteGroup.png", 29, 21, false, [](QPainter& p) {
        barGround(p, 29, 21);
        p.setPen(QPen(QColor(70, 74, 82), 2));
        p.drawLine(QPointF(10, 10.5), QPointF(19, 10.5));
    });
    draw("listboxHeader.png", 200, 18, false, [](QPainter& p) {
        QLinearGradient g(0, 0, 0, 18);
        g.setColorAt(0, QColor(246, 247, 249));
        g.setColorAt(1, QColor(214, 218, 224));
        p.fillRect(0, 0, 200, 18, g);
        p.setPen(QColor(170, 174, 182));
        p.drawLine(0, 17, 200, 17);
    });

    // The emblem at its sizes.
    draw("CWIcon.png", 128, 128, false, [](QPainter& p) { emblem(p, QRectF(2, 2, 124, 124)); });
    // Only the 64 px emblem has a white ground. The 16 px one is too small for the hub letter.
    draw("CWIcon64.png", 64, 64, true, [](QPainter& p) { emblem(p, QRectF(1, 1, 62, 62)); });
    draw("CWIcon1.png", 128, 128, false, [](QPainter& p) { emblem(p, QRectF(2, 2, 124, 124)); });
    draw("CWIcon242.png", 16, 16, false, [](QPainter& p) { emblem(p, QRectF(0, 0, 16, 16)); });
    draw("Book_Icon32.png", 16, 16, false, [](QPainter& p) { book(p, QRectF(1, 0, 14, 16), QColor(60, 90, 160)); });

    // Backdrops.
    draw("bottomLeopard2.png", 1600, 29, false, [](QPainter& p) {
        QLinearGradient g(0, 0, 0, 29);
        g.setColorAt(0, QColor(206, 208, 212));
        g.setColorAt(1, QColor(168, 172, 178));
        p.fillRect(0, 0, 1600, 29, g);
        p.setPen(QColor(140, 144, 150));
        p.drawLine(0, 0, 1600, 0);
    });
    draw("btnShad2.png", 8, 12, false, [](QPainter& p) {
        QLinearGradient g(0, 0, 0, 12);
        // Black fading from alpha 90 to 0, a shadow strip for placing under buttons.
        g.setColorAt(0, QColor(0, 0, 0, 90));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(0, 0, 8, 12, g);
    });
    {
        // Wood grain: bands of warm browns with wavy grain lines.
        const int W = 1600, H = 1000;
        // The fixed seed makes the wood identical on every run. Each of 64 bands of 16 rows gets
        // its own phase (0 to about 2 pi) and wave amplitude (2 to 8 px).
        QImage img(W, H, QImage::Format_RGB32);
        QRandomGenerator rng(20261212);
        std::vector<double> phase(64), amp(64);
        for (int i = 0; i < 64; ++i) {
            phase[i] = rng.generateDouble() * 6.283;
            amp[i] = 2 + rng.generateDouble() * 6;
        }
        for (int y = 0; y < H; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < W; ++x) {
                // The band picks the wave that shifts this row's grain. The coarse grain term t
                // repeats about every 15 px and is bent by a slow sway taken from the band seven
                // places on. The fine term repeats about every 2.7 px.
                const int band = (y / 16) % 64;
                const double wave = std::sin(x / 140.0 + phase[band]) * amp[band];
                const double t = 0.5 + 0.5 * std::sin((y + wave) * 0.42 + std::sin(x / 380.0 + phase[(band + 7) % 64]) * 2.0);
                const double fine = 0.5 + 0.5 * std::sin((y + wave * 1.7) * 2.3);
                // With t and fine in 0..1, red stays in 150..200, green in 96..130 and blue in
                // 52..72, all valid qRgb values without clamping.
                const int r = int(150 + 40 * t + 10 * fine);
                const int g = int(96 + 28 * t + 6 * fine);
                const int b = int(52 + 16 * t + 4 * fine);
                line[x] = qRgb(r, g, b);
            }
        }
        // Saved as JPEG, quality 82, through the same save routine.
        save(img, "woodgrain3.jpg");
    }

    // Standard faces of the picture button.
    smallFace("actionMenuButton.png", [](QPainter& p, QPointF c) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 84, 92));
        // Eight 3 by 4 teeth, each set 3 to 7 px from the centre, turned in 45-degree steps. A 5
        // px disc then joins them, and a light 2 px hole finishes the gear.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(c);
            p.rotate(i * 45);
            p.drawRect(QRectF(-1.5, -7, 3, 4));
            p.restore();
        }
        p.drawEllipse(c, 5, 5);
        p.setBrush(QColor(236, 236, 238));
        p.drawEllipse(c, 2, 2);
    });
    smallFace("AddButton.png", [](QPainter& p, QPointF c) {
        p.setPen(QPen(QColor(60, 64, 72), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c - QPointF(5, 0), c + QPointF(5, 0));
        p.drawLine(c - QPointF(0, 5), c + QPointF(0, 5));
    });
    // The cross disc's 7 px radius leaves a 4 px margin in the 22 px-high face.
    smallFace("DeleteButton.png", [](QPainter& p, QPointF c) { cross(p, c, 7, kRed, 2); });
    smallFace("HelpButton.png", [](QPainter& p, QPointF c) {
        p.setPen(QPen(kBlue.darker(130), 1));
        p.setBrush(kBlue);
        p.drawEllipse(c, 7.5, 7.5);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(kPaper);
        // Question mark centred in a 14 px box matching the 7.5 px blue disc.
        p.drawText(QRectF(c.x() - 7, c.y() - 7, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
    });
    smallFace("RemoveButton.png", [](QPainter& p, QPointF c) {
        p.setPen(QPen(QColor(60, 64, 72), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c - QPointF(5, 0), c + QPointF(5, 0));
    });

    // The legend's checkbox.
    draw("checkbox.png", 21, 22, false, [](QPainter& p) {
        QLinearGradient g(0, 3, 0, 18);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(222, 226, 232));
        p.setPen(QPen(QColor(120, 126, 136), 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(2.5, 3.5, 15, 15), 3, 3);
        // Tick drawn as a round-joined polyline from the lower left, down to the bottom point,
        // then up to the top right past the box edge.
        p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPolygonF tick;
        tick << QPointF(6, 11) << QPointF(9, 15) << QPointF(16, 5);
        p.drawPolyline(tick);
    });
    // Reached only when every picture was saved, since any failed save exits earlier.
    return 0;
}

/*
 * Paints a picture button as a widget showing whichever face m_backdrop holds, and follows a left
 * press through moves and release to decide on Action, MouseDown and MouseUp. open() builds the
 * enabled, disabled and pressed faces once; show() then swaps m_backdrop among them, and showing()
 * reads the current state back by comparing cache keys. m_pressTaken ties moves and the release to
 * a taken press, and m_dragOutside withholds MouseUp after the pointer left while the button was
 * held.
 */
#include "widgets/autobutton.h"

#include "widgets/pictures.h"

#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Any ButtonType outside 1..5, including the default 0, gives an empty name and leaves the button
// faceless.
QString standardFace(int buttonType)
{
    switch (buttonType) {
    case 1: return QStringLiteral("AddButton");
    case 2: return QStringLiteral("RemoveButton");
    case 3: return QStringLiteral("actionMenuButton");
    case 4: return QStringLiteral("HelpButton");
    case 5: return QStringLiteral("DeleteButton");
    default: return QString();
    }
}

// Alpha is masked off: a pixel counts as white by its colour alone.
constexpr QRgb kWhite = 0x00FFFFFFu;
bool isWhite(QRgb px) { return (px & kWhite) == kWhite; }

// A white picture of the button's size with the face drawn at the top left.
QImage faceOnWhite(const QPixmap& face, QSize size)
{
    // expandedTo keeps the image at least 1x1; the white left around a smaller face is cleared by
    // the callers.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    img.fill(Qt::white);
    if (!face.isNull()) {
        QPainter p(&img);
        p.drawPixmap(0, 0, face);
    }
    return img;
}
} // namespace

AutoButton::AutoButton(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

AutoButton::AutoButton(const QPixmap& face, QWidget* parent)
    : AutoButton(parent)
{
    setBackdrop(face);
    if (!face.isNull())
        resize(face.size());
}

void AutoButton::setBackdrop(const QPixmap& face)
{
    m_backdrop = face;
    update();
}

QSize AutoButton::sizeHint() const
{
    return enabledIcon.isNull() ? (m_backdrop.isNull() ? QSize(16, 16) : m_backdrop.size()) : enabledIcon.size();
}

void AutoButton::open()
{
    // Later calls do nothing, so the faces are built once.
    if (m_opened)
        return;
    m_opened = true;
    if (m_backdrop.isNull()) {
        const QString name = standardFace(ButtonType);
        if (!name.isEmpty())
            m_backdrop = Pictures::get(name);
    }
    if (!m_backdrop.isNull()) {
        // The face's white is keyed out for good (for every user of the
        // picture); the derived faces are built from the keyed face.
        enabledIcon = Pictures::makeWhiteTransparent(m_backdrop);
        // m_backdrop now shares enabledIcon's cache key, so showing(enabledIcon) holds and the
        // first press is taken.
        m_backdrop = enabledIcon;
        // Both are drawn at the widget's current size; a later resize does not rebuild them.
        disabledIcon = makeDisabledIcon(enabledIcon);
        pressedIcon = makePressedIcon(enabledIcon);
        if (!isEnabled())
            show(disabledIcon);
    }
    Q_EMIT opened();
}

void AutoButton::showEvent(QShowEvent* e)
{
    open();
    QWidget::showEvent(e);
}

void AutoButton::enableMe()
{
    open();
    show(enabledIcon);
    setEnabled(true);
    if (myText)
        myText->setEnabled(true);
}

void AutoButton::disableMe()
{
    open();
    show(disabledIcon);
    setEnabled(false);
    if (myText)
        myText->setEnabled(false);
}

void AutoButton::paintIcon()
{
    if (Toggle && toggleOn)
        return;
    show(isEnabled() ? enabledIcon : disabledIcon);
}

QPixmap AutoButton::makeDisabledIcon(const QPixmap& face)
{
    // A face that open() already keyed comes back unchanged from makeWhiteTransparent.
    const QPixmap keyed = Pictures::makeWhiteTransparent(face);
    QImage img = faceOnWhite(keyed, size());
    // White stays fully transparent; everything else is drawn at about half strength.
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = isWhite(line[x]) ? 0 : qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255 - 125);
    }
    return QPixmap::fromImage(img);
}

QPixmap AutoButton::makePressedIcon(const QPixmap& face)
{
    QImage img = faceOnWhite(face, size());
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (isWhite(line[x])) {
                line[x] = 0;
                continue;
            }
            float h, s, v;
            QColor::fromRgb(line[x]).getHsvF(&h, &s, &v);
            // Value drops by 0.2 and is held at 0: v = 0.9 gives 0.7, and v = 0.15 gives 0.
            const QColor darker = QColor::fromHsvF(h, s, std::max(0.0f, v - 0.2f));
            line[x] = darker.rgb() | 0xFF000000u;
        }
    }
    return QPixmap::fromImage(img);
}

void AutoButton::show(const QPixmap& face)
{
    m_backdrop = face;
    if (myText) {
        QFont f = myText->font();
        f.setBold(!face.isNull() && showing(pressedIcon));
        myText->setFont(f);
    }
    update();
}

bool AutoButton::showing(const QPixmap& face) const
{
    // Faces are told apart as objects; two empty faces count as the same.
    if (m_backdrop.isNull() || face.isNull())
        return m_backdrop.isNull() && face.isNull();
    return m_backdrop.cacheKey() == face.cacheKey();
}

void AutoButton::ensurePressedIcon()
{
    // For a faceless button this gives a fully transparent picture of the widget's size, because
    // every pixel of the white image is cleared.
    if (pressedIcon.isNull())
        pressedIcon = makePressedIcon(enabledIcon);
}

bool AutoButton::inside(int x, int y) const
{
    // Strict bounds: x == 0 and x == width() count as outside.
    return x > 0 && x < width() && y > 0 && y < height();
}

void AutoButton::paintEvent(QPaintEvent*)
{
    if (m_backdrop.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_backdrop);
}

void AutoButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    m_pressTaken = false;
    open();
    if (Toggle)
        toggleOn = !toggleOn;
    ensurePressedIcon();
    // A toggle that is on still shows the pressed face, so it skips this branch and turns off
    // below.
    if (showing(enabledIcon)) {
        show(pressedIcon);
        m_pressTaken = true;
        Q_EMIT MouseDown();
        e->accept();
        return;
    }
    if (Toggle) {
        // A toggle that is on turns off: no Action.
        show(enabledIcon);
        Q_EMIT MouseDown();
        Q_EMIT MouseUp();
    }
    e->ignore();
}

void AutoButton::mouseMoveEvent(QMouseEvent* e)
{
    // Only a press that was taken is followed by drags and a release; the
    // window system still delivers them after a refused one.
    if (!m_pressTaken || !(e->buttons() & Qt::LeftButton))
        return;
    ensurePressedIcon();
    const int x = e->position().toPoint().x();
    const int y = e->position().toPoint().y();
    const int W = width(), H = height();
    auto leave = [this] {
        show(enabledIcon);
        m_dragOutside = true;
        toggleOn = false;
    };
    // The edges 0 and W still count as on the button here, unlike in inside(); once leave() has
    // run, the second test sees the enabled face and does nothing.
    if (showing(pressedIcon) && (x < 0 || x > W))
        leave();
    if (showing(pressedIcon) && (y < 0 || y > H))
        leave();
    // Leaving and coming back set toggleOn to false and then true, whatever the press flipped it
    // to.
    if (showing(enabledIcon) && inside(x, y)) {
        show(pressedIcon);
        m_dragOutside = false;
        toggleOn = true;
    }
}

void AutoButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_pressTaken)
        return;
    m_pressTaken = false;
    const QPoint p = e->position().toPoint();
    // A release inside fires Action even after a drag out and back in; a toggle keeps the pressed
    // face.
    if (inside(p.x(), p.y())) {
        if (isEnabled() && !Toggle)
            show(enabledIcon);
        Q_EMIT Action();
    }
    // The flag is cleared here so the next press starts fresh.
    if (m_dragOutside)
        m_dragOutside = false;
    else
        Q_EMIT MouseUp();
    // A toggle that is on keeps the pressed face; otherwise the enabled or disabled face returns,
    // for example after a release outside.
    paintIcon();
}

#include "app/splashwindow.h"

#include "app/versioncheck.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/screenfit.h"
#include "widgets/pictures.h"

#include "platform/gui/dialogs.h"

#include <QCloseEvent>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <utility>

namespace {
QPointer<SplashWindow>& slot()
{
    static QPointer<SplashWindow> w;
    return w;
}

// Sizes are the design's points taken as pixels, as the design was drawn;
// a text that would still not fit is set smaller rather than cut.
QLabel* label(QWidget* parent, const QString& text, QRect bounds, int size, Qt::Alignment align,
              const QString& family = QString())
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignVCenter);
    QFont f = family.isEmpty() ? l->font() : QFont(family);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(size);
    while (size > 6 && QFontMetrics(f).horizontalAdvance(text) > bounds.width())
        f.setPixelSize(--size);
    l->setFont(f);
    // At least as tall as its type's line, about the design's middle, so no
    // tail or accent of a taller face is cut.
    const int line = QFontMetrics(f).height();
    if (line > bounds.height())
        bounds = QRect(bounds.left(), bounds.top() - (line - bounds.height()) / 2, bounds.width(), line);
    l->setGeometry(bounds);
    // On the window's background: the palette's text colour, black on a
    // light desktop and readable under a dark one.
    return l;
}
// Runs `then` once `window` is on the screen (exposed), from the event
// loop: a box shown over a window the window manager has not yet mapped
// may be stacked below it.
void whenOnTheScreen(QWidget* window, std::function<void()> then)
{
    class Exposure : public QObject {
    public:
        Exposure(QWindow* w, std::function<void()> then)
            : QObject(w)
            , m_then(std::move(then))
        {
            w->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() && m_then) {
                QMetaObject::invokeMethod(parent(), std::exchange(m_then, {}), Qt::QueuedConnection);
                deleteLater();
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        std::function<void()> m_then;
    };
    QWindow* handle = window->windowHandle();
    if (!handle || handle->isExposed())
        QMetaObject::invokeMethod(window, std::move(then), Qt::QueuedConnection);
    else
        new Exposure(handle, std::move(then));
}
} // namespace

SplashWindow* SplashWindow::instance()
{
    if (!slot())
        slot() = new SplashWindow;
    return slot();
}

bool SplashWindow::exists()
{
    return !slot().isNull();
}

SplashWindow::SplashWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QString());
    setFixedSize(503, 226);
    ScreenFit::placeOnFirstShow(this);

    Canvas1 = new QLabel(this);
    Canvas1->setGeometry(36, 35, 134, 142);
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setPixmap(Pictures::get(QStringLiteral("CWIcon")));
    Canvas1->setFocusPolicy(Qt::NoFocus);
    StaticText1 = label(this, QStringLiteral("Coinwheel"), QRect(162, 22, 301, 116), 54, Qt::AlignLeft,
                        QStringLiteral("Lucida Grande"));
    StaticText2 = label(this, QStringLiteral("\u00A9 2026 Coinwheel Software"), QRect(146, 176, 220, 20), 10,
                        Qt::AlignHCenter);
    StaticText3 = label(this, QStringLiteral("Making sense of finances"), QRect(168, 124, 306, 20), 18, Qt::AlignLeft);

    // Counted from the window's creation; fires once.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &SplashWindow::Timer1_Action);
    Timer1->start();
}

VersionCheckSocket* SplashWindow::VersionCheckSocket1() const
{
    return VersionCheck::socket();
}

void SplashWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_opened) {
        m_opened = true;
        Event_Open();
    }
}

void SplashWindow::Event_Open()
{
    VersionCheck::doVersionCheck(VersionCheck::versionFileAddress());
}

void SplashWindow::Timer1_Action()
{
    SummaryWindow* main = SummaryWindow::instance();
    main->show();
    // The messages held meanwhile open over the main window, each made with
    // it as its parent: a window already shown and then handed to another
    // parent is unmapped and mapped again, which some window managers lose
    // track of, leaving a modal box nobody can see or answer.
    const QStringList held = std::exchange(m_held, {});
    if (!held.isEmpty())
        whenOnTheScreen(main, [held] {
            for (const QString& text : held) {
                if (!SummaryWindow::exists())
                    return;
                MsgBox(text, SummaryWindow::instance());
            }
        });
    m_closing = true;
    close();
}

void SplashWindow::holdMessage(const QString& text)
{
    m_held.append(text);
}

void SplashWindow::reject()
{
    // The splash goes only when its time is up.
}

void SplashWindow::closeEvent(QCloseEvent* e)
{
    if (!m_closing) {
        e->ignore();
        return;
    }
    if (slot() == this)
        slot() = nullptr;
    e->accept(); // not QDialog's handling, which would ask reject()
}

#include "app/splashwindow.h"

#include "app/versioncheck.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/screenfit.h"
#include "widgets/pictures.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>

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
    l->setGeometry(bounds);
    QFont f = family.isEmpty() ? l->font() : QFont(family);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(size);
    l->setFont(f);
    while (size > 6 && QFontMetrics(f).horizontalAdvance(text) > bounds.width()) {
        f.setPixelSize(--size);
        l->setFont(f);
    }
    // On the window's background: the palette's text colour, black on a
    // light desktop and readable under a dark one.
    return l;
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
    // A message still waiting on the splash (the version check's) moves to
    // the main window instead of going away unread with the splash.
    for (QMessageBox* box : findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly)) {
        box->setParent(main, box->windowFlags());
        box->show();
        // Above the main window, which was made after it and would stack over it.
        box->raise();
        box->activateWindow();
    }
    m_closing = true;
    close();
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

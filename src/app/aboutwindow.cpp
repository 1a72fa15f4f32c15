/*
 * Keeps at most one About window, held in a static guarded pointer. instance() builds and shows
 * the window when the pointer is empty, and returns it. Closing the window empties the pointer and
 * deletes the window, so the next call builds a fresh one.
 */
#include "app/aboutwindow.h"

#include "platform/gui/screenfit.h"
#include "platform/gui/textfit.h"
#include "widgets/pictures.h"

#include <QCloseEvent>
#include <QPointer>

namespace {
QPointer<aboutWindow>& slot()
{
    // A QPointer turns null by itself once the window is deleted, so exists() reports false after
    // that.
    static QPointer<aboutWindow> w;
    return w;
}

QLabel* label(QWidget* parent, const QString& text, QRect bounds, int points, bool bold)
{
    auto* l = new QLabel(text, parent);
    // Plain text, so the label never reads its text as markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setGeometry(bounds);
    QFont f = l->font();
    f.setPointSize(points);
    f.setBold(bold);
    l->setFont(f);
    // On the window's background: the palette's text colour, black on a
    // light desktop and readable under a dark one.
    return l;
}
} // namespace

aboutWindow* aboutWindow::instance()
{
    if (!slot()) {
        slot() = new aboutWindow;
        slot()->show();
    }
    return slot();
}

bool aboutWindow::exists()
{
    return !slot().isNull();
}

aboutWindow::aboutWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Deleted when closed; closeEvent has already emptied the slot by then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Coinwheel"));
    setFixedSize(291, 200);

    StaticText1 = label(this, QStringLiteral("\u00A9 2026 Coinwheel Software"), QRect(65, 142, 161, 20), 10, false);
    Canvas1 = new QLabel(this);
    Canvas1->setGeometry(113, 38, 61, 63);
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setPixmap(Pictures::get(QStringLiteral("CWIcon64")));
    Canvas1->setFocusPolicy(Qt::NoFocus);
    // A picture larger than the designed canvas is shown whole rather than cut at its edge.
    Canvas1->resize(Canvas1->size().expandedTo(Canvas1->pixmap().size()));
    StaticText2 = label(this, QStringLiteral("Coinwheel"), QRect(108, 104, 72, 20), 12, true);
    StaticText3 = label(this, QStringLiteral("v" COINWHEEL_VERSION), QRect(95, 122, 100, 20), 12, false);
    // Runs after every label exists, so the fitting covers all four.
    TextFit::fitAll(this);
    ScreenFit::placeOnFirstShow(this, ScreenFit::Start::MainScreenCentre);
}

void aboutWindow::closeEvent(QCloseEvent* e)
{
    // Emptied only when the slot still holds this window.
    if (slot() == this)
        slot() = nullptr;
    QWidget::closeEvent(e);
}

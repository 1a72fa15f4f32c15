#include "platform/gui/keyfocus.h"

#include "platform/gui/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace KeyFocus {

namespace {
bool takesKeys(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet);
}

class HandBack : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WindowActivate && event->type() != QEvent::Hide)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !takesKeys(w))
            return false;
        if (event->type() == QEvent::WindowActivate) {
            m_had.removeAll(w);
            m_had.removeAll(nullptr);
            m_had.append(w);
        } else if (!m_had.isEmpty() && m_had.constLast() == w) {
            handBackFrom(w);
        }
        return false;
    }

private:
    // `gone` had the keys and has gone: once the hide is done, they go to
    // the window it belongs to, else to the one that had them before.
    void handBackFrom(QWidget* gone)
    {
        m_had.removeLast();
        QPointer<QWidget> owner = ScreenFit::ownerOf(gone);
        QPointer<QWidget> left = gone;
        QTimer::singleShot(0, this, [this, owner, left] {
            QWidget* active = QApplication::activeWindow();
            if (active && active != left && active->isVisible())
                return; // taken meanwhile
            QWidget* to = QApplication::activeModalWidget();
            if (!to || !to->isVisible() || to == left)
                to = owner && owner->isVisible() ? owner.data() : nullptr;
            for (auto it = m_had.crbegin(); !to && it != m_had.crend(); ++it) {
                if (*it && *it != left && (*it)->isVisible())
                    to = *it;
            }
            if (to)
                to->activateWindow();
        });
    }

    QList<QPointer<QWidget>> m_had; // the windows that had the keys, the last one last
};
} // namespace

void handBackOnClose(QObject* application)
{
    application->installEventFilter(new HandBack(application));
}

} // namespace KeyFocus

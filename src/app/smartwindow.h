#pragma once
// Window geometry memory for a window: when the window opens (is first
// shown) it takes the bounds recorded under its title, brought wholly onto
// one of the screens there are now (ScreenFit), or, with nothing recorded,
// opens at its own bounds brought wholly onto the screen and records them;
// when it closes it stores its bounds under its title and rewrites the
// geometry file. Titles match without regard to case; a window with an
// empty title neither looks up nor records anything.
//
// Attach one to a window when it is built:  new smartWindow(this);
// `start` says where the window opens with nothing recorded.
// Open() is emitted after the opening, Close() after the close handling,
// so the bounds are recorded before the window's own closing work.
#include "platform/gui/screenfit.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class smartWindow : public QObject {
    Q_OBJECT
public:
    explicit smartWindow(QWidget* window, ScreenFit::Start start = ScreenFit::Start::Default);

    void getMySpecs();
    void saveMySpecs();

    QWidget* window() const { return m_window; }

Q_SIGNALS:
    void Open();
    void Close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Event_Open();
    void Event_Close();

    QPointer<QWidget> m_window;
    ScreenFit::Start m_start;
    bool m_open = false;
};

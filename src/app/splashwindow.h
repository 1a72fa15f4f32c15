#pragma once
// The splash window: the product's icon, name and tagline at start-up. It
// starts the version check when it opens and, 3000 ms after it was made,
// shows the main window and closes itself. It has no close button and
// takes no input. A message that comes while it is up waits for the main
// window and is shown over it, never over the splash.
#include <QDialog>
#include <QLabel>
#include <QTimer>

class VersionCheckSocket;

class SplashWindow : public QDialog {
    Q_OBJECT
public:
    // The splash window, created when none is open.
    static SplashWindow* instance();
    static bool exists();

    QLabel* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr; // "Coinwheel"
    QLabel* StaticText2 = nullptr; // the maker's notice
    QLabel* StaticText3 = nullptr; // the tagline
    QTimer* Timer1 = nullptr;
    // The version check started at the opening (none before).
    VersionCheckSocket* VersionCheckSocket1() const;

    void Event_Open();
    void Timer1_Action();

    void reject() override; // Escape does not close the splash

    // Shows `text` over the main window once the splash has handed over to
    // it and the main window is on the screen.
    void holdMessage(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    SplashWindow();
    bool m_opened = false;
    bool m_closing = false;
    QStringList m_held;
};

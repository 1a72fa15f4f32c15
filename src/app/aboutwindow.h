#pragma once
// The About window: the program's icon, name and version with the maker's
// notice. A document window with a close box; one at a time.
#include <QLabel>
#include <QWidget>

class aboutWindow : public QWidget {
    Q_OBJECT
public:
    // The open About window, created (and shown) when none is open.
    static aboutWindow* instance();
    static bool exists();

    QLabel* StaticText1 = nullptr; // the maker's notice
    QLabel* Canvas1 = nullptr;     // the icon
    QLabel* StaticText2 = nullptr; // "Coinwheel"
    QLabel* StaticText3 = nullptr; // the version

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    aboutWindow();
};

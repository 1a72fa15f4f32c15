#pragma once
// A pop-up menu: a closed combo box whose choice only the user's click or
// keys change. The mouse wheel resting on it, as when the user scrolls a
// window, neither changes the item chosen nor takes the keyboard focus; it
// goes on to the window below, as a pop-up menu does on the desktop the
// design comes from. Every menu of the program's windows is one of these.
#include <QComboBox>

class PopupMenu : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* e) override;
};

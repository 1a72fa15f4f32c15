#pragma once
// A pop-up menu: a closed combo box whose choice only the user's click or
// keys change. The mouse wheel resting on it, as when the user scrolls a
// window, neither changes the item chosen nor takes the keyboard focus; it
// goes on to the window below, as a pop-up menu does on the desktop the
// design comes from. Every menu of the program's windows is one of these.
//
// A name wider than the closed menu is shown shortened with "…", never cut
// mid-letter; the open list is as wide as its longest name where the screen
// has room for it, and shortens a name the same way where it has not.
#include <QComboBox>

class PopupMenu : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* e) override;
    void initStyleOption(QStyleOptionComboBox* option) const override;
};

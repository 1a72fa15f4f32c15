#pragma once
// The picture push button. The owner gives it one picture, its face; when
// the button opens it derives a darker pressed face and a faded disabled
// face from it. The pressed face shows while the mouse button is held on
// it, and releasing inside raises Action(). Owners switch it with
// enableMe() and disableMe(). A button without a face is an invisible
// click area that still raises Action().
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class AutoButton : public QWidget {
    Q_OBJECT
public:
    explicit AutoButton(QWidget* parent = nullptr);
    // A button showing `face`, sized to the face unless resized later.
    explicit AutoButton(const QPixmap& face, QWidget* parent = nullptr);

    // The face, given before the button opens (a picture from Pictures).
    void setBackdrop(const QPixmap& face);
    // The face on show.
    QPixmap backdrop() const { return m_backdrop; }

    // Design values, set before the button opens.
    int ButtonType = 0; // 1..5: a standard face when no face is given
    bool Toggle = false;
    bool toggleOn = false;

    // An optional caption label switched with the button and shown in bold
    // while the button is pressed.
    QPointer<QLabel> myText;

    QPixmap enabledIcon;
    QPixmap pressedIcon;
    QPixmap disabledIcon;

    // Builds the faces (once). Runs by itself when the button is first
    // shown or first switched; owners may call it earlier.
    void open();
    bool isOpen() const { return m_opened; }

    void enableMe();
    void disableMe();
    // Shows the face that matches the state: normal when enabled, disabled
    // when not; a toggle that is on keeps its face.
    void paintIcon();

    QPixmap makeDisabledIcon(const QPixmap& face);
    QPixmap makePressedIcon(const QPixmap& face);

    bool dragOutside() const { return m_dragOutside; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void opened();   // at the end of the opening, after the faces exist
    void Action();   // released inside after a press
    void MouseDown();
    void MouseUp();

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void show(const QPixmap& face);
    bool showing(const QPixmap& face) const;
    void ensurePressedIcon();
    bool inside(int x, int y) const;

    QPixmap m_backdrop;
    bool m_opened = false;
    bool m_dragOutside = false;
    bool m_pressTaken = false; // a press was taken and its release is due
};

#pragma once
// What a widget's style is asked to draw as a label: a list's headings, a
// closed menu's name. Set on a widget, it records each such text with the
// room the style was given for it, while the widget paints as it always
// does in the application's style.
#include <QList>
#include <QProxyStyle>
#include <QString>

class StyleTexts : public QProxyStyle {
public:
    struct Text {
        QString text;
        int width = 0; // its advance in the font it is drawn in
        int room = 0;  // the width the style was given for it
    };

    // Becomes `widget`'s style.
    explicit StyleTexts(QWidget* widget);

    // What the widget drew since the last call.
    QList<Text> take();

    // Empty when `drawn` is `whole` and fits its room, or is `whole`
    // shortened with "…" at its end to fit; otherwise what is wrong.
    static QString unlikeWholeOrShortened(const Text& drawn, const QString& whole);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

private:
    mutable QList<Text> m_drawn;
};

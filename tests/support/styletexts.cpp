/*
 * Forwards every drawing call to a copy of the application's style while recording each list
 * heading and closed combo box name with its advance and its room; take() hands the records over
 * and unlikeWholeOrShortened() judges one.
 */
#include "styletexts.h"

#include <QApplication>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QWidget>

StyleTexts::StyleTexts(QWidget* widget)
    : QProxyStyle(QApplication::style()->name())
{
    // The widget owns the style, so it is deleted with the widget.
    setParent(widget);
    widget->setStyle(this);
}

QList<StyleTexts::Text> StyleTexts::take()
{
    // Leaves the list empty, so each call gets only what was drawn since the previous one.
    return std::exchange(m_drawn, {});
}

QString StyleTexts::unlikeWholeOrShortened(const Text& drawn, const QString& whole)
{
    static const QString ellipsis(QChar(0x2026));
    QString what;
    if (drawn.width > drawn.room)
        what = QStringLiteral("is %1 wide in %2").arg(drawn.width).arg(drawn.room);
    else if (drawn.text != whole && !(drawn.text.endsWith(ellipsis) && whole.startsWith(drawn.text.chopped(1))))
        what = QStringLiteral("is not the whole text nor shortened with an ellipsis");
    return what.isEmpty() ? QString() : QStringLiteral("\"%1\" for \"%2\" %3").arg(drawn.text, whole, what);
}

void StyleTexts::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    if (element == CE_HeaderLabel) {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        m_drawn.append({header->text, header->fontMetrics.horizontalAdvance(header->text), header->rect.width()});
    } else if (element == CE_ComboBoxLabel) {
        const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // The name is set in the field less a pixel at each side.
        const QRect field = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget);
        m_drawn.append({box->currentText, box->fontMetrics.horizontalAdvance(box->currentText), field.width() - 2});
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

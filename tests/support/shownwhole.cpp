/*
 * Finds text the program's windows show cut short or covered, and controls that run into each
 * other. cutTexts measures, for each visible widget of a kind it knows, the size its text needs
 * against the room its style gives it; overlappingControls compares the rectangles of outermost
 * controls in window coordinates, and also label captions from shownCaptions against them;
 * cellShownWhole paints a list cell twice and compares how wide its ink is. The checks return one
 * readable line per fault, empty when all fits, and look only at widgets of root's own window.
 */
#include "shownwhole.h"

#include "platform/gui/listview.h"
#include "platform/gui/popupmenu.h"

#include <QAbstractItemDelegate>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTextEdit>
#include <QToolButton>

namespace {

QString describe(const QWidget* w, const QString& text, QSize need, QSize room)
{
    // Gives a line such as `QLabel "Total" 120x16 in 100x16`: class name, text, then need and
    // room.
    return QStringLiteral("%1 \"%2\" %3x%4 in %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), text)
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

int widestLine(const QFontMetrics& fm, const QString& text)
{
    // Measures each line split at '\n' and keeps the widest; an empty text gives 0.
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// The room and the need of a label's text; false when it shows no text.
bool labelText(const QLabel* l, QSize& need, QSize& room)
{
    // A label showing a picture draws no text, so it is not measured.
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return false;
    const int m = l->margin();
    // The room is the contents rectangle less the label's margin on every side.
    const QRect r = l->contentsRect().adjusted(m, m, -m, -m);
    const QFontMetrics fm = l->fontMetrics();
    room = r.size();
    if (l->wordWrap()) {
        // Wrapped text may only run out of height, so the width need stays 0; laying it out in the
        // room's width with a very tall box lets it take every line it needs.
        const QRect br = fm.boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap | int(l->alignment()), l->text());
        need = QSize(0, br.height());
    } else {
        // Unwrapped text needs its widest line across and one line height per line down: two lines
        // at 16 px need 32 px.
        need = QSize(widestLine(fm, l->text()), int(l->text().count(QLatin1Char('\n')) + 1) * fm.height());
    }
    return true;
}

// Where a label's text is drawn, in its parent's coordinates: the glyphs
// of a single line, the line boxes of several.
QRect textArea(const QLabel* l)
{
    const int m = l->margin();
    const QRect r = l->contentsRect().adjusted(m, m, -m, -m);
    const QFontMetrics fm = l->fontMetrics();
    const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
    // r comes from contentsRect, so block is in the label's own coordinates until translated by
    // its position.
    const QRect block = fm.boundingRect(r, flags, l->text());
    if (l->wordWrap() || l->text().contains(QLatin1Char('\n')))
        return block.translated(l->pos());
    // A single line is placed in r by the label's alignment; tightBoundingRect is measured from
    // the baseline, so it is shifted down by the line's top plus the ascent.
    const QRect line = QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                                           QSize(fm.horizontalAdvance(l->text()), fm.height()), r);
    return fm.tightBoundingRect(l->text()).translated(line.left(), line.top() + fm.ascent()).translated(l->pos());
}

// A shown control stacked above a label that covers some of its text: a
// control by its whole area, a transparent label by its text.
const QWidget* coverOf(const QLabel* l)
{
    const QRect text = textArea(l);
    const QObjectList& siblings = l->parentWidget()->children();
    // Only siblings after the label are searched, since later children are drawn above earlier
    // ones.
    for (qsizetype i = siblings.indexOf(l) + 1; i < siblings.size(); ++i) {
        const auto* s = qobject_cast<const QWidget*>(siblings[i]);
        if (!s || s->isWindow() || !s->isVisible())
            continue;
        const auto* other = qobject_cast<const QLabel*>(s);
        // A label with no filled background and no picture paints only its glyphs, so only its
        // text area can cover; any other widget covers with its whole geometry.
        const bool textOnly = other && !other->autoFillBackground() && other->pixmap().isNull();
        if ((textOnly ? textArea(other) : s->geometry()).intersects(text))
            return s;
    }
    return nullptr;
}

bool buttonText(const QAbstractButton* b, QSize& need, QSize& room)
{
    if (b->text().isEmpty())
        return false;
    // The need height stays 0 for every button, so only width can count as cut.
    const int text = widestLine(b->fontMetrics(), b->text());
    if (qobject_cast<const QToolButton*>(b)) {
        const auto* t = static_cast<const QToolButton*>(b);
        // An icon-only tool button with an icon draws no text.
        if (t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull())
            return false;
        need = QSize(text, 0);
        // A tool button's text is measured against the button's whole size, with no style
        // sub-element.
        room = QSize(b->width(), b->height());
        return true;
    }
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(b))
        element = QStyle::SE_RadioButtonContents;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QRect r = b->style()->subElementRect(element, &opt, b);
    // A check box or radio button whose contents rectangle is narrower than one average character
    // is not counted.
    if (element != QStyle::SE_PushButtonContents && r.width() < b->fontMetrics().averageCharWidth())
        return false;
    need = QSize(text, 0);
    room = QSize(r.width(), b->height());
    return true;
}

// The room and the need of a date or number field's text, which is its
// value and not free text: shown whole or not at all. The field's line
// edit keeps 2 px on each side of its text.
bool fieldText(const QAbstractSpinBox* s, QSize& need, QSize& room)
{
    const auto* edit = s->findChild<const QLineEdit*>();
    if (!edit || s->text().isEmpty())
        return false;
    // The room is the line edit's contents less its text margins, then 4 px less for the 2 px on
    // each side: 80 px of contents leave 76.
    const QRect r = edit->contentsRect().marginsRemoved(edit->textMargins());
    need = QSize(edit->fontMetrics().horizontalAdvance(s->text()), edit->fontMetrics().height());
    room = QSize(r.width() - 4, r.height());
    return true;
}

// The text a combo box shows (a menu's current choice), which is drawn in
// its edit field with a pixel kept on each side. An editable box scrolls
// its text in a line edit and is not counted.
bool comboText(const QComboBox* c, QSize& need, QSize& room)
{
    if (c->isEditable() || c->currentText().isEmpty())
        return false;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.currentText = c->currentText();
    opt.frame = c->hasFrame();
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    // A pixel is kept on each side of the edit field, so a 100 px field leaves 98.
    room = QSize(field.width() - 2, field.height());
    // The program's menus shorten a choice too wide for the field with "…"
    // where they draw it (tst_editorfonts sees what they draw).
    QString shown = c->currentText();
    // A PopupMenu is measured with its choice elided to the room, as drawn; other combo boxes by
    // their full text.
    if (qobject_cast<const PopupMenu*>(c))
        shown = c->fontMetrics().elidedText(shown, Qt::ElideRight, room.width());
    need = QSize(c->fontMetrics().horizontalAdvance(shown), 0);
    return true;
}

// Each heading of a list shown whole, or shortened with "…" where the
// list's headings are drawn so; one line for each that is cut.
QStringList cutHeadings(const ListView* view)
{
    QStringList cut;
    const QHeaderView* h = view->header();
    if (!h->isVisible())
        return cut;
    const QFontMetrics fm = h->fontMetrics();
    for (int c = 0; c < h->count(); ++c) {
        const QString text = view->heading(c);
        // Hidden sections, sections of no width and empty headings are skipped.
        if (h->isSectionHidden(c) || h->sectionSize(c) <= 0 || text.isEmpty())
            continue;
        QStyleOptionHeader opt;
        opt.initFrom(h);
        // The section's rectangle is in header coordinates; the label rectangle is clipped to the
        // header, so a section scrolled partly out counts only its visible part.
        opt.rect = QRect(h->sectionViewportPosition(c), 0, h->sectionSize(c), h->height());
        opt.section = c;
        opt.text = text;
        opt.textAlignment = h->defaultAlignment();
        const QRect label = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h) & h->rect();
        // The program's lists shorten a heading too wide for its column
        // with "…" where they paint it (tst_ledgerwindow sees what they
        // paint). Blanks at the end take room but show nothing.
        QString drawn = fm.elidedText(text, Qt::ElideRight, label.width());
        // Trailing whitespace is stripped before measuring, since it takes room but draws nothing.
        drawn.remove(QRegularExpression(QStringLiteral("\\s+$")));
        // A heading counts as cut only when even its elided form is wider than the label, as when
        // the column is too narrow for "…".
        if (fm.horizontalAdvance(drawn) > label.width())
            cut.append(QStringLiteral("heading \"%1\" %2 px in %3").arg(text).arg(fm.horizontalAdvance(drawn)).arg(label.width()));
    }
    return cut;
}

QImage paintCell(const ListView* view, const QModelIndex& index, int width, int height)
{
    // A white background lets inkWidth find the delegate's dark glyphs, as pixels darker than
    // mid-gray.
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QStyleOptionViewItem opt;
    opt.initFrom(view->viewport());
    opt.font = view->font();
    opt.fontMetrics = QFontMetrics(opt.font);
    // Selection, focus and hover are cleared so the cell paints as plain text on white rather than
    // with a highlight.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    opt.rect = QRect(0, 0, width, height);
    QPainter p(&img);
    view->itemDelegate()->paint(&p, opt, index);
    return img;
}

} // namespace

QStringList cutTexts(const QWidget* root)
{
    QStringList cut;
    const QWidget* window = root->window();
    // findChildren searches all descendants; widgets of other windows parented here are skipped by
    // the window check.
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        QSize need, room;
        bool shows = false;
        if (const auto* l = qobject_cast<const QLabel*>(w))
            shows = labelText(l, need, room);
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            shows = buttonText(b, need, room);
        else if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w))
            shows = fieldText(s, need, room);
        else if (const auto* c = qobject_cast<const QComboBox*>(w))
            shows = comboText(c, need, room);
        else if (const auto* v = qobject_cast<const ListView*>(w)) {
            // A list reports its cut headings itself; shows stays false, so it is not measured
            // further.
            for (const QString& line : cutHeadings(v))
                cut.append(QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), line));
        }
        if (!shows)
            continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        const auto* field = qobject_cast<const QAbstractSpinBox*>(w);
        const auto* combo = qobject_cast<const QComboBox*>(w);
        const QString text = label ? label->text()
                             : field ? field->text()
                             : combo ? combo->currentText()
                                     : static_cast<const QAbstractButton*>(w)->text();
        // A text too wide or too tall counts as cut; only a label whose text fits is then checked
        // for a later sibling covering it.
        if (need.width() > room.width() || need.height() > room.height())
            cut.append(describe(w, text, need, room));
        else if (const QWidget* cover = label ? coverOf(label) : nullptr)
            cut.append(describe(w, text, need, room) + QStringLiteral(" under ")
                       + QString::fromLatin1(cover->metaObject()->className()));
    }
    return cut;
}

namespace {
// A control a user clicks or types in; what lies inside one (a field's
// line edit, a list's scroll bars, a calendar's buttons) is part of it.
bool isControl(const QWidget* w)
{
    // Scroll bars are sliders but never count as controls, even standing alone.
    if (qobject_cast<const QScrollBar*>(w))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSlider*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QCalendarWidget*>(w);
}

QString named(const QWidget* w, const QRect& at)
{
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (const auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (const auto* c = qobject_cast<const QComboBox*>(w))
        text = c->currentText();
    else if (const auto* e = qobject_cast<const QLineEdit*>(w))
        text = e->text();
    return QStringLiteral("%1 \"%2\" %3,%4 %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), text)
        .arg(at.x())
        .arg(at.y())
        .arg(at.width())
        .arg(at.height());
}
} // namespace

QStringList overlappingControls(const QWidget* root)
{
    const QWidget* window = root->window();
    QList<std::pair<const QWidget*, QRect>> controls;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !isControl(w))
            continue;
        bool inside = false;
        // Walks up to the window; a control with a control among its ancestors is skipped, so a
        // spin box's line edit is not compared with its own spin box.
        for (const QWidget* p = w->parentWidget(); p && p != window && !inside; p = p->parentWidget())
            inside = isControl(p);
        if (!inside)
            controls.append({w, QRect(w->mapTo(window, QPoint(0, 0)), w->size())});
    }
    QStringList overlaps;
    // Each pair is compared once: n controls give n(n−1)/2 checks.
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (controls[i].second.intersects(controls[j].second))
                overlaps.append(named(controls[i].first, controls[i].second) + QStringLiteral(" overlaps ")
                                + named(controls[j].first, controls[j].second));
    // Only label captions are compared here; labels are never controls by isControl, so they are
    // not among the pairs above, while check box and radio captions belong to controls already
    // compared.
    for (const ShownCaption& caption : shownCaptions(root)) {
        if (!qobject_cast<const QLabel*>(caption.control))
            continue;
        for (const auto& [control, at] : std::as_const(controls))
            if (at.intersects(caption.area))
                overlaps.append(named(caption.control, caption.area) + QStringLiteral(" meets ") + named(control, at));
    }
    return overlaps;
}

QList<ShownCaption> shownCaptions(const QWidget* root)
{
    QList<ShownCaption> shown;
    const QWidget* window = root->window();
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty() || !l->pixmap().isNull())
                continue;
            const QRect text = textArea(l);
            // textArea is in the parent's coordinates, so it is mapped to the window from the
            // parent.
            shown.append({w, l->text(), QRect(l->parentWidget()->mapTo(window, text.topLeft()), text.size())});
            continue;
        }
        const auto* b = qobject_cast<const QAbstractButton*>(w);
        const bool check = qobject_cast<const QCheckBox*>(w);
        // Of buttons, only check boxes and radio buttons with text give captions.
        if (!b || b->text().isEmpty() || (!check && !qobject_cast<const QRadioButton*>(w)))
            continue;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect contents = b->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
        // The same rule as buttonText: contents narrower than one average character give no
        // caption.
        if (contents.width() < b->fontMetrics().averageCharWidth())
            continue;
        const QRect indicator = b->style()->subElementRect(
            check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, b);
        QRect text = contents;
        // The text's width is capped at what the text needs, so a wide box's caption is only its
        // indicator and text, clipped to the button.
        text.setWidth(std::min(contents.width(), b->fontMetrics().horizontalAdvance(b->text())));
        const QRect area = (indicator | text) & b->rect();
        shown.append({w, b->text(), QRect(b->mapTo(window, area.topLeft()), area.size())});
    }
    return shown;
}

int inkWidth(const QImage& img)
{
    // lo starts past the right edge and hi before the left, so an image with no dark pixel gives
    // 0; dark pixels at x 3 and 10 give 8.
    int lo = img.width(), hi = -1;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (qGray(img.pixel(x, y)) < 128) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
    }
    return hi < lo ? 0 : hi - lo + 1;
}

bool cellShownWhole(const ListView* view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    const int height = view->visualRect(index).height();
    // At 2000 px the cell shows its full text; the same ink width at the column's own width means
    // nothing was elided or cut. A cell with no ink counts as not whole.
    const int whole = inkWidth(paintCell(view, index, 2000, height));
    return whole > 0 && inkWidth(paintCell(view, index, view->columnWidth(column), height)) == whole;
}

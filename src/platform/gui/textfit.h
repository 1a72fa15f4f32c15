#pragma once
// Captions shown whole whatever the desktop font. Windows place their
// controls at designed pixel bounds; where a larger desktop font would clip
// the text of a label, push button, checkbox or radio button, the control
// grows into the free space beside it: away from the side its text is
// aligned to first, then the other way, never over another control nor
// past its container; an end of it that a control stacked above covers is
// given up first. It keeps a small margin from its container's edges and
// from a caption, so that no text runs into an edge or another text.
// A text that still does not fit is set smaller; captions that belong
// together (the choices of one question, one row of headings) are then
// all set at the one size.
// Controls placed by a layout are left to that layout.
#include <QList>

class QWidget;

namespace TextFit {

// Fits one control to its text as it stands now.
void fit(QWidget* control);

// Whether a control stands where fitting its text last put it: a layout
// that placed it may place it anew and fit it again.
bool standsAsFitted(const QWidget* control);

// Fits every label and button inside `window`, in creation order.
void fitAll(QWidget* window);

// Keeps `controls` at one text size from now on: the smallest that any of
// them has been given to show its text whole.
void shareOneSize(const QList<QWidget*>& controls);

// The smallest distance a control grows to from its container's edges.
constexpr int kEdgeMargin = 6;
// The smallest distance a caption grows to from a neighbour, or a control
// to a caption's box.
constexpr int kCaptionGap = 6;

} // namespace TextFit

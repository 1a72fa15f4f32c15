#pragma once
// Captions shown whole whatever the desktop font. Windows place their
// controls at designed pixel bounds; where a larger desktop font would clip
// the text of a label, push button, checkbox or radio button, the control
// grows into the free space beside it: away from the side its text is
// aligned to first, then the other way, never over another control nor
// past its container; an end of it that a control stacked above covers is
// given up first. A text that still does not fit is set smaller.
// Controls placed by a layout are left to that layout.
class QWidget;

namespace TextFit {

// Fits one control to its text as it stands now.
void fit(QWidget* control);

// Fits every label and button inside `window`, in creation order.
void fitAll(QWidget* window);

} // namespace TextFit

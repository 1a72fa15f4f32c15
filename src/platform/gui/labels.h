#pragma once
// Labels only show text. Where a label overlaps a control (the designs put
// some over the edge of a field or a button), a click on it goes to the
// control beneath, so every control answers on the whole of its area.
class QWidget;

namespace Labels {
// Lets clicks pass through every label in `window` whose text cannot be
// selected or edited with the mouse.
void letClicksThrough(QWidget* window);
} // namespace Labels

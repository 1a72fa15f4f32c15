#pragma once
// The page setup kept in Globals::ps as short text: the paper size in
// points, the orientation and the margins in points, for example
// "612x792;Portrait;18,18,18,18". Text that cannot be read leaves the
// defaults (the default printer's page layout) in place.
#include <QPageLayout>
#include <QString>

class QPrinter;

namespace PageSetupText {

QString write(const QPageLayout& layout);

// Applies the text to `layout`; false (and `layout` unchanged) when the
// text cannot be read as a whole.
bool read(const QString& text, QPageLayout& layout);

// The platform's default page layout with the text applied when it reads.
QPageLayout layoutFor(const QString& text);

// Gives a printer the page layout of the text (the defaults when empty or
// unreadable).
void applyTo(QPrinter& printer, const QString& text);

} // namespace PageSetupText

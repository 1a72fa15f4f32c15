#pragma once
// The accounts and transactions report: the two ledger lists as printed
// lines, drawn on a page surface. It reads the lists as they stand (their
// order, their texts, the trailing display spaces) and changes nothing.
#include <QString>

class ListModel;
class PageSurface;

namespace AccountsReport {

// `request` chooses the parts, without regard to case: "accounts",
// "transactions" or "all"; anything else draws nothing. `title` begins
// both part titles (the main window's title).
void draw(PageSurface& surface, const ListModel& accounts, const ListModel& trans, const QString& request,
          const QString& title);

// Lines a page holds below the headings. Never more than fit above the
// bottom of the printable area.
int linesPerPage(double pageHeight, int textHeight);

} // namespace AccountsReport

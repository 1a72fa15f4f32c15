#pragma once
// The ledger summary report, window-free: the base account, then every
// account with its opening amount, its transactions in the chosen view and
// its balance, and the totals of the listed withdrawals and deposits.
#include "platform/listmodel.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace LedgerSummary {

// Cells of a report row: seven shown, the eighth (the account type on
// closing rows) never shown nor printed.
enum Cell { Date = 0, Name = 1, Description = 2, Opening = 3, Withdrawal = 4, Deposit = 5, Balance = 6, Type = 7 };
inline constexpr int kColumns = 7; // displayed columns
inline constexpr int kCells = 8;
QStringList headings();
inline const QString kWidths = QStringLiteral("12%,14%,19%,14%,14%,14%,14%");

struct Report {
    // Empty when nothing was found. In the list's own row form, kCells
    // texts each, so a window takes them over as they are.
    std::vector<ListModel::Row> rows;
    std::vector<unsigned> bold; // per row, bit c set: cell c is bold
    bool found = false;
    QString cell(size_t row, int c) const;
    bool isBold(size_t row, int c) const { return row < bold.size() && (bold[row] & (1u << c)); }
};

// Which transactions a view admits.
struct View {
    // 0: all transactions; 1-12: that month of every year, read from the
    // number before the first "/" of the date text.
    int month = 0;
    // When set, the year view: dates that read as a date whose year, in
    // decimal digits, is exactly this text. Dates that do not read are
    // left out.
    bool byYear = false;
    QString year;
};

// The month number a date text names: the leading number of the text
// before its first "/" (of the whole text without one), 0 when none.
int monthOf(QStringView dateText);

// Builds the report from the accounts and transactions lists as they
// stand; reads them only. One pass over the transactions.
Report build(const ListModel& accounts, const ListModel& trans, const View& view);

// The year arrows: the leading number of the field's text as a 32-bit
// number (saturated at the ends), stepped by `delta` (also saturated).
qint32 stepYear(QStringView fieldText, int delta);

} // namespace LedgerSummary

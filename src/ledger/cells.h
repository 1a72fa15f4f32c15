#pragma once
// Cell layouts of the two ledger lists.
#include <QStringList>

namespace Acc {
enum Cell { Number = 0, Name = 1, Type = 2, Opening = 3, Total = 4, Balance = 5, Notes = 6 };
inline constexpr int kColumns = 7;
inline const QString kWidths = QStringLiteral("0%,27%,20%,18%,18%,18%");
QStringList headings();
} // namespace Acc

namespace Trans {
enum Cell {
    Number = 0, Account = 1, Date = 2, Description = 3, Invoice = 4, Amount = 5, Adjustment = 6,
    Total = 7, DateKey = 8, Memo = 9, Reconciled = 10, Repeat = 11
};
inline constexpr int kColumns = 12;
inline const QString kWidths = QStringLiteral("0%,19%,15%,38%,14%,0%,0%,15%");
QStringList headings();
} // namespace Trans

// Per-account list: cells 0-7 as in the transactions list, cell 8 the row's
// index in the transactions list.
namespace IndAcc {
inline constexpr int kColumns = 9;
inline constexpr int kTransIndex = 8;
} // namespace IndAcc

#include "ledger/ledgersummary.h"

#include "ledger/cells.h"
#include "platform/amounts.h"
#include "platform/dates.h"
#include "platform/listmodel.h"
#include "platform/textcase.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

namespace LedgerSummary {

QStringList headings()
{
    return {QStringLiteral("Date"),    QStringLiteral("Acc. Name"),  QStringLiteral("Description"),
            QStringLiteral("Opening"), QStringLiteral("Withdrawal"), QStringLiteral("Deposit"),
            QStringLiteral("Balance")};
}

int monthOf(QStringView dateText)
{
    const qsizetype slash = dateText.indexOf(QLatin1Char('/'));
    const QStringView part = slash < 0 ? dateText : dateText.left(slash);
    const double m = Amounts::leadingNumber(part);
    if (!(m >= 1 && m <= 12) || m != std::floor(m))
        return 0;
    return int(m);
}

namespace {
Row emptyRow()
{
    Row r;
    r.cells.resize(kCells);
    return r;
}

bool admits(const ListModel& trans, int j, const View& view)
{
    const QStringView date = trans.cellView(j, Trans::Date);
    if (view.byYear) {
        const auto d = Dates::parse(date);
        return d && QString::number(d->year()) == view.year;
    }
    return view.month == 0 || monthOf(date) == view.month;
}
} // namespace

Report build(const ListModel& accounts, const ListModel& trans, const View& view)
{
    Report report;

    // Transactions by account name, in list order: one pass, whatever the
    // number of accounts.
    QHash<QString, std::vector<int>> byAccount;
    for (int j = 0; j < trans.rowCount(); ++j)
        byAccount[ci::key(trans.cellView(j, Trans::Account))].push_back(j);

    Row base = emptyRow();
    base.cells[Date] = accounts.cell(0, Acc::Number);
    base.cells[Name] = accounts.cell(0, Acc::Name);
    base.cells[Opening] = accounts.cell(0, Acc::Opening);
    base.cells[Balance] = accounts.cell(0, Acc::Balance);
    base.bold = (1u << Date) | (1u << Name);
    report.rows.push_back(base);

    Row spacer = emptyRow();
    spacer.cells[Date] = QStringLiteral(" ");
    report.rows.push_back(spacer);

    double withdrawals = 0, deposits = 0;
    for (int i = 1; i < accounts.rowCount(); ++i) {
        Row heading = emptyRow();
        heading.cells[Date] = QStringLiteral("   ");
        heading.cells[Name] = accounts.cell(i, Acc::Name);
        heading.cells[Opening] = accounts.cell(i, Acc::Opening);
        heading.bold = 1u << Name;
        report.rows.push_back(heading);

        const auto it = byAccount.constFind(ci::key(accounts.cellView(i, Acc::Name)));
        if (it != byAccount.cend()) {
            for (int j : *it) {
                if (!admits(trans, j, view))
                    continue;
                report.found = true;
                Row row = emptyRow();
                row.cells[Date] = trans.cell(j, Trans::Date);
                row.cells[Name] = trans.cell(j, Trans::Invoice);
                row.cells[Description] = trans.cell(j, Trans::Description);
                const double total = Amounts::leadingNumber(trans.cellView(j, Trans::Total));
                if (total < 0) {
                    row.cells[Withdrawal] = trans.cell(j, Trans::Total);
                    withdrawals += total;
                } else {
                    row.cells[Deposit] = trans.cell(j, Trans::Total);
                    deposits += total;
                }
                report.rows.push_back(row);
            }
        }

        Row closing = emptyRow();
        closing.cells[Date] = QStringLiteral(" ");
        closing.cells[Balance] = accounts.cell(i, Acc::Balance);
        closing.cells[Type] = accounts.cell(i, Acc::Type);
        closing.bold = 1u << Balance;
        report.rows.push_back(closing);
    }

    if (!report.found) {
        report.rows.clear();
        return report;
    }
    report.rows[0].cells[Withdrawal] = Amounts::formatShort(withdrawals);
    report.rows[0].cells[Deposit] = Amounts::formatShort(deposits);
    return report;
}

qint32 stepYear(QStringView fieldText, int delta)
{
    constexpr double lo = std::numeric_limits<qint32>::min();
    constexpr double hi = std::numeric_limits<qint32>::max();
    double year = std::trunc(Amounts::leadingNumber(fieldText));
    if (std::isnan(year))
        year = 0;
    year = std::clamp(year, lo, hi);
    return qint32(std::clamp(year + delta, lo, hi));
}

} // namespace LedgerSummary

// coinwheel_bench balances DATA_FOLDER LEDGER_NAME
//
// Opens the named ledger from a data folder the way the program does (both
// row files, reconciled marks from cell 10), runs the balance computation
// in Regular mode and then in Reconcile mode, saving after each as the
// program does, and prints one line per account and mode:
//   mode TAB account name TAB transaction total TAB balance
// with the amounts as written to the accounts file. Nothing else goes to
// standard output; problems go to standard error with a non-zero exit.
#include "ledger/balances.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <string>

namespace {

void printErr(const QString& text)
{
    const QByteArray b = text.toLocal8Bit();
    std::fprintf(stderr, "coinwheel_bench: %s\n", b.constData());
}

void usage()
{
    std::fputs("usage: coinwheel_bench balances DATA_FOLDER LEDGER_NAME\n", stderr);
}

// Appends the accounts' lines of one mode. The balance cell carries the
// display space the computation appends after saving; the file does not.
void appendLines(std::string& out, const char* mode, const ListModel& accounts)
{
    for (int r = 0; r < accounts.rowCount(); ++r) {
        QStringView balance = accounts.cellView(r, Acc::Balance);
        if (balance.endsWith(QLatin1Char(' ')))
            balance.chop(1);
        out += mode;
        out += '\t';
        out += accounts.cellView(r, Acc::Name).toUtf8().toStdString();
        out += '\t';
        out += accounts.cellView(r, Acc::Total).toUtf8().toStdString();
        out += '\t';
        out += balance.toUtf8().toStdString();
        out += '\n';
    }
}

int balances(const QString& folder, const QString& name)
{
    const QFileInfo dir(folder);
    if (!dir.isDir()) {
        printErr(QStringLiteral("no such folder: ") + folder);
        return 1;
    }
    const QString ledger = LedgerFiles::withPrefix(name);
    ListboxManager::ProgramDataFolder = dir.absoluteFilePath();
    const QString accountPath = ListboxManager::ProgramDataFolder + QLatin1Char('/') + LedgerFiles::accountFile(ledger);
    if (name.contains(QLatin1Char('/')) || !QFileInfo(accountPath).isFile()) {
        printErr(QStringLiteral("no ledger named \"%1\" in %2").arg(name, folder));
        return 1;
    }
    bool saveFailed = false;
    TextFile::setFailureHandler([&](const TextFile::Failure& failure) {
        saveFailed = true;
        printErr(QStringLiteral("could not save ") + failure.path + QStringLiteral(": ") + failure.reason);
    });

    // Opening: empty lists, the accounts file before the transactions file,
    // then the reconciled marks.
    ListModel accounts(Acc::kColumns);
    ListModel trans(Trans::kColumns);
    accounts.setCheckboxColumn(-1);
    trans.setCheckboxColumn(Trans::Account);
    ListboxManager::loadListBox(accounts, LedgerFiles::accountFile(ledger));
    ListboxManager::loadListBox(trans, LedgerFiles::transFile(ledger));
    Balances::doCheckboxes(trans);

    std::string out;
    Balances::Totals totals;
    Balances::calcAndSave(accounts, trans, false, ledger, totals);
    appendLines(out, "Regular", accounts);
    Balances::calcAndSave(accounts, trans, true, ledger, totals);
    appendLines(out, "Reconcile", accounts);
    if (saveFailed)
        return 1;
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("balances"))
        return balances(args[2], args[3]);
    usage();
    return 2;
}

// coinwheel_genledger DATA_FOLDER LEDGER_NAME TRANSACTIONS [SEED]
// Writes a generated ledger into a data folder (the "Books" folder) and
// lists it in BookList beside it.
#include "ledgergen.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    bool okN = false, okSeed = true;
    const qint64 n = args.size() >= 4 ? args[3].toLongLong(&okN) : 0;
    const quint32 seed = args.size() >= 5 ? args[4].toUInt(&okSeed) : 1;
    if (args.size() < 4 || args.size() > 5 || !okN || n < 0 || !okSeed || args[2].isEmpty()) {
        err << "usage: coinwheel_genledger DATA_FOLDER LEDGER_NAME TRANSACTIONS [SEED]\n";
        return 2;
    }
    if (!QDir().mkpath(args[1])) {
        err << "cannot create the folder " << args[1] << "\n";
        return 1;
    }
    LedgerGen::Options o;
    o.transactions = n;
    o.seed = seed;
    if (!LedgerGen::write(QDir(args[1]).absolutePath(), args[2], o)) {
        err << "could not write the ledger into " << args[1] << "\n";
        return 1;
    }
    return 0;
}

// BookList: every name read carries the two-space prefix and no line end,
// and reading what would be written gives the same names back, with every
// byte of a name kept.
#include "fuzzcheck.h"

#include "ledger/ledgerfiles.h"
#include "store/textfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = TextFile::decode(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList names = LedgerFiles::parseBookList(text);
    QString written;
    for (const QString& n : names) {
        FUZZ_CHECK(n.startsWith(QLatin1String("  ")));
        FUZZ_CHECK(!n.contains(QLatin1Char('\n')) && !n.contains(QLatin1Char('\r')));
        written += n + QLatin1Char('\n');
        // Whatever the name, checking it as a new ledger name never crashes.
        (void)LedgerFiles::ledgerNameProblem(n, names, n);
    }
    FUZZ_CHECK(LedgerFiles::parseBookList(TextFile::decode(TextFile::encode(written))) == names);
    return 0;
}

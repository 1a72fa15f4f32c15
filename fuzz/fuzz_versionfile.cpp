// The version file from the network: any bytes read as two lines without
// line ends, and comparing versions is a consistent order (so no answer of
// the server can make an older version look newer, or both newer).
#include "fuzzcheck.h"

#include "store/versionfile.h"

#include <QList>

#include <cstddef>
#include <cstdint>

namespace {
int sign(int v) { return (v > 0) - (v < 0); }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const VersionFile::Contents c = VersionFile::parse(bytes);
    for (const QString* line : {&c.appName, &c.version})
        FUZZ_CHECK(!line->contains(QLatin1Char('\n')) && !line->contains(QLatin1Char('\r')));

    // A third version from what follows the second line.
    const QList<QByteArray> lines = bytes.split('\n');
    const QString third = lines.size() > 2 ? QString::fromUtf8(lines[2]) : QStringLiteral("2.1.8");
    const QString v[3] = {c.appName, c.version, third};
    for (const QString& a : v) {
        FUZZ_CHECK(VersionFile::compare(a, a) == 0);
        for (const QString& b : v) {
            FUZZ_CHECK(sign(VersionFile::compare(a, b)) == -sign(VersionFile::compare(b, a)));
            for (const QString& d : v) {
                if (VersionFile::compare(a, b) < 0 && VersionFile::compare(b, d) < 0)
                    FUZZ_CHECK(VersionFile::compare(a, d) < 0);
            }
        }
    }
    if (VersionFile::isNewer(c.version, u"2.1.8"))
        FUZZ_CHECK(VersionFile::isVersion(c.version) && !VersionFile::isNewer(u"2.1.8", c.version));
    return 0;
}

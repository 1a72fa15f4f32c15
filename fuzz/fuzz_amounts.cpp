// Amount text both ways: reading never gives a non-finite value, the quick
// paths agree with the careful ones, and every amount written reads back
// within half a cent.
#include "fuzzcheck.h"

#include "platform/amounts.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* masks[] = {Amounts::kLongNeg, Amounts::kLong, Amounts::kShortNeg, Amounts::kShort};
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));

    const double v = Amounts::leadingNumber(text);
    FUZZ_CHECK(std::isfinite(v));
    if (Amounts::isPlainNumber(text))
        FUZZ_CHECK(Amounts::leadingNumber(text.trimmed()) == v);
    const qsizetype prefix = Amounts::standardPrefix(text);
    if (prefix >= 0) {
        for (const char* m : masks)
            FUZZ_CHECK(Amounts::format(v, m) == text.left(prefix));
    }

    // The first eight bytes as a double, formatted with every amount mask.
    if (size >= 8) {
        double d;
        std::memcpy(&d, data, 8);
        for (const char* m : masks) {
            const QString out = Amounts::format(d, m);
            FUZZ_CHECK(Amounts::standardPrefix(out) == out.size() || std::fabs(d) >= 1e12 || !std::isfinite(d));
            if (std::isfinite(d) && std::fabs(d) < 1e12)
                FUZZ_CHECK(std::fabs(Amounts::leadingNumber(out) - d) <= 0.005000001 + std::fabs(d) * 1e-15);
        }
    }

    // Any mask at all (the charts write labels with their own) gives some
    // text without crashing.
    if (size > 8) {
        const QByteArray mask(reinterpret_cast<const char*>(data + 8), qsizetype(std::min<std::size_t>(size - 8, 64)));
        (void)Amounts::format(v, QLatin1StringView(mask));
    }
    return 0;
}

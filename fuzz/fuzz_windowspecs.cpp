// The window-geometry file: any bytes read without a crash, and the
// records read are written and read back unchanged.
#include "fuzzcheck.h"

#include "store/windowspecs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<windowSpecsClass> specs = smartWindowsGlobals::parse(bytes);
    QList<windowSpecsClass> kept;
    for (const windowSpecsClass& s : specs) {
        if (!s.theName.isEmpty())
            kept.append(s);
    }
    const QList<windowSpecsClass> back = smartWindowsGlobals::parse(smartWindowsGlobals::serialize(specs));
    FUZZ_CHECK(back.size() == kept.size());
    for (qsizetype i = 0; i < back.size(); ++i) {
        FUZZ_CHECK(back[i].theName == kept[i].theName);
        FUZZ_CHECK(back[i].theLeft == kept[i].theLeft && back[i].theTop == kept[i].theTop);
        FUZZ_CHECK(back[i].theWidth == kept[i].theWidth && back[i].theHeight == kept[i].theHeight);
    }
    return 0;
}

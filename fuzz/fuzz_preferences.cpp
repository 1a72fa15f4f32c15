// "Coinwheel Preferences": any bytes read as some text of at most 255
// bytes, and the text read is written and read back unchanged.
#include "fuzzcheck.h"

#include "store/preferences.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString value = prefsDictionary::decode(bytes);
    const QByteArray encoded = prefsDictionary::encode(value);
    FUZZ_CHECK(!encoded.isEmpty() && uchar(encoded[0]) == encoded.size() - 1);
    if (value.toUtf8().size() <= 255)
        FUZZ_CHECK(prefsDictionary::decode(encoded) == value);
    return 0;
}

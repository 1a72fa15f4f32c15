// Date text: whatever parses is a real day that the program writes and
// reads back as the same day, with a date key that sorts as text.
#include "fuzzcheck.h"

#include "platform/dates.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto d = Dates::parse(text);
    if (!d)
        return 0;
    FUZZ_CHECK(d->isValid());
    FUZZ_CHECK(Dates::parse(Dates::shortDate(*d)) == d);
    const QString key = Dates::dateKey(*d);
    if (d->year() >= 1904 && d->year() < 2200) {
        FUZZ_CHECK(key.size() == 10);
        FUZZ_CHECK(Dates::dateKey(d->addDays(1)) > key);
    }
    FUZZ_CHECK(Dates::addMonths(*d, 1).isValid() && Dates::addYears(*d, 1).isValid());
    return 0;
}

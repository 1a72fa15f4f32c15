// The text import: any file, any mapping. Rows that could break a ledger
// file or counts that do not add up stop the run.
#include "ledger/textimport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return TextImport::fuzzOne(data, size);
}

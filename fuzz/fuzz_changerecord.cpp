// The record of an action left under way, as the start reads it: any bytes
// read either as a record whose every step names a file in the two folders
// (or, of the first form, says which path lies outside), or as none; and a
// record read is written back, in the form the program writes now, as the
// same steps.
#include "fuzzcheck.h"

#include "store/changerecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TextFile::Record::Places at(QStringLiteral("/home/user/.local/share/Application Support/Coinwheel/Books"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TextFile::Record::Action action;
    QString why;
    if (!TextFile::Record::parse(bytes, at, action, why)) {
        FUZZ_CHECK(!why.isEmpty());
        return 0;
    }
    FUZZ_CHECK(!action.steps.empty());
    if (!action.outside.isEmpty())
        return 0; // a first-form path outside the folders: never carried out
    for (const auto& s : action.steps) {
        FUZZ_CHECK(!at.relative(s.path).isEmpty());
        if (s.kind == TextFile::Record::Step::Rename)
            FUZZ_CHECK(!at.relative(s.to).isEmpty());
    }
    TextFile::Record::Action again;
    FUZZ_CHECK(TextFile::Record::parse(TextFile::Record::text(action.about, action.steps, at), at, again, why));
    FUZZ_CHECK(again.steps == action.steps && again.about == action.about && again.outside.isEmpty());
    return 0;
}

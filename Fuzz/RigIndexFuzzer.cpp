// The rig library's index, found in the player's folder: any bytes either read as records that
// write back to the same text, or are refused with nothing read; no record names a file outside
// the folder.

#include "FuzzInput.h"
#include "Rigs/RigFileNames.h"
#include "Rigs/RigIndex.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Lowrig::RigRecord> records;
    const Tolvane::Result result = Lowrig::readRigIndex(text, records);
    if (!result.ok)
    {
        FUZZ_CHECK(records.empty());
        return 0;
    }
    for (const Lowrig::RigRecord& record : records)
        FUZZ_CHECK(Lowrig::isRigFileName(record.fileName) && !record.name.empty());
    std::vector<Lowrig::RigRecord> again;
    FUZZ_CHECK(Lowrig::readRigIndex(Lowrig::writeRigIndex(records), again).ok);
    FUZZ_CHECK(Lowrig::writeRigIndex(again) == Lowrig::writeRigIndex(records));
    return 0;
}

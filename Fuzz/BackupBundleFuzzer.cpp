// The backup bundle reader over any bytes. A bundle that reads names only the device's cabinet
// slots, and holds no more than its deflated bytes can expand to.

#include "Bundles/BackupArchive.h"
#include "FuzzInput.h"

using namespace Tolvane::TolvaneData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LowrigArchive archive;
    if (!Lowrig::readBackupBundle(data, size, archive).ok)
        return 0;
    for (const ArchiveCabinet& item : archive.cabinets)
        FUZZ_CHECK(item.slot >= 0 && item.slot < static_cast<int32_t>(cabinetSlotCount));
    if (archive.firmwareImage != nullptr)
        FUZZ_CHECK(archive.firmwareImage->size() <= size * 1032);
    return 0;
}

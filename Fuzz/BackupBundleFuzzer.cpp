// The backup bundle reader over any bytes. A bundle that reads names only the device's cabinet
// slots, and writes back to a bundle that reads the same.

#include "Bundles/BackupArchive.h"
#include "FuzzInput.h"

#include <cstring>
#include <unistd.h>

using namespace Tolvane::TolvaneData;

namespace
{
bool sameCabinets(const LowrigArchive& a, const LowrigArchive& b)
{
    if (a.cabinets.size() != b.cabinets.size())
        return false;
    for (size_t i = 0; i < a.cabinets.size(); ++i)
    {
        const ArchiveCabinet& x = a.cabinets[i];
        const ArchiveCabinet& y = b.cabinets[i];
        if (x.slot != y.slot || x.cabinet.name != y.cabinet.name ||
            std::memcmp(x.cabinet.samples.data(), y.cabinet.samples.data(), sizeof(x.cabinet.samples)) != 0)
            return false;
    }
    return true;
}

template <typename T>
bool samePart(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b)
{
    return (a == nullptr) == (b == nullptr) && (a == nullptr || *a == *b);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LowrigArchive archive;
    if (!Lowrig::readBackupBundle(data, size, archive).ok)
        return 0;
    for (const ArchiveCabinet& item : archive.cabinets)
        FUZZ_CHECK(item.slot >= 0 && item.slot < static_cast<int32_t>(cabinetSlotCount));
    // A bundle of nothing is no bundle, and a globals map too large to write is not written.
    const bool empty = archive.versionInfo == nullptr && archive.firmwareImage == nullptr &&
                       archive.cabinets.empty() && archive.globals == nullptr;
    if (empty || (archive.globals != nullptr && archive.globals->size() > globalsEntryCount))
        return 0;

    static const juce::File target = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                         .getChildFile("lowrig-fuzz-" + juce::String(getpid()) + ".bbu");
    FUZZ_CHECK(Lowrig::writeBackupBundle(archive, target).ok);
    LowrigArchive again;
    FUZZ_CHECK(Lowrig::readBackupBundle(target, again).ok);
    target.deleteFile();
    FUZZ_CHECK(sameCabinets(archive, again));
    FUZZ_CHECK(samePart(archive.versionInfo, again.versionInfo));
    FUZZ_CHECK(samePart(archive.firmwareImage, again.firmwareImage));
    FUZZ_CHECK(samePart(archive.globals, again.globals));
    return 0;
}

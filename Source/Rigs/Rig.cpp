/*
 * Turns the contents of a backup bundle into a rig and back, and compares rigs by what the device
 * would keep. Reading gathers and checks everything in a local rig and hands it over as the last
 * step, so a failure at any point leaves the caller's rig as it was. Writing gives one cabinet per
 * slot, in the form that reading expects.
 */
#include "Rigs/Rig.h"

#include <cstring>

namespace Lowrig
{

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

bool sameStoredSamples(const Cabinet& a, const Cabinet& b)
{
    // memcmp counts bytes, so cabinetBlockSize is a length in bytes here, not a number of samples.
    return std::memcmp(a.samples.data(), b.samples.data(), cabinetBlockSize) == 0;
}

bool sameSound(const Rig& a, const Rig& b)
{
    if (a.globals != b.globals)
        return false;
    for (size_t slot = 0; slot < a.cabinets.size(); ++slot)
        if (a.cabinets[slot].name != b.cabinets[slot].name ||
            !sameStoredSamples(a.cabinets[slot], b.cabinets[slot]))
            return false;
    return true;
}

Result rigFromArchive(const LowrigArchive& archive, Rig& rig)
{
    if (archive.globals == nullptr)
        return TOLVANE_ERROR("The backup file holds no globals");
    Rig read;
    read.globals = *archive.globals;
    std::array<bool, cabinetSlotCount> found{};
    for (const ArchiveCabinet& item : archive.cabinets)
    {
        // The bundle reader refuses slots outside the device's; a caller's archive may not.
        if (item.slot < 0 || item.slot >= static_cast<int32_t>(cabinetSlotCount))
            return TOLVANE_ERROR("Cabinet slot out of range in backup file");
        const auto slot = static_cast<size_t>(item.slot);
        if (found[slot])
            return TOLVANE_ERROR("The backup file holds a cabinet twice");
        // The device's DSP must never get one; such a rig is damaged.
        if (!hasOnlyFiniteSamples(item.cabinet))
            return TOLVANE_ERROR("The backup holds samples that are not finite numbers");
        found[slot] = true;
        read.cabinets[slot] = item.cabinet;
    }
    // Doubles were refused above, so a full set of flags means each slot was filled exactly once.
    // An archive with slots 0 and 2 alone gets through the loop and fails here.
    for (const bool present : found)
        if (!present)
            return TOLVANE_ERROR("The backup file lacks a cabinet");
    rig = std::move(read);
    return Result::success;
}

LowrigArchive archiveOfRig(const Rig& rig)
{
    LowrigArchive archive;
    archive.globals = std::make_unique<GlobalsMap>(rig.globals);
    for (size_t slot = 0; slot < rig.cabinets.size(); ++slot)
        archive.cabinets.push_back({static_cast<int32_t>(slot), rig.cabinets[slot]});
    return archive;
}

} // namespace Lowrig

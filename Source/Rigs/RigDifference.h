#pragma once

#include "Rigs/Rig.h"

#include <array>
#include <string>
#include <vector>

// What differs between two rigs, in words for the player and by block for a writer that sends
// only what differs. Pure: any thread.

namespace Lowrig
{

struct RigDifference
{
    // One line per difference, from's value first: the parameters in the window's order, named
    // and shown as EditorService/ParameterText does ("Level: -3.0 dB → -1.5 dB"), then any other globals
    // entry, then the cabinets numbered 1 to 3
    // ("Cabinet 2: Garage 1x15 → My IR").
    std::vector<std::string> texts;
    bool globals = false;
    std::array<bool, Tolvane::TolvaneData::cabinetSlotCount> cabinetSamples{};
    std::array<bool, Tolvane::TolvaneData::cabinetSlotCount> cabinetNames{};

    bool any() const { return !texts.empty(); }
};

// Compares the globals entry by entry, bit for bit, and each cabinet's name and the half of its
// samples the device stores (see sameSound).
RigDifference compareRigs(const Rig& from, const Rig& to);

} // namespace Lowrig

#pragma once

#include "SimulatedDevice/DeviceBlocks.h"

#include <array>
#include <cstdint>
#include <string>

namespace Simulation
{

struct FirmwareVersion
{
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t patch = 0;
};

// What the device remembers when it is switched off. A plain value; the device guards it.
struct DeviceMemory
{
    FirmwareVersion systemVersion;
    FirmwareVersion dspVersion;
    // The globals block exactly as last written.
    std::array<uint8_t, Blocks::globalsSize> globals{};
    std::array<CabinetSamples, cabinetSlotCount> samples{};
    std::array<std::string, cabinetSlotCount> names;
};

// The state a new device leaves the factory with. Every parameter differs from the value the
// editor assumes before it has read the device, and the cabinet names are the device's own, so
// a value on screen shows that it came from the device.
GlobalsMap factoryGlobals();
std::array<std::string, cabinetSlotCount> factoryCabinetNames();

// Factory globals and cabinet names, a unit impulse in every slot, and the versions given.
DeviceMemory factoryMemory(FirmwareVersion systemVersion, FirmwareVersion dspVersion);

} // namespace Simulation

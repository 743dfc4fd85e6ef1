#pragma once

#include <array>
#include <cstdint>

namespace Tolvane
{

// The four bytes FIRMWARE_START must carry after the DSP number before the device accepts an image.
// The real device's value is not known: this is the project's placeholder, not verified against
// hardware. Change it here once it is known; the simulated device is configured with whatever
// this holds.
inline constexpr std::array<uint8_t, 4> firmwareGuard{0x4C, 0x52, 0x46, 0x57};

} // namespace Tolvane

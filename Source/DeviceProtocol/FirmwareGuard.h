#pragma once

#include <array>
#include <cstdint>

namespace Tolvane
{

// The four bytes FIRMWARE_START must carry after the DSP number before the device accepts an image.
inline constexpr std::array<uint8_t, 4> firmwareGuard{0x4C, 0x52, 0x46, 0x57};

} // namespace Tolvane

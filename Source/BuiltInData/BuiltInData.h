#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Files compiled into the program: the six factory cabinets (cabinet text files) and the
// built-in DSP firmware image (".ldr" file form). The bytes are constant and live as long as
// the program; every function may be called from any thread.

namespace LowrigBuiltInData
{

struct EmbeddedFile
{
    const uint8_t* data;
    size_t size;
};

struct FactoryCabinet
{
    const char* name; // menu name
    EmbeddedFile file;
};

constexpr size_t factoryCabinetCount = 6;

// In menu order: "1x12", "1x15", "2x15", "4x10", "8x10 Boogie", "8x10 SVT".
const std::array<FactoryCabinet, factoryCabinetCount>& factoryCabinets();

// The factory cabinet with this menu name (exact match), or null.
const FactoryCabinet* findFactoryCabinet(const std::string& name);

// The built-in firmware image in its file form, installing DSP firmware 1.2.1.
EmbeddedFile builtInFirmware();

} // namespace LowrigBuiltInData

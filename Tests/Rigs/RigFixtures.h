/*
 * Builds rigs whose contents a test can work out by hand: floatBits gives a value the form the
 * globals hold, cabinetWith fills a cabinet from a seed, and knownRig puts both together.
 */
#pragma once

#include "EditorService/LowrigParamMap.h"
#include "Rigs/Rig.h"

#include <cstring>
#include <string>

// Rigs with known contents: every parameter set to a value of the window's range, three named
// cabinets whose samples differ by seed.

inline uint32_t floatBits(float value)
{
    uint32_t bits;
    // Copies the bits without converting the number: 1.0f becomes 0x3F800000, not 1.
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The samples repeat every 101, stay within 50/64 of zero and are exact in a float. Seed 1 starts
// at (13 - 50) / 64.
inline Tolvane::TolvaneData::Cabinet cabinetWith(const std::string& name, int seed)
{
    Tolvane::TolvaneData::Cabinet cabinet;
    for (size_t i = 0; i < cabinet.samples.size(); ++i)
        cabinet.samples[i] = static_cast<float>(((static_cast<int>(i) * 7 + seed * 13) % 101) - 50) / 64.0f;
    cabinet.name = name;
    return cabinet;
}

inline Lowrig::Rig knownRig()
{
    Lowrig::Rig rig;
    rig.globals = {{Lowrig::PercentA, floatBits(0.25f)},    {Lowrig::AmpType1, floatBits(1.0f)},
                   {Lowrig::AmpType2, floatBits(2.0f)},     {Lowrig::AmpType3, floatBits(3.0f)},
                   {Lowrig::StageSelectA, floatBits(5.0f)}, {Lowrig::LevelDb, floatBits(-3.0f)},
                   {Lowrig::StageSelectB, floatBits(6.0f)}, {Lowrig::PercentB, floatBits(0.5f)},
                   {Lowrig::OutputSelect, floatBits(0.0f)}};
    rig.cabinets = {cabinetWith("Studio 4x10", 1), cabinetWith("Garage 1x15", 2),
                    cabinetWith("Vintage 8x10", 3)};
    return rig;
}

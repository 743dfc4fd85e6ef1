#pragma once

#include "DeviceData/TolvaneData.h"

#include <cstdint>
#include <vector>

// Synthesises the six factory cabinets: bass-cabinet impulse responses at 48 kHz shaped by a
// low cut, a low resonance, a presence peak, a box reflection and an upper roll-off. Pure
// functions, deterministic, any thread.

namespace FactoryCabinetSynthesis
{

struct CabinetDesign
{
    const char* name;     // menu name, also stored in the file
    const char* fileName; // file name of the embedded cabinet file
    int32_t headerIndex;
    double lowCutHz;
    double resonanceHz;
    double resonanceQ;
    double resonanceGainDb;
    double presenceHz;
    double presenceQ;
    double presenceGainDb;
    double rollOffHz;
    double reflectionMs; // delay of the box reflection
    double reflectionGain;
};

// The six designs in menu order: "1x12", "1x15", "2x15", "4x10", "8x10 Boogie", "8x10 SVT".
const std::vector<CabinetDesign>& cabinetDesigns();

// Peak magnitude of every synthesised half.
constexpr double peakMagnitude = 0.9966;

// The cabinet of a design: two identical halves of 1024 samples, named after the design.
Tolvane::TolvaneData::Cabinet synthesiseCabinet(const CabinetDesign& design);

// The complete cabinet text file of a design, with its header index.
std::vector<uint8_t> cabinetFile(const CabinetDesign& design);

} // namespace FactoryCabinetSynthesis

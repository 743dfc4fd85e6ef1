#pragma once

#include "CabinetImport/ImpulseFitting.h"
#include "CabinetImport/MagnitudeResponse.h"

#include <array>

// What a fitted impulse response costs and changes: the responses of the source and of what the
// device plays, the low-end figures, the level against the factory cabinets, and what the steps
// trimmed, faded and changed in level. Any thread; nothing is shared.

namespace Tolvane
{

constexpr std::array<int, 4> lowEndFrequencies = {40, 60, 80, 100};

// The device's 1024 samples at 48 kHz.
MagnitudeResponse playedResponse(const std::array<float, cabinetImpulseLength>& played);

// The chosen channel of the source at its own rate and length.
MagnitudeResponse sourceResponse(const ImpulseSource& source, ImpulseChannel channel);

struct ImpulseAnalysis
{
    MagnitudeResponse device;
    // Empty when there is no source (a cabinet file).
    MagnitudeResponse source;
    // The played half's energyLevelDb minus factoryCabinetLevelDb.
    double levelAgainstFactoryDb = 0.0;
    double trimmedMilliseconds = 0.0;
    double fadedMilliseconds = 0.0;
    double levelChangeDb = 0.0;
};

// The analysis of fitted, whose source's response (of the chosen channel) is source.
ImpulseAnalysis analyseFitted(const FittedImpulse& fitted, MagnitudeResponse source);

// The analysis of a cabinet's played half, which has no source.
ImpulseAnalysis analysePlayed(const std::array<float, cabinetImpulseLength>& played);

} // namespace Tolvane

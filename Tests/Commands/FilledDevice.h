#pragma once

#include "ServiceHarness.h"

#include <string>

// What the device holds in the tests of the jobs that read it whole: three globals and three
// cabinets, each with its own samples and name.
namespace FilledDevice
{
inline const Tolvane::TolvaneData::GlobalsMap& globals()
{
    using ServiceTesting::bitsOf;
    static const Tolvane::TolvaneData::GlobalsMap held = {{Lowrig::PercentA, bitsOf(0.75f)},
                                                          {Lowrig::AmpType2, bitsOf(2.0f)},
                                                          {Lowrig::LevelDb, bitsOf(-3.0f)}};
    return held;
}

inline Simulation::CabinetSamples samples(unsigned slot)
{
    Simulation::CabinetSamples samples{};
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(slot + 1) / static_cast<float>(i + 2);
    return samples;
}

inline std::string name(unsigned slot)
{
    return "Slot " + std::to_string(slot);
}

inline void fill(Simulation::SimulatedLowrigDevice& target)
{
    target.setGlobals(globals());
    for (unsigned slot = 0; slot < 3; ++slot)
    {
        target.setCabinetSamples(slot, samples(slot));
        target.setCabinetName(slot, name(slot));
    }
}
} // namespace FilledDevice

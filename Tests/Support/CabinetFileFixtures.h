#pragma once

#include "Bundles/IOUtils.h"
#include "DataFiles/TolvaneDataFile.h"

#include <juce_core/juce_core.h>

#include <limits>

// A cabinet whose samples would reach the device's DSP as NaN and infinity.
inline Tolvane::TolvaneData::Cabinet cabinetWithNonFiniteSamples()
{
    Tolvane::TolvaneData::Cabinet cabinet;
    cabinet.samples[3] = std::numeric_limits<float>::quiet_NaN();
    cabinet.samples[1500] = -std::numeric_limits<float>::infinity();
    cabinet.name = "Not A Number";
    return cabinet;
}

// Writes cabinet as a .cab file at file; true when it was written.
inline bool writeCabinetFileAt(const juce::File& file, const Tolvane::TolvaneData::Cabinet& cabinet)
{
    juce::MemoryOutputStream bytes;
    Lowrig::OutStreamWrapper stream(bytes);
    return Tolvane::writeCabinetFile(cabinet, 0, stream).ok &&
           file.replaceWithData(bytes.getData(), bytes.getDataSize());
}

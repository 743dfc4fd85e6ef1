#pragma once

#include "CabinetImport/ImpulseFitting.h"
#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where a cabinet for a slot comes from: a file the user picked (a cabinet file as it is, a WAV or
// AIFF impulse response converted) or one of the factory cabinets. Prints nothing; any thread.

namespace Commands
{

struct SourcedCabinet
{
    enum Problem
    {
        None,
        NoSuchFile,
        CannotOpen,
        UnreadableCabinetFile, // result says why
        NotFinite,             // a sample is NaN or infinite: it would reach the device's DSP
        UnsupportedAudioFile,  // result says why
        StepsOnCabinetFile,    // fitting steps apply to WAV and AIFF files only
    };

    Problem problem = None;
    Tolvane::Result result;
    // Named after the file when imported from audio.
    Tolvane::TolvaneData::Cabinet cabinet;

    bool ok() const { return problem == None; }
};

namespace CabinetSource
{
// Whether import takes file by its name: .wav, .aif, .aiff or .cab, case ignored.
bool isImportable(const juce::File& file);
// Whether file is named as a cabinet file (.cab); the others are read as audio.
bool isCabinetFile(const juce::File& file);

// The cabinet import makes of file, an audio file fitted by steps.
SourcedCabinet fromFile(const juce::File& file, const Tolvane::FittingSteps& steps = {});
// A cabinet file as it is, finite or not; index (may be null) receives its header's index.
SourcedCabinet readCabinetFile(const juce::File& file, int32_t* index = nullptr);
// The factory cabinets' menu names, by index.
std::vector<std::string> factoryCabinetNames();
// Factory cabinet index (0 .. factoryCabinetCount - 1) under its menu name. A damaged built-in
// file fails rather than giving part of a cabinet.
Tolvane::Result factoryCabinet(size_t index, Tolvane::TolvaneData::Cabinet& cabinet);
} // namespace CabinetSource

} // namespace Commands

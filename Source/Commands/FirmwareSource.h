#pragma once

#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"

#include <juce_core/juce_core.h>

// The DSP firmware image an update sends: the one built into the program, which is the simulated
// device's, or the maker's image from a file. An empty image is refused: sent as it is, it would
// leave the device without firmware. Prints nothing; any thread.

namespace Commands
{

struct SourcedFirmware
{
    enum Problem
    {
        None,
        SimulatedDeviceOnly, // the built-in image asked for a real device
        NoSuchFile,
        CannotOpen,
        Unreadable, // result says why
        Empty,
    };

    Problem problem = None;
    Tolvane::Result result;
    // firmwareImage set when ok.
    Tolvane::TolvaneData::LowrigArchive archive;

    bool ok() const { return problem == None; }
};

namespace FirmwareSource
{
// The image built into the program.
SourcedFirmware builtIn(bool forSimulatedDevice);
SourcedFirmware fromFile(const juce::File& file);
// An image file's bytes held in memory, such as the built-in one.
SourcedFirmware fromImageFile(const void* data, size_t size);
} // namespace FirmwareSource

} // namespace Commands

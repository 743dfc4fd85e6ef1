/*
 * Loads a firmware image into an archive ready for an update. The three sources, built-in data,
 * memory and a file, all end in read, which parses the stream and refuses an image without bytes.
 * The archive is filled only on success; otherwise problem tells what went wrong.
 */
#include "Commands/FirmwareSource.h"

#include "BuiltInData/BuiltInData.h"
#include "Bundles/IOUtils.h"
#include "DataFiles/TolvaneDataFile.h"

#include <memory>

namespace Commands
{

namespace
{
SourcedFirmware failed(SourcedFirmware::Problem problem, Tolvane::Result result = {false, nullptr})
{
    SourcedFirmware sourced;
    sourced.problem = problem;
    sourced.result = result;
    return sourced;
}

SourcedFirmware read(juce::InputStream& stream)
{
    Lowrig::InStreamWrapper wrapper(stream);
    // The image is built apart and moved into the archive only after both checks, so a failed read
    // leaves firmwareImage unset.
    auto image = std::make_unique<std::vector<uint8_t>>();
    const auto result = Tolvane::readFirmwareImage(wrapper, *image);
    if (!result.ok)
        return failed(SourcedFirmware::Unreadable, result);
    // A file can parse correctly and still hold no bytes, hence a check of its own.
    if (image->empty())
        return failed(SourcedFirmware::Empty, {false, "The firmware image is empty"});
    SourcedFirmware sourced;
    sourced.archive.firmwareImage = std::move(image);
    return sourced;
}
} // namespace

SourcedFirmware FirmwareSource::builtIn(bool forSimulatedDevice)
{
    // The caller has to state that the target is simulated; otherwise the built-in image is not
    // even read.
    if (!forSimulatedDevice)
        return failed(SourcedFirmware::SimulatedDeviceOnly,
                      {false, "The built-in firmware image is for the simulated device only"});
    const auto image = LowrigBuiltInData::builtInFirmware();
    return fromImageFile(image.data, image.size);
}

SourcedFirmware FirmwareSource::fromImageFile(const void* data, size_t size)
{
    juce::MemoryInputStream stream(data, size, false);
    return read(stream);
}

SourcedFirmware FirmwareSource::fromFile(const juce::File& file)
{
    if (!file.existsAsFile())
        return failed(SourcedFirmware::NoSuchFile);
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
        return failed(SourcedFirmware::CannotOpen);
    return read(stream);
}

} // namespace Commands

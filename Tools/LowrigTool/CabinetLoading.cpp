/*
 * Loads cabinets for the commands and parses slot numbers. Both loaders leave the work to
 * Commands::CabinetSource and pass its outcome to reported(), which prints the reason for a
 * failure. The cabinet is copied to the caller after that check, so a failed load leaves the
 * caller's cabinet as it was.
 */
#include "CabinetLoading.h"

#include "Commands/CabinetSource.h"
#include "ToolCommand.h"

using Commands::SourcedCabinet;
using Tolvane::TolvaneData::Cabinet;

namespace
{
// Prints why sourced failed; whether it did not.
bool reported(const SourcedCabinet& sourced, const juce::File& file)
{
    const std::string path = file.getFullPathName().toStdString();
    switch (sourced.problem)
    {
    case SourcedCabinet::None:
        return true;
    case SourcedCabinet::NoSuchFile:
        fail("cannot open " + path + ": no such file");
        break;
    case SourcedCabinet::CannotOpen:
        fail("cannot open " + path + (file.isDirectory() ? ": it is a folder" : ": it cannot be read"));
        break;
    case SourcedCabinet::UnreadableCabinetFile:
        fail("cannot read cabinet file " + path + ": " + sourced.result.message);
        break;
    case SourcedCabinet::NotFinite:
        fail("cannot import " + path + ": it holds samples that are not finite numbers");
        break;
    case SourcedCabinet::StepsOnCabinetFile:
        fail("cannot fit " + path + ": the fitting steps apply to WAV and AIFF files, not to a cabinet file");
        break;
    case SourcedCabinet::UnsupportedAudioFile:
        fail("cannot import " + path + ": not a supported WAV or AIFF file (" + sourced.result.message + ")");
        break;
    }
    // Each case but None breaks to this line after printing, so callers return false without a
    // message of their own.
    return false;
}
} // namespace

bool readCabinet(const juce::File& file, Cabinet& cabinet, int32_t* index)
{
    const auto sourced = Commands::CabinetSource::readCabinetFile(file, index);
    if (!reported(sourced, file))
        return false;
    cabinet = sourced.cabinet;
    return true;
}

bool loadCabinetForImport(const juce::File& source, const Tolvane::FittingSteps& steps, Cabinet& cabinet)
{
    const auto sourced = Commands::CabinetSource::fromFile(source, steps);
    if (!reported(sourced, source))
        return false;
    cabinet = sourced.cabinet;
    return true;
}

bool parseSlot(const std::string& text, int32_t& slot)
{
    // With three slots the upper bound is '3': "0" to "2" pass, while "3", "-1", "02" and an empty
    // text are refused and leave slot unchanged.
    if (text.size() != 1 || text[0] < '0' ||
        text[0] >= static_cast<char>('0' + Tolvane::TolvaneData::cabinetSlotCount))
        return false;
    slot = text[0] - '0';
    return true;
}

/*
 * Produces a cabinet from a picked file or from the built-in set. fromFile chooses by extension: a
 * .cab file is parsed as it is and then checked for finite samples, while other names go to the
 * audio importer. Files and built-in data share readCabinetStream, which adapts a JUCE stream to
 * the parser. Failures travel back as a SourcedCabinet whose problem is set.
 */
#include "Commands/CabinetSource.h"

#include "BuiltInData/BuiltInData.h"
#include "Bundles/IOUtils.h"
#include "CabinetImport/UserCabinetImporter.h"
#include "DataFiles/TolvaneDataFile.h"

using Tolvane::TolvaneData::Cabinet;

namespace Commands
{

namespace
{
// The default result is a failure without a message, for problems that the enum value alone
// explains. The cabinet stays default, so nothing partly read gets out.
SourcedCabinet failed(SourcedCabinet::Problem problem, Tolvane::Result result = {false, nullptr})
{
    SourcedCabinet sourced;
    sourced.problem = problem;
    sourced.result = result;
    return sourced;
}

Tolvane::Result readCabinetStream(juce::InputStream& stream, Cabinet& cabinet, int32_t* index)
{
    Lowrig::InStreamWrapper wrapper(stream);
    return Tolvane::readCabinetFile(wrapper, cabinet, index);
}
} // namespace

bool CabinetSource::isImportable(const juce::File& file)
{
    // JUCE takes a list separated by semicolons here and ignores case.
    return file.hasFileExtension("wav;aif;aiff;cab");
}

bool CabinetSource::isCabinetFile(const juce::File& file)
{
    return file.hasFileExtension("cab");
}

SourcedCabinet CabinetSource::readCabinetFile(const juce::File& file, int32_t* index)
{
    if (!file.existsAsFile())
        return failed(SourcedCabinet::NoSuchFile);
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
        return failed(SourcedCabinet::CannotOpen);
    SourcedCabinet sourced;
    sourced.result = readCabinetStream(stream, sourced.cabinet, index);
    if (!sourced.result.ok)
        return failed(SourcedCabinet::UnreadableCabinetFile, sourced.result);
    return sourced;
}

SourcedCabinet CabinetSource::fromFile(const juce::File& file, const Tolvane::FittingSteps& steps)
{
    if (isCabinetFile(file))
    {
        // Refused before the file is touched, so steps on a missing .cab file report
        // StepsOnCabinetFile, not NoSuchFile.
        if (Tolvane::changesTheImport(steps))
            return failed(SourcedCabinet::StepsOnCabinetFile);
        auto sourced = readCabinetFile(file);
        // The check sits here because readCabinetFile also has to return cabinets that are not
        // finite.
        if (sourced.ok() && !hasOnlyFiniteSamples(sourced.cabinet))
            return failed(SourcedCabinet::NotFinite);
        return sourced;
    }
    if (!file.existsAsFile())
        return failed(SourcedCabinet::NoSuchFile);
    SourcedCabinet sourced;
    sourced.result =
        Tolvane::importCabinet(file.getFullPathName().toRawUTF8(), steps, sourced.cabinet.samples);
    if (!sourced.result.ok)
        return failed(SourcedCabinet::UnsupportedAudioFile, sourced.result);
    sourced.cabinet.name = file.getFileNameWithoutExtension().toStdString();
    return sourced;
}

std::vector<std::string> CabinetSource::factoryCabinetNames()
{
    std::vector<std::string> names;
    for (const auto& entry : LowrigBuiltInData::factoryCabinets())
        names.emplace_back(entry.name);
    return names;
}

Tolvane::Result CabinetSource::factoryCabinet(size_t index, Cabinet& cabinet)
{
    const auto& factory = LowrigBuiltInData::factoryCabinets();
    if (index >= factory.size())
        return {false, "No such factory cabinet"};
    const auto& entry = factory[index];
    // false makes the stream read the built-in bytes in place, without a copy.
    juce::MemoryInputStream stream(entry.file.data, entry.file.size, false);
    // Reading into a local leaves the caller's cabinet unchanged on failure.
    Cabinet read;
    const auto result = readCabinetStream(stream, read, nullptr);
    if (!result.ok)
        return result;
    // The menu name replaces the one stored in the file.
    read.name = entry.name;
    cabinet = read;
    return Tolvane::Result::success;
}

} // namespace Commands

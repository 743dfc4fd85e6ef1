// Apart from the settings file's place, so that a program that only needs the place (lowrig-tool)
// does not load expat.
#include "Bundles/SettingsFile.h"

#include "Bundles/SettingsFileCheck.h"
#include "Core/Result.h"

namespace Lowrig
{

namespace
{
// Far more than the editor writes; a larger file is taken as damaged without reading it whole.
constexpr juce::int64 largestSettingsFile = 1 << 20;

// What is wrong with the file at location, or empty when it may be read (or is not there).
std::string settingsProblemAt(const juce::File& location)
{
    if (!location.exists())
        return {};
    if (location.isDirectory())
        return "a folder where the settings file belongs";
    if (location.getSize() > largestSettingsFile)
        return "a settings file larger than 1 MiB";
    juce::MemoryBlock bytes;
    if (!location.loadFileAsData(bytes))
        return "a settings file that cannot be read";
    return Lowrig::settingsFileProblem(static_cast<const uint8_t*>(bytes.getData()), bytes.getSize());
}

// "<name>.damaged", or "<name>.damaged-2" and on when that is taken; none after a thousand.
juce::File placeAside(const juce::File& location)
{
    for (int copy = 1; copy <= 1000; ++copy)
    {
        const juce::File aside = location.getSiblingFile(
            location.getFileName() + ".damaged" + (copy == 1 ? juce::String() : "-" + juce::String(copy)));
        if (!aside.exists())
            return aside;
    }
    return {};
}
} // namespace

OpenedSettings openSettingsFile(const juce::File& location, const juce::PropertiesFile::Options& options)
{
    OpenedSettings opened;
    const std::string problem = settingsProblemAt(location);
    if (problem.empty())
    {
        opened.file = std::make_unique<juce::PropertiesFile>(location, options);
        return opened;
    }
    const juce::File aside = placeAside(location);
    const std::string path = location.getFullPathName().toStdString();
    if (aside != juce::File() && location.moveFileTo(aside))
    {
        Tolvane::logMessage(Tolvane::Warning, "Settings file %s is damaged (%s): moved to %s, defaults used",
                            path.c_str(), problem.c_str(), aside.getFullPathName().toRawUTF8());
        opened.notice = "The settings file was damaged (" + problem +
                        "). The editor starts with its default settings; the damaged file was moved to " +
                        aside.getFullPathName().toStdString() + ".";
        opened.file = std::make_unique<juce::PropertiesFile>(location, options);
        return opened;
    }
    Tolvane::logMessage(Tolvane::Warning,
                        "Settings file %s is damaged (%s) and cannot be moved: defaults used, not saved",
                        path.c_str(), problem.c_str());
    opened.notice = "The settings file " + path + " is damaged (" + problem +
                    ") and cannot be moved aside. The editor starts with its default settings and does not "
                    "save them.";
    juce::PropertiesFile::Options unsaved = options;
    unsaved.doNotSave = true;
    opened.file = std::make_unique<juce::PropertiesFile>(juce::File(), unsaved);
    return opened;
}

OpenedSettings openSettingsFile(const std::string& configHome)
{
    const juce::PropertiesFile::Options options = settingsOptions();
    return openSettingsFile(settingsFileLocation(options, configHome), options);
}

} // namespace Lowrig

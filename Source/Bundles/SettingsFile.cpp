/*
 * Works out where the settings file lives without touching the file itself. settingsOptions
 * supplies the names, and settingsFileLocation joins them to a base folder that depends on the
 * platform.
 */
#include "Bundles/SettingsFile.h"

#include "Bundles/JuceText.h"
#include "Core/UTF8Text.h"

namespace Lowrig
{

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Lowrig Editor";
    options.filenameSuffix = "settings";
    options.folderName = "Lowrig Editor";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

juce::File settingsFileLocation(const juce::PropertiesFile::Options& options, const std::string& configHome)
{
#if JUCE_LINUX || JUCE_BSD
    // A folder whose name is not UTF-8 would reach juce::File unchecked.
    const juce::String folder =
        Tolvane::isUTF8(configHome) ? Lowrig::juceText(configHome, "XDG_CONFIG_HOME") : juce::String();
    const juce::File base =
        juce::File::isAbsolutePath(folder)
            ? juce::File(folder)
            : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
    // Gives for example ~/.config/Lowrig Editor/Lowrig Editor.settings. withFileExtension replaces
    // whatever follows a last dot, so an application name containing a dot would lose its end.
    return base.getChildFile(options.folderName)
        .getChildFile(options.applicationName)
        .withFileExtension(options.filenameSuffix);
#else
    juce::ignoreUnused(configHome);
    return options.getDefaultFile();
#endif
}

} // namespace Lowrig

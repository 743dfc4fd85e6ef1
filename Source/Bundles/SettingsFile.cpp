#include "Bundles/SettingsFile.h"

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Lowrig Editor";
    options.filenameSuffix = "settings";
    options.folderName = "Lowrig Editor";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

juce::File settingsFileLocation(const juce::PropertiesFile::Options& options, const juce::String& configHome)
{
#if JUCE_LINUX || JUCE_BSD
    const juce::File base =
        juce::File::isAbsolutePath(configHome)
            ? juce::File(configHome)
            : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
    return base.getChildFile(options.folderName)
        .getChildFile(options.applicationName)
        .withFileExtension(options.filenameSuffix);
#else
    juce::ignoreUnused(configHome);
    return options.getDefaultFile();
#endif
}

std::unique_ptr<juce::PropertiesFile> openSettingsFile(const juce::String& configHome)
{
    const juce::PropertiesFile::Options options = settingsOptions();
    return std::make_unique<juce::PropertiesFile>(settingsFileLocation(options, configHome), options);
}

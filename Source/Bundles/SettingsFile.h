#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <string>

namespace Lowrig
{

// The editor's settings file options: "Lowrig Editor", suffix "settings", folder "Lowrig Editor",
// macOS under "Application Support"; the rest JUCE's defaults.
juce::PropertiesFile::Options settingsOptions();

// Where the settings file lives. On Linux in the XDG config folder (configHome, the launch's
// $XDG_CONFIG_HOME, when it is an absolute UTF-8 path, else ~/.config), under "Lowrig Editor";
// elsewhere JUCE's default for the options.
juce::File settingsFileLocation(const juce::PropertiesFile::Options& options, const std::string& configHome);

struct OpenedSettings
{
    std::unique_ptr<juce::PropertiesFile> file;
    // For the player, once: empty unless the file was damaged and the defaults are used.
    std::string notice;
};

// The settings file at location (GUI thread), read by JUCE only when settingsFileProblem finds
// nothing wrong with it. A damaged one is moved aside beside it, as "<file name>.damaged" (or
// ".damaged-2" and on), said in the log and in notice, and the settings start empty; when it
// cannot be moved they start empty and are not saved, so that the file stays as it was.
OpenedSettings openSettingsFile(const juce::File& location, const juce::PropertiesFile::Options& options);

// The editor's settings file at its place for configHome (see settingsFileLocation).
OpenedSettings openSettingsFile(const std::string& configHome);

} // namespace Lowrig

#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <string>

// The editor's settings file options: "Lowrig Editor", suffix "settings", folder "Lowrig Editor",
// macOS under "Application Support"; the rest JUCE's defaults.
juce::PropertiesFile::Options settingsOptions();

// Where the settings file lives. On Linux in the XDG config folder (configHome, the launch's
// $XDG_CONFIG_HOME, when it is an absolute UTF-8 path, else ~/.config), under "Lowrig Editor";
// elsewhere JUCE's default for the options.
juce::File settingsFileLocation(const juce::PropertiesFile::Options& options, const std::string& configHome);

// The settings file at its location (GUI thread). An unreadable file gives empty settings.
std::unique_ptr<juce::PropertiesFile> openSettingsFile(const std::string& configHome);

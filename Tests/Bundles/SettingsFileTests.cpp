/*
 * Checks the names handed to JUCE and the path that results from them. The config folder is passed
 * to settingsFileLocation as a string, so the cases need no environment variable for it; only the
 * home folder is set for real, through ScopedEnvironment, which restores it for later tests in the
 * same process.
 */
#include "Bundles/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Sets an environment variable for one scope, or unsets it with null.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* variableName, const char* value) : name(variableName)
    {
        // The old value is copied before the variable changes, since the pointer from getenv may
        // not survive setenv. Of the name only the pointer is kept, so it must outlive this
        // object, as a string literal does.
        if (const char* old = std::getenv(name))
            previous = old;
        else
            hadValue = false;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // A variable that was unset is removed again; setting it to an empty string would not be
        // the same state.
        if (hadValue)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::string previous;
    bool hadValue = true;
};
} // namespace

TEST(SettingsFile, UsesTheEditorsNamesAndSuffix)
{
    const juce::PropertiesFile::Options options = Lowrig::settingsOptions();
    EXPECT_EQ(options.applicationName, "Lowrig Editor");
    EXPECT_EQ(options.filenameSuffix, "settings");
    EXPECT_EQ(options.folderName, "Lowrig Editor");
    EXPECT_EQ(options.osxLibrarySubFolder, "Application Support");
}

TEST(SettingsFile, LivesInTheXdgConfigFolderOrElseInDotConfig)
{
    struct Case
    {
        const char* configHome;
        const char* expected;
    };
    // Only an absolute path in valid UTF-8 is used. An unset, empty, relative or wrongly encoded
    // one falls back to .config in the home folder.
    const Case cases[] = {
        {"/tmp/xdg", "/tmp/xdg/Lowrig Editor/Lowrig Editor.settings"},
        {nullptr, "/tmp/home/.config/Lowrig Editor/Lowrig Editor.settings"},
        {"", "/tmp/home/.config/Lowrig Editor/Lowrig Editor.settings"},
        {"relative/dir", "/tmp/home/.config/Lowrig Editor/Lowrig Editor.settings"},
        // Latin-1, not UTF-8.
        {"/tmp/caf\xE9", "/tmp/home/.config/Lowrig Editor/Lowrig Editor.settings"},
    };
    // JUCE finds the home folder through HOME.
    ScopedEnvironment home("HOME", "/tmp/home");
    for (const Case& c : cases)
    {
        // An unset variable reaches the function as an empty string.
        const std::string configHome = c.configHome != nullptr ? c.configHome : "";
        EXPECT_EQ(Lowrig::settingsFileLocation(Lowrig::settingsOptions(), configHome).getFullPathName(),
                  juce::String(c.expected))
            << (c.configHome != nullptr ? std::to_string(configHome.size()) + " bytes" : "(unset)");
    }
}

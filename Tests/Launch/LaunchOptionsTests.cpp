/*
 * Checks how readLaunchOptions turns environment variables into options, without touching the real
 * environment. Each test fills a map, and lookUp answers from it in place of the system's lookup.
 */
#include "Launch/LaunchOptions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// Outside the tests because lookUp gets nothing but a name. Each test assigns the whole map, so no
// variable is left over from the one before.
std::map<std::string, std::string> environment;

// Answers as getenv does: null for an unset variable, an empty text for one set to nothing. The
// pointer is into the map and holds until that entry changes.
const char* lookUp(const char* name)
{
    const auto found = environment.find(name);
    return found != environment.end() ? found->second.c_str() : nullptr;
}
} // namespace

TEST(LaunchOptions, EachVariableGoesToItsOption)
{
    environment = {{"LOWRIG_SIMULATED_DEVICE", "dsp=1.1.9"},
                   {"LOWRIG_DIALOG_ANSWERS", "/tmp/answers"},
                   {"DISPLAY", ":7"},
                   {"XDG_CONFIG_HOME", "/tmp/config"},
                   {"XDG_CACHE_HOME", "/tmp/cache"},
                   {"XDG_RUNTIME_DIR", "/run/user/1000"},
                   {"HOME", "/home/player"}};
    const Lowrig::LaunchOptions options = Lowrig::readLaunchOptions(lookUp);
    EXPECT_EQ(options.simulatedDevice, std::optional<std::string>("dsp=1.1.9"));
    EXPECT_EQ(options.dialogAnswers, std::optional<std::string>("/tmp/answers"));
    EXPECT_EQ(options.display, ":7");
    EXPECT_EQ(options.configHome, "/tmp/config");
    EXPECT_EQ(options.cacheHome, "/tmp/cache");
    EXPECT_EQ(options.runtimeFolder, "/run/user/1000");
    EXPECT_EQ(options.home, "/home/player");
}

TEST(LaunchOptions, AnUnsetVariableIsNoOptionAndAnEmptyOneIsAnEmptyOption)
{
    environment = {{"LOWRIG_SIMULATED_DEVICE", ""}};
    const Lowrig::LaunchOptions options = Lowrig::readLaunchOptions(lookUp);
    // An empty value still asks for the simulated device, a current one.
    EXPECT_EQ(options.simulatedDevice, std::optional<std::string>(""));
    EXPECT_FALSE(options.dialogAnswers.has_value());
    // Unlike the two optionals above, these are plain strings, where unset and empty look the
    // same.
    EXPECT_EQ(options.display, "");
    EXPECT_EQ(options.configHome, "");
    EXPECT_EQ(options.home, "");
}

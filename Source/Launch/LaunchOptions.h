#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Lowrig
{

// What the environment says at launch. The editor's main and lowrig-tool's read it once; nothing
// below them reads the environment.
struct LaunchOptions
{
    // LOWRIG_SIMULATED_DEVICE: the simulated device and its options (see
    // DeviceBackend/SimulatedDeviceMode.h) instead of hidapi.
    std::optional<std::string> simulatedDevice;
    // LOWRIG_DIALOG_ANSWERS: a file that answers the editor's file dialogs, used with the simulated
    // device only.
    std::optional<std::string> dialogAnswers;
    // DISPLAY, named when no display can be opened.
    std::string display;
    // XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR and HOME: empty when unset.
    std::string configHome;
    std::string cacheHome;
    std::string runtimeFolder;
    std::string home;
};

// The options from variable(name), which gives a variable's value or null when it is unset: the
// mains pass std::getenv.
using EnvironmentVariable = std::function<const char*(const char* name)>;
LaunchOptions readLaunchOptions(const EnvironmentVariable& variable);

} // namespace Lowrig

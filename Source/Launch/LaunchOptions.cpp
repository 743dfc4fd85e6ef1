/*
 * Fills LaunchOptions through a lookup function that the caller supplies. Absence is kept in two
 * ways: the two LOWRIG_ options stay unset, while the other values become empty strings.
 */
#include "Launch/LaunchOptions.h"

namespace Lowrig
{

namespace
{
std::optional<std::string> optional(const char* value)
{
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

std::string orEmpty(const char* value)
{
    // Building a std::string from a null pointer is undefined, so null is replaced first.
    return value != nullptr ? value : "";
}
} // namespace

LaunchOptions readLaunchOptions(const EnvironmentVariable& variable)
{
    LaunchOptions options;
    options.simulatedDevice = optional(variable("LOWRIG_SIMULATED_DEVICE"));
    options.dialogAnswers = optional(variable("LOWRIG_DIALOG_ANSWERS"));
    options.display = orEmpty(variable("DISPLAY"));
    options.configHome = orEmpty(variable("XDG_CONFIG_HOME"));
    options.cacheHome = orEmpty(variable("XDG_CACHE_HOME"));
    options.runtimeFolder = orEmpty(variable("XDG_RUNTIME_DIR"));
    options.home = orEmpty(variable("HOME"));
    return options;
}

} // namespace Lowrig

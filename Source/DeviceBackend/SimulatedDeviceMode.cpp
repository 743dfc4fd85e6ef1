#include "DeviceBackend/SimulatedDeviceMode.h"

#include "Core/Result.h"
#include "DeviceProtocol/FirmwareGuard.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{
constexpr int replyLatencyMs = 1;

// Reads a decimal number of 0 to 255 at text, moving text past it.
bool parseVersionPart(const char*& text, uint8_t& part)
{
    int value = 0;
    int digits = 0;
    while (*text >= '0' && *text <= '9' && digits < 3)
    {
        value = value * 10 + (*text - '0');
        ++text;
        ++digits;
    }
    if (digits == 0 || value > 255 || (*text >= '0' && *text <= '9'))
        return false;
    part = static_cast<uint8_t>(value);
    return true;
}

bool parseDspVersion(const std::string& text, Simulation::FirmwareVersion& version)
{
    const char* cursor = text.c_str();
    Simulation::FirmwareVersion parsed;
    if (!parseVersionPart(cursor, parsed.major) || *cursor++ != '.' ||
        !parseVersionPart(cursor, parsed.minor) || *cursor++ != '.' ||
        !parseVersionPart(cursor, parsed.patch) || *cursor != '\0')
        return false;
    version = parsed;
    return true;
}

// Applies one "name=value" option; others are ignored.
void applyOption(const std::string& option, Simulation::SimulatedLowrigConfig& config)
{
    static const std::string dspPrefix = "dsp=";
    static const std::string statePrefix = "state=";
    if (option.compare(0, dspPrefix.size(), dspPrefix) == 0)
        parseDspVersion(option.substr(dspPrefix.size()), config.dspVersion);
    else if (option.compare(0, statePrefix.size(), statePrefix) == 0 && option.size() > statePrefix.size())
        config.stateFile = option.substr(statePrefix.size());
}
} // namespace

Simulation::SimulatedLowrigConfig simulatedDeviceConfig(const char* value)
{
    Simulation::SimulatedLowrigConfig config;
    config.dspVersion = {1, 2, 1};
    config.replyLatencyMs = replyLatencyMs;
    config.logsParameters = true;
    config.firmwareGuard = Tolvane::firmwareGuard;
    if (value == nullptr)
        return config;
    const std::string options = value;
    for (size_t start = 0; start <= options.size();)
    {
        const size_t comma = std::min(options.find(',', start), options.size());
        applyOption(options.substr(start, comma - start), config);
        start = comma + 1;
    }
    return config;
}

SimulatedDeviceBackend::SimulatedDeviceBackend(Simulation::SimulatedLowrigConfig config, int delayMs)
    : device(config), attachDelayMs(delayMs)
{
    // Programs that share a state file share one device, so they take turns through one lock. The
    // state file itself is replaced on every save, which a lock on it would not survive.
    if (config.stateFile.empty())
        return;
    const std::string lockFile = config.stateFile + ".lock";
    const int descriptor = ::open(lockFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (descriptor >= 0)
        ::close(descriptor);
    bus.setLockFile(lockFile);
}

SimulatedDeviceBackend::~SimulatedDeviceBackend()
{
    stopTimer();
}

void SimulatedDeviceBackend::start()
{
    const Simulation::FirmwareVersion dsp = device.dspVersion();
    Tolvane::logMessage(Tolvane::Info, "Simulated Lowrig device with DSP firmware %d.%d.%d", dsp.major,
                        dsp.minor, dsp.patch);
    if (attachDelayMs <= 0)
        timerCallback();
    else
        startTimer(attachDelayMs);
}

void SimulatedDeviceBackend::stop()
{
    stopTimer();
}

void SimulatedDeviceBackend::timerCallback()
{
    stopTimer();
    if (!attached)
    {
        attached = true;
        device.attach(bus);
    }
}

std::unique_ptr<HidBackend> hidBackendFromEnvironment(int simulatedAttachDelayMs)
{
    if (const char* value = std::getenv("LOWRIG_SIMULATED_DEVICE"))
        return std::make_unique<SimulatedDeviceBackend>(simulatedDeviceConfig(value), simulatedAttachDelayMs);
    return makeSystemHidBackend();
}

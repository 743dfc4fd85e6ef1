#include "DeviceBackend/SimulatedDeviceMode.h"

#include "Core/Result.h"

#include <cstdlib>
#include <cstring>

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

bool parseDspVersion(const char* value, Simulation::FirmwareVersion& version)
{
    static const char prefix[] = "dsp=";
    if (std::strncmp(value, prefix, sizeof(prefix) - 1) != 0)
        return false;
    const char* text = value + sizeof(prefix) - 1;
    Simulation::FirmwareVersion parsed;
    if (!parseVersionPart(text, parsed.major) || *text++ != '.' || !parseVersionPart(text, parsed.minor) ||
        *text++ != '.' || !parseVersionPart(text, parsed.patch) || *text != '\0')
        return false;
    version = parsed;
    return true;
}
} // namespace

Simulation::SimulatedLowrigConfig simulatedDeviceConfig(const char* value)
{
    Simulation::SimulatedLowrigConfig config;
    config.dspVersion = {1, 2, 1};
    config.replyLatencyMs = replyLatencyMs;
    config.logsParameters = true;
    if (value != nullptr)
        parseDspVersion(value, config.dspVersion);
    return config;
}

SimulatedDeviceBackend::SimulatedDeviceBackend(Simulation::SimulatedLowrigConfig config, int delayMs)
    : device(std::move(config)), attachDelayMs(delayMs)
{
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

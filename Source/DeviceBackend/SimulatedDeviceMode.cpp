#include "DeviceBackend/SimulatedDeviceMode.h"

#include "Core/Result.h"
#include "DeviceProtocol/FirmwareGuard.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace Lowrig
{

namespace
{
constexpr int replyLatencyMs = 1;
constexpr unsigned maxLatencyMs = 10000;
constexpr unsigned maxOccurrence = 1000000;
constexpr unsigned maxDevices = 8;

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

bool parseDSPVersion(const std::string& text, Simulation::FirmwareVersion& version)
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

// Reads a decimal number from 0 to limit that is the whole of text.
bool parseNumber(const std::string& text, unsigned limit, unsigned& number)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::stoul(text);
    if (value > limit)
        return false;
    number = static_cast<unsigned>(value);
    return true;
}

// The value of a "name=value" option, or null when option is not one of name.
const char* optionValue(const std::string& option, const char* name)
{
    const size_t length = std::strlen(name);
    if (option.compare(0, length, name) != 0 || option.size() <= length || option[length] != '=')
        return nullptr;
    return option.c_str() + length + 1;
}

// Calls apply with each comma-separated option of value.
template <typename Apply>
void forEachOption(const char* value, Apply apply)
{
    if (value == nullptr)
        return;
    const std::string options = value;
    for (size_t start = 0; start <= options.size();)
    {
        const size_t comma = std::min(options.find(',', start), options.size());
        apply(options.substr(start, comma - start));
        start = comma + 1;
    }
}

// Applies one "name=value" option of the device; others are ignored.
void applyOption(const std::string& option, Simulation::SimulatedLowrigConfig& config)
{
    unsigned number = 0;
    if (const char* dsp = optionValue(option, "dsp"))
        parseDSPVersion(dsp, config.dspVersion);
    else if (const char* state = optionValue(option, "state"); state != nullptr && *state != '\0')
        config.stateFile = state;
    else if (const char* latency = optionValue(option, "latency");
             latency != nullptr && parseNumber(latency, maxLatencyMs, number))
        config.replyLatencyMs = static_cast<int>(number);
    else if (const char* read = optionValue(option, "fail-read");
             read != nullptr && parseNumber(read, maxOccurrence, number))
        config.refusedRead = number;
    else if (const char* write = optionValue(option, "fail-write");
             write != nullptr && parseNumber(write, maxOccurrence, number))
        config.refusedWrite = number;
    else if (const char* answers = optionValue(option, "answers"))
    {
        if (std::strcmp(answers, "none") == 0)
            config.answers = Simulation::Answers::None;
        else if (std::strcmp(answers, "some") == 0)
            config.answers = Simulation::Answers::VersionOnly;
    }
}
} // namespace

Simulation::SimulatedLowrigConfig simulatedDeviceConfig(const char* value)
{
    Simulation::SimulatedLowrigConfig config;
    config.dspVersion = {1, 2, 1};
    config.replyLatencyMs = replyLatencyMs;
    config.logsParameters = true;
    config.firmwareGuard = Tolvane::firmwareGuard;
    forEachOption(value, [&config](const std::string& option) { applyOption(option, config); });
    return config;
}

int simulatedDeviceCount(const char* value)
{
    unsigned count = 1;
    forEachOption(value,
                  [&count](const std::string& option)
                  {
                      unsigned number = 0;
                      const char* devices = optionValue(option, "devices");
                      if (devices != nullptr && parseNumber(devices, maxDevices, number) && number > 0)
                          count = number;
                  });
    return static_cast<int>(count);
}

SimulatedDeviceBackend::SimulatedDeviceBackend(Simulation::SimulatedLowrigConfig config, int delayMs,
                                               int deviceCount)
    : attachDelayMs(delayMs)
{
    devices.push_back(std::make_unique<Simulation::SimulatedLowrigDevice>(config));
    Simulation::SimulatedLowrigConfig other = config;
    other.stateFile.clear();
    for (int n = 2; n <= deviceCount; ++n)
    {
        other.path = config.path + "-" + std::to_string(n);
        devices.push_back(std::make_unique<Simulation::SimulatedLowrigDevice>(other));
    }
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
    const Simulation::FirmwareVersion dsp = devices.front()->dspVersion();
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
        for (const auto& device : devices)
            device->attach(bus);
    }
}

} // namespace Lowrig

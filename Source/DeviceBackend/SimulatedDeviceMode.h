#pragma once

#include "DeviceBackend/HIDBackend.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace Lowrig
{

// The editor without hardware: the device manager works over a simulated bus on which simulated
// Lowrig devices appear shortly after start-up (LOWRIG_SIMULATED_DEVICE asks for them).

// The device for the variable's value, a comma-separated list of options:
//   "dsp=X.Y.Z" (each part 0 to 255): the DSP firmware version of a device new from the factory;
//   "state=FILE": the device keeps its memory in FILE across runs (a path without commas), and
//   programs sharing FILE share the device: it is locked through FILE.lock as a hidraw node is;
//   "latency=MS" (0 to 10000): each direction of an exchange takes MS milliseconds (default 1,
//   about as long as over USB), so that long transfers can be watched and interrupted;
//   "fail-read=N", "fail-write=N" (1 to 1000000): the device refuses the N-th block read, or
//   block write, the host starts (counted from its start-up, the editor's first refresh included);
//   "answers=none": the device never answers; "answers=some": it answers only the version
//   request and ping, as a board that merely shares the device's USB ids might.
// Anything else, or an empty value, gives a current device that forgets. Firmware downloads need
// the host's guard, as a real device does.
Simulation::SimulatedLowrigConfig simulatedDeviceConfig(const char* value);

// How many devices the value asks for: "devices=N" (1 to 8), else 1.
int simulatedDeviceCount(const char* value);

// The simulated bus and its devices: the first as config says at config.path, each other one at
// config.path + "-2", "-3", ..., as config says but without its state file. start schedules their
// arrival attachDelayMs later (on the GUI thread, through a JUCE timer), or attaches them at once
// when attachDelayMs is 0, which needs no message loop; nothing of the real hidapi is used.
class SimulatedDeviceBackend final : public IHIDBackend, private juce::Timer
{
public:
    explicit SimulatedDeviceBackend(Simulation::SimulatedLowrigConfig config, int attachDelayMs = 500,
                                    int deviceCount = 1);
    ~SimulatedDeviceBackend() override;

    void start() override;
    void stop() override;
    Tolvane::IHIDAPI& api() override { return bus; }
    bool isSimulated() const override { return true; }

private:
    void timerCallback() override;

    // Declared first: the devices must go before the bus they are attached to.
    Simulation::SimulatedHIDBus bus;
    std::vector<std::unique_ptr<Simulation::SimulatedLowrigDevice>> devices;
    const int attachDelayMs;
    bool attached = false;
};

} // namespace Lowrig

#pragma once

#include "DeviceBackend/HidBackend.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include <juce_events/juce_events.h>

#include <memory>

// The editor without hardware: with LOWRIG_SIMULATED_DEVICE set, the device manager works over a
// simulated bus on which one simulated Lowrig device appears shortly after start-up.

// The device for the variable's value, a comma-separated list of options:
//   "dsp=X.Y.Z" (each part 0 to 255): the DSP firmware version of a device new from the factory;
//   "state=FILE": the device keeps its memory in FILE across runs (a path without commas), and
//   programs sharing FILE share the device: it is locked through FILE.lock as a hidraw node is.
// Anything else, or an empty value, gives a current device that forgets. Replies take about as
// long as over USB; firmware downloads need the host's guard, as a real device does.
Simulation::SimulatedLowrigConfig simulatedDeviceConfig(const char* value);

// The simulated bus and its device. start schedules the device's arrival attachDelayMs later (on
// the GUI thread, through a JUCE timer), or attaches it at once when attachDelayMs is 0, which
// needs no message loop; nothing of the real hidapi is used.
class SimulatedDeviceBackend final : public HidBackend, private juce::Timer
{
public:
    explicit SimulatedDeviceBackend(Simulation::SimulatedLowrigConfig config, int attachDelayMs = 500);
    ~SimulatedDeviceBackend() override;

    void start() override;
    void stop() override;
    Tolvane::HidApi& api() override { return bus; }
    bool isSimulated() const override { return true; }

private:
    void timerCallback() override;

    // Declared first: the device must go before the bus it is attached to.
    Simulation::SimulatedHidBus bus;
    Simulation::SimulatedLowrigDevice device;
    const int attachDelayMs;
    bool attached = false;
};

// The simulated backend when LOWRIG_SIMULATED_DEVICE is set (its device arriving
// simulatedAttachDelayMs after start), otherwise the real hidapi.
std::unique_ptr<HidBackend> hidBackendFromEnvironment(int simulatedAttachDelayMs = 500);

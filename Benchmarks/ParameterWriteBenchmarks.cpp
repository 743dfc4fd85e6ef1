// A knob dragged at the rate of mouse events against a device that takes its time over each write:
// how late the last value reaches the device after the drag ends, how far behind the drag the
// device's value is at most while it lasts, and how many values are sent. Runs once over the real
// service, protocol and transport on the simulated HID bus.

#include "DeviceLink/TolvaneUSBPacketIO.h"
#include "DeviceLink/USBDeviceManager.h"
#include "DeviceProtocol/TolvaneProtocol.h"
#include "EditorService/LowrigEditorService.h"
#include "SimulatedDevice/SimulatedHIDBus.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int deviceWriteMs = 20;
constexpr int eventsPerSecond = 125;
constexpr int dragSeconds = 5;

// The value the device holds for address, or -1 before any.
float deviceValue(const Simulation::SimulatedLowrigDevice& device, uint16_t address)
{
    const auto received = device.receivedParameters();
    for (auto it = received.rbegin(); it != received.rend(); ++it)
        if (it->address == address)
            return it->value;
    return -1;
}

void knobDragAgainstASlowDevice(benchmark::State& state)
{
    Simulation::SimulatedHIDBus bus;
    Simulation::SimulatedLowrigDevice device;
    const auto id = device.attach(bus);
    const auto path = device.currentPath();
    Tolvane::USBDeviceManager::HIDDevice hid(bus, bus.openPath(path.c_str()), path, 0x04D8, 0x003F);
    Tolvane::TolvaneUSBPacketIO transport(&hid, 20);
    Tolvane::TolvaneProtocol protocol(&transport, 2);
    Lowrig::ServiceConfig config;
    config.settleMs = 0;
    Lowrig::LowrigEditorService service(&config);
    service.connect(&protocol);
    while (service.getState() != Lowrig::LowrigEditorService::Idle)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    service.setParameterValue(Lowrig::PercentA, {Lowrig::ParameterValue::Float, 0.0});
    while (deviceValue(device, Lowrig::PercentA) != 0.0f)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bus.setWriteDelayMs(id, deviceWriteMs);

    const int events = eventsPerSecond * dragSeconds;
    const auto interval = std::chrono::microseconds(1000000 / eventsPerSecond);
    for (auto _ : state)
    {
        const size_t receivedBefore = device.receivedParameters().size();
        // Event i sends i / events, so the device's value tells which event it came from.
        std::vector<Clock::time_point> sentAt(events + 1);
        Clock::duration mostBehind{};
        float value = 0;
        const auto start = Clock::now();
        for (int i = 1; i <= events; ++i)
        {
            std::this_thread::sleep_until(start + i * interval);
            value = static_cast<float>(i) / static_cast<float>(events);
            sentAt[i] = Clock::now();
            service.setParameterValue(Lowrig::PercentA, {Lowrig::ParameterValue::Float, value});
            const int held = static_cast<int>(std::lround(deviceValue(device, Lowrig::PercentA) * events));
            if (held >= 1 && held < i)
                mostBehind = std::max(mostBehind, Clock::now() - sentAt[held + 1]);
        }
        const auto dragEnd = Clock::now();
        while (deviceValue(device, Lowrig::PercentA) != value)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::chrono::duration<double> late = Clock::now() - dragEnd;
        state.counters["secondsLate"] = late.count();
        state.counters["mostSecondsBehind"] = std::chrono::duration<double>(mostBehind).count();
        state.counters["valuesSent"] =
            static_cast<double>(device.receivedParameters().size() - receivedBefore);
    }
    service.disconnect();
}
BENCHMARK(knobDragAgainstASlowDevice)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

BENCHMARK_MAIN();

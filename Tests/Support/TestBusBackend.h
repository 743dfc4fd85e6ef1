#pragma once

#include "DeviceBackend/HIDBackend.h"
#include "SimulatedDevice/SimulatedHIDBus.h"

// A backend over a simulated bus the test owns, so that the test attaches and removes devices
// itself; counts start and stop.
class TestBusBackend : public Lowrig::IHIDBackend
{
public:
    explicit TestBusBackend(Simulation::SimulatedHIDBus& hidBus, int* startCount = nullptr,
                            int* stopCount = nullptr)
        : bus(hidBus), starts(startCount), stops(stopCount)
    {
    }
    void start() override
    {
        if (starts != nullptr)
            ++*starts;
    }
    void stop() override
    {
        if (stops != nullptr)
            ++*stops;
    }
    Tolvane::IHIDAPI& api() override { return bus; }
    bool isSimulated() const override { return simulated; }

    // Whether the application takes the devices on this bus for the simulated device.
    bool simulated = false;

private:
    Simulation::SimulatedHIDBus& bus;
    int* starts;
    int* stops;
};

#pragma once

#include "DeviceBackend/HidBackend.h"
#include "SimulatedDevice/SimulatedHidBus.h"

// A backend over a simulated bus the test owns, so that the test attaches and removes devices
// itself; counts start and stop.
class TestBusBackend : public HidBackend
{
public:
    explicit TestBusBackend(Simulation::SimulatedHidBus& hidBus, int* startCount = nullptr,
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
    Tolvane::HidApi& api() override { return bus; }
    bool isSimulated() const override { return simulated; }

    // Whether the application takes the devices on this bus for the simulated device.
    bool simulated = false;

private:
    Simulation::SimulatedHidBus& bus;
    int* starts;
    int* stops;
};

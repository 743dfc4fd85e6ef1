#pragma once

#include "DeviceProtocol/FirmwareGuard.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"

// config with the firmware guard the host sends, as a device that accepts the editor's
// downloads is configured.
inline Simulation::SimulatedLowrigConfig withHostFirmwareGuard(Simulation::SimulatedLowrigConfig config = {})
{
    config.firmwareGuard = Tolvane::firmwareGuard;
    return config;
}

#include "SimulatedDevice/DeviceMemory.h"

#include "SimulatedDevice/DeviceWire.h"

namespace Simulation
{

GlobalsMap factoryGlobals()
{
    return {
        {512, Wire::bitsOf(0.75f)}, // percent A
        {513, Wire::bitsOf(4.0f)},  // amp type 1: SVT
        {514, Wire::bitsOf(0.0f)},  // amp type 2: NONE
        {515, Wire::bitsOf(1.0f)},  // amp type 3: DI
        {516, Wire::bitsOf(2.0f)},  // stage select A: DYNA
        {517, Wire::bitsOf(-6.5f)}, // level, dB
        {518, Wire::bitsOf(6.0f)},  // stage select B: CAB
        {519, Wire::bitsOf(0.25f)}, // percent B
        {520, Wire::bitsOf(0.0f)},  // output: OUT
    };
}

std::array<std::string, cabinetSlotCount> factoryCabinetNames()
{
    return {"Basement 4x10", "Garage 1x15", "Studio 2x12"};
}

DeviceMemory factoryMemory(FirmwareVersion systemVersion, FirmwareVersion dspVersion)
{
    DeviceMemory memory;
    memory.systemVersion = systemVersion;
    memory.dspVersion = dspVersion;
    Blocks::writeGlobals(factoryGlobals(), memory.globals.data());
    for (CabinetSamples& samples : memory.samples)
    {
        samples.fill(0.0f);
        samples[0] = 1.0f;
    }
    memory.names = factoryCabinetNames();
    return memory;
}

} // namespace Simulation

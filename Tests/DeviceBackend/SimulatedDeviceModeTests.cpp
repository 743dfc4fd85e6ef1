#include "DeviceBackend/SimulatedDeviceMode.h"
#include "DeviceProtocol/FirmwareGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Case
{
    const char* value;
    int major, minor, patch;
};
} // namespace

TEST(SimulatedDeviceMode, ChoosesTheDspVersionOnlyFromAWellFormedDspValue)
{
    const std::vector<Case> cases = {
        {"", 1, 2, 1},
        {"1", 1, 2, 1},
        {"yes", 1, 2, 1},
        {"dsp=1.1.9", 1, 1, 9},
        {"dsp=1.2.0", 1, 2, 0},
        {"dsp=0.0.0", 0, 0, 0},
        {"dsp=255.255.255", 255, 255, 255},
        {"dsp=2.10.7", 2, 10, 7},
        {"dsp=256.0.0", 1, 2, 1},
        {"dsp=1.2", 1, 2, 1},
        {"dsp=1.2.3.4", 1, 2, 1},
        {"dsp=1..2", 1, 2, 1},
        {"dsp=a.b.c", 1, 2, 1},
        {"dsp=-1.1.9", 1, 2, 1},
        {"dsp=1.1.9 ", 1, 2, 1},
        {" dsp=1.1.9", 1, 2, 1},
        {"DSP=1.1.9", 1, 2, 1},
        {"dsp=1000.1.1", 1, 2, 1},
        {"dsp=", 1, 2, 1},
    };
    for (const Case& c : cases)
    {
        const Simulation::SimulatedLowrigConfig config = simulatedDeviceConfig(c.value);
        EXPECT_EQ(config.dspVersion.major, c.major) << '"' << c.value << '"';
        EXPECT_EQ(config.dspVersion.minor, c.minor) << '"' << c.value << '"';
        EXPECT_EQ(config.dspVersion.patch, c.patch) << '"' << c.value << '"';
    }
}

TEST(SimulatedDeviceMode, RepliesAsFastAsUsbAndPresentsALowrig)
{
    const Simulation::SimulatedLowrigConfig config = simulatedDeviceConfig("dsp=1.1.9");
    EXPECT_EQ(config.replyLatencyMs, 1);
    EXPECT_EQ(config.vendorId, 0x04D8);
    EXPECT_EQ(config.productId, 0x003F);
}

namespace
{
struct OptionsCase
{
    const char* value;
    int minor, patch;
    const char* stateFile;
};
} // namespace

TEST(SimulatedDeviceMode, TakesTheStateFileAndTheDspVersionFromCommaSeparatedOptions)
{
    const std::vector<OptionsCase> cases = {
        {"state=/tmp/sim.state", 2, 1, "/tmp/sim.state"},
        {"dsp=1.1.9,state=/tmp/sim.state", 1, 9, "/tmp/sim.state"},
        {"state=/tmp/sim.state,dsp=1.1.9", 1, 9, "/tmp/sim.state"},
        {"dsp=1.1.9,", 1, 9, ""},
        {"dsp=1.1.9,other", 1, 9, ""},
        {"state=", 2, 1, ""},
        {"state", 2, 1, ""},
        {",state=a b", 2, 1, "a b"},
        {"dsp=1.2,state=x", 2, 1, "x"},
        {"1", 2, 1, ""},
    };
    for (const OptionsCase& c : cases)
    {
        const Simulation::SimulatedLowrigConfig config = simulatedDeviceConfig(c.value);
        EXPECT_EQ(config.dspVersion.major, 1) << '"' << c.value << '"';
        EXPECT_EQ(config.dspVersion.minor, c.minor) << '"' << c.value << '"';
        EXPECT_EQ(config.dspVersion.patch, c.patch) << '"' << c.value << '"';
        EXPECT_EQ(config.stateFile, c.stateFile) << '"' << c.value << '"';
    }
}

TEST(SimulatedDeviceMode, TheDeviceAcceptsTheHostsFirmwareGuard)
{
    EXPECT_EQ(simulatedDeviceConfig("").firmwareGuard, Tolvane::firmwareGuard);
    EXPECT_EQ(simulatedDeviceConfig(nullptr).firmwareGuard, Tolvane::firmwareGuard);
}

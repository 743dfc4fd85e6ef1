#include "DeviceBackend/SimulatedDeviceMode.h"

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

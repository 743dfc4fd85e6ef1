/*
 * Checks how one option text sets up the simulated Lowrig device, and how a backend behaves that
 * offers several such devices. The table tests pass each text to Lowrig::simulatedDeviceConfig and
 * compare the fields of the returned config; the number of devices comes from the same text
 * through the separate Lowrig::simulatedDeviceCount. A malformed or unknown option leaves its
 * default in place and does not spoil its neighbours. The last test goes further: it starts a
 * backend, lists its devices, and writes to them through the hidapi-style table that api()
 * returns.
 */
#include "DeviceBackend/SimulatedDeviceMode.h"
#include "DeviceProtocol/FirmwareGuard.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An option text and the DSP version it must give; where the text is refused, the row expects the
// default 1.2.1.
struct Case
{
    const char* value;
    int major, minor, patch;
};
} // namespace

TEST(SimulatedDeviceMode, ChoosesTheDSPVersionOnlyFromAWellFormedDSPValue)
{
    // Each part of the version may run from 0 to 255, so 255.255.255 is taken and 256.0.0 is not.
    // A refused version falls back as a whole: "dsp=256.0.0" gives 1.2.1, not 1.0.0. The key is
    // case-sensitive, and a space before or after the option also refuses it.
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
        const Simulation::SimulatedLowrigConfig config = Lowrig::simulatedDeviceConfig(c.value);
        EXPECT_EQ(config.dspVersion.major, c.major) << '"' << c.value << '"';
        EXPECT_EQ(config.dspVersion.minor, c.minor) << '"' << c.value << '"';
        EXPECT_EQ(config.dspVersion.patch, c.patch) << '"' << c.value << '"';
    }
}

TEST(SimulatedDeviceMode, RepliesAsFastAsUSBAndPresentsALowrig)
{
    const Simulation::SimulatedLowrigConfig config = Lowrig::simulatedDeviceConfig("dsp=1.1.9");
    EXPECT_EQ(config.replyLatencyMs, 1);
    EXPECT_EQ(config.vendorID, 0x04D8);
    EXPECT_EQ(config.productId, 0x003F);
}

namespace
{
// There is no major field because the default and every version in the table have major 1.
struct OptionsCase
{
    const char* value;
    int minor, patch;
    const char* stateFile;
};
} // namespace

TEST(SimulatedDeviceMode, TakesTheStateFileAndTheDSPVersionFromCommaSeparatedOptions)
{
    // Options are judged one by one and in either order. In "dsp=1.2,state=x" the two-part version
    // is refused and stays 1.2.1, yet the state file is still "x". Empty options between commas
    // are skipped, and a path may contain spaces.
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
        const Simulation::SimulatedLowrigConfig config = Lowrig::simulatedDeviceConfig(c.value);
        EXPECT_EQ(config.dspVersion.major, 1) << '"' << c.value << '"';
        EXPECT_EQ(config.dspVersion.minor, c.minor) << '"' << c.value << '"';
        EXPECT_EQ(config.dspVersion.patch, c.patch) << '"' << c.value << '"';
        EXPECT_EQ(config.stateFile, c.stateFile) << '"' << c.value << '"';
    }
}

TEST(SimulatedDeviceMode, TheDeviceAcceptsTheHostsFirmwareGuard)
{
    // The expected value is the host's own constant, so changing the guard on one side only fails
    // here. A null text must give the same guard as an empty one.
    EXPECT_EQ(Lowrig::simulatedDeviceConfig("").firmwareGuard, Tolvane::firmwareGuard);
    EXPECT_EQ(Lowrig::simulatedDeviceConfig(nullptr).firmwareGuard, Tolvane::firmwareGuard);
}

namespace
{
struct TransferOptionsCase
{
    const char* value;
    int latencyMs;
    unsigned refusedRead, refusedWrite;
    int deviceCount;
};
} // namespace

TEST(SimulatedDeviceMode, TakesLatencyFaultsAndDeviceCountOnlyFromWellFormedNumbers)
{
    // The rows mark the limits: latency is taken from 0 to 10000 and devices from 1 to 8, and one
    // step outside gives the default of 1 again. A number with a sign or a unit, such as "-5" or
    // "5ms", is refused whole rather than read in part. For the fail options 0 is the default, and
    // 1000001 is refused.
    const std::vector<TransferOptionsCase> cases = {
        {"", 1, 0, 0, 1},
        {"latency=40", 40, 0, 0, 1},
        {"latency=0", 0, 0, 0, 1},
        {"latency=10000", 10000, 0, 0, 1},
        {"latency=10001", 1, 0, 0, 1},
        {"latency=-5", 1, 0, 0, 1},
        {"latency=5ms", 1, 0, 0, 1},
        {"latency=", 1, 0, 0, 1},
        {"latency", 1, 0, 0, 1},
        {"fail-read=8", 1, 8, 0, 1},
        {"fail-write=4,fail-read=2", 1, 2, 4, 1},
        {"fail-read=0", 1, 0, 0, 1},
        {"fail-write=1000001", 1, 0, 0, 1},
        {"fail-reads=3", 1, 0, 0, 1},
        {"devices=2", 1, 0, 0, 2},
        {"devices=8,latency=3", 3, 0, 0, 8},
        {"devices=9", 1, 0, 0, 1},
        {"devices=0", 1, 0, 0, 1},
        {"devices=two", 1, 0, 0, 1},
        {"dsp=1.1.9,devices=3,fail-read=5,state=/tmp/s", 1, 5, 0, 3},
    };
    for (const TransferOptionsCase& c : cases)
    {
        const Simulation::SimulatedLowrigConfig config = Lowrig::simulatedDeviceConfig(c.value);
        EXPECT_EQ(config.replyLatencyMs, c.latencyMs) << '"' << c.value << '"';
        EXPECT_EQ(config.refusedRead, c.refusedRead) << '"' << c.value << '"';
        EXPECT_EQ(config.refusedWrite, c.refusedWrite) << '"' << c.value << '"';
        // The count is not part of the config, so the same text is parsed a second time here.
        EXPECT_EQ(Lowrig::simulatedDeviceCount(c.value), c.deviceCount) << '"' << c.value << '"';
    }
    EXPECT_EQ(Lowrig::simulatedDeviceCount(nullptr), 1);
}

TEST(SimulatedDeviceMode, TakesWhichMessagesTheDeviceAnswers)
{
    // "some" stands for VersionOnly; an empty or unknown word falls back to All.
    const std::vector<std::pair<const char*, Simulation::Answers>> cases = {
        {"", Simulation::Answers::All},
        {"answers=none", Simulation::Answers::None},
        {"latency=3,answers=some", Simulation::Answers::VersionOnly},
        {"answers=all", Simulation::Answers::All},
        {"answers=", Simulation::Answers::All},
        {"answers=nonesuch", Simulation::Answers::All},
    };
    for (const auto& [value, answers] : cases)
        EXPECT_EQ(Lowrig::simulatedDeviceConfig(value).answers, answers) << '"' << value << '"';
}

TEST(SimulatedDeviceMode, MoreDevicesAppearBesideTheFirstAndOnlyTheFirstKeepsTheStateFile)
{
    TempFolder folder;
    const juce::File state = folder.file("device.state");
    Simulation::SimulatedLowrigConfig config = Lowrig::simulatedDeviceConfig("");
    config.stateFile = state.getFullPathName().toStdString();
    // Three devices share this one config, state file included, so it is the backend that must
    // keep the second and third away from the file.
    Lowrig::SimulatedDeviceBackend backend(config, 0, 3);
    backend.start();

    std::vector<std::string> paths;
    hid_device_info* listed = backend.api().enumerate(0x04D8, 0x003F);
    for (const hid_device_info* device = listed; device != nullptr; device = device->next)
        paths.emplace_back(device->path);
    // The paths were copied into strings above, so the list can be freed before they are compared.
    backend.api().freeEnumeration(listed);
    EXPECT_EQ(paths, (std::vector<std::string>{"sim:lowrig", "sim:lowrig-2", "sim:lowrig-3"}));

    // SET_PARAMETER (0xC7, 8 bytes) of address 512 to 0.5f; the device takes it on the writing thread.
    const unsigned char setLevel[] = {0, 0xC7, 8, 0x00, 0x02, 0, 0, 0x00, 0x00, 0x00, 0x3F};
    // Opens, writes and closes one device. A failed ASSERT_NE leaves only the lambda, so the null
    // handle is never written to, but the test goes on with the next path.
    const auto send = [&backend, &setLevel](const char* path)
    {
        hid_device* handle = backend.api().openPath(path);
        ASSERT_NE(handle, nullptr) << path;
        EXPECT_EQ(backend.api().write(handle, setLevel, sizeof(setLevel)),
                  static_cast<int>(sizeof(setLevel)));
        backend.api().close(handle);
    };
    // The other two devices must be written first: once the first device has been written to, the
    // file exists and the check that it is absent would mean nothing.
    send("sim:lowrig-2");
    send("sim:lowrig-3");
    EXPECT_FALSE(state.exists());
    send("sim:lowrig");
    EXPECT_TRUE(state.existsAsFile());
    backend.stop();
}

/*
 * Checks that the simulated device's memory survives in a state file, in two layers. The
 * DeviceStateFile tests call saveStateFile and loadStateFile directly and cover the layout, a
 * missing file and damaged ones, for which the caller's memory must stay as it was. The
 * SimulatedDeviceState tests run a whole device over such a file, change it through RawHost or its
 * own methods, and look at what a later load or a second device finds. Each test works in its own
 * temporary folder.
 */
#include "Await.h"
#include "RawHost.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"
#include "SimulatedDevice/DeviceStateFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Simulation;
using Tolvane::ACK;
using Tolvane::FIRMWARE_DATA;
using Tolvane::FIRMWARE_START;
using Tolvane::NACK;
using Tolvane::VERSION_REQUEST;

namespace
{
// A fresh folder for one test, removed when it ends.
class StateFolder
{
public:
    StateFolder()
    {
        // mkdtemp overwrites the six X's in this string, so it has to be a writable copy, and
        // folder is set from it only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "lowrig-sim-state-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    ~StateFolder() { std::filesystem::remove_all(folder); }
    std::string file(const std::string& name) const { return (folder / name).string(); }
    // Lists whatever is in the folder, so a temporary file left behind by a save would show up
    // beside the state file.
    std::vector<std::string> listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path folder;
};

std::vector<uint8_t> readBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, not an error; callers that care check
    // the size.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Truncation matters: without it, writing fewer bytes than before could leave old ones at the
    // end.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds the same content on every call, so a test can compare against a fresh sampleMemory()
// instead of keeping a copy.
DeviceMemory sampleMemory()
{
    DeviceMemory memory = factoryMemory({2, 3, 4}, {5, 6, 7});
    Blocks::writeGlobals({{512, 0x3E800000u}, {900, 7u}}, memory.globals.data());
    for (unsigned slot = 0; slot < cabinetSlotCount; ++slot)
    {
        // Dividing by 1024 is exact in binary floating point, so the samples can be compared for
        // equality after a round trip. The values also differ between slots at the same index,
        // which would expose swapped slots.
        for (size_t i = 0; i < cabinetSampleCount; ++i)
            memory.samples[slot][i] = static_cast<float>(slot) - static_cast<float>(i) / 1024.0f;
        memory.names[slot] = std::string("Slot ") + char('A' + slot);
    }
    return memory;
}

void expectSameMemory(const DeviceMemory& a, const DeviceMemory& b)
{
    EXPECT_EQ(a.systemVersion.major, b.systemVersion.major);
    EXPECT_EQ(a.systemVersion.minor, b.systemVersion.minor);
    EXPECT_EQ(a.systemVersion.patch, b.systemVersion.patch);
    EXPECT_EQ(a.dspVersion.major, b.dspVersion.major);
    EXPECT_EQ(a.dspVersion.minor, b.dspVersion.minor);
    EXPECT_EQ(a.dspVersion.patch, b.dspVersion.patch);
    EXPECT_EQ(a.globals, b.globals);
    // Exact comparison of floats is intended: a save and load must not round.
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.names, b.names);
}

SimulatedLowrigConfig configWithState(const std::string& path)
{
    SimulatedLowrigConfig config;
    config.stateFile = path;
    return config;
}
} // namespace

TEST(DeviceStateFile, SavedMemoryLoadsBackWholeAndNoTemporaryFileStays)
{
    StateFolder folder;
    const std::string path = folder.file("device.state");
    std::string problem;
    ASSERT_TRUE(saveStateFile(path, sampleMemory(), problem)) << problem;
    EXPECT_EQ(folder.listing(), std::vector<std::string>{"device.state"});
    EXPECT_EQ(readBytes(path).size(), stateFileSize);

    // Starts with zeroed versions, so the versions compared below can only have come from the
    // file.
    DeviceMemory loaded = factoryMemory({}, {});
    ASSERT_EQ(loadStateFile(path, loaded, problem), StateFileLoad::Loaded);
    expectSameMemory(loaded, sampleMemory());
}

TEST(DeviceStateFile, LayoutStartsWithMagicLayoutVersionAndFirmwareVersions)
{
    StateFolder folder;
    const std::string path = folder.file("device.state");
    std::string problem;
    ASSERT_TRUE(saveStateFile(path, sampleMemory(), problem)) << problem;
    const std::vector<uint8_t> bytes = readBytes(path);
    // Eight bytes of magic, the layout version 1 as four bytes with the low one first, then the
    // system version 2.3.4 and the DSP version 5.6.7, each padded with a zero to four bytes: 8 + 4
    // + 4 + 4 = 20.
    const std::vector<uint8_t> head{'L', 'R', 'S', 'I', 'M', 'M', 'E', 'M', 1, 0,
                                    0,   0,   2,   3,   4,   0,   5,   6,   7, 0};
    ASSERT_EQ(bytes.size(), stateFileSize);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20), head);
    // The globals block follows: key 512, then 0.25f.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 20, bytes.begin() + 28),
              (std::vector<uint8_t>{0x00, 0x02, 0, 0, 0x00, 0x00, 0x80, 0x3E}));
    // The checksum covers everything before its own four bytes, which close the file with the low
    // byte first.
    const uint32_t crc = crc32(bytes.data(), bytes.size() - 4);
    EXPECT_EQ(
        std::vector<uint8_t>(bytes.end() - 4, bytes.end()),
        (std::vector<uint8_t>{uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)}));
}

TEST(DeviceStateFile, MissingFileLeavesMemoryAlone)
{
    StateFolder folder;
    DeviceMemory memory = sampleMemory();
    std::string problem;
    EXPECT_EQ(loadStateFile(folder.file("none.state"), memory, problem), StateFileLoad::Missing);
    expectSameMemory(memory, sampleMemory());
}

TEST(DeviceStateFile, SavingIntoAMissingFolderFailsWithAReason)
{
    StateFolder folder;
    std::string problem;
    // Saving does not create folders; it fails and fills problem.
    EXPECT_FALSE(saveStateFile(folder.file("no/such/folder/device.state"), sampleMemory(), problem));
    EXPECT_FALSE(problem.empty());
}

// A saved state cut to size bytes (or grown with zeros), then with mask XORed into byte at.
struct Damage
{
    const char* label;
    size_t size;
    size_t at;
    // Zero leaves the byte as it is, for the cases that change just the size.
    uint8_t mask;
};

class DamagedStateFile : public testing::TestWithParam<Damage>
{
};

TEST_P(DamagedStateFile, IsReportedAndLeavesMemoryAlone)
{
    const Damage damage = GetParam();
    StateFolder folder;
    const std::string path = folder.file("device.state");
    std::string problem;
    // These versions differ from those of sampleMemory(), so a load that copied the header before
    // finding the damage would be caught below.
    ASSERT_TRUE(saveStateFile(path, factoryMemory({1, 4, 0}, {1, 2, 0}), problem));
    std::vector<uint8_t> bytes = readBytes(path);
    bytes.resize(damage.size, 0);
    // In the Empty case there is no byte 0 to change.
    if (damage.at < bytes.size())
        bytes[damage.at] ^= damage.mask;
    writeBytes(path, bytes);

    DeviceMemory memory = sampleMemory();
    EXPECT_EQ(loadStateFile(path, memory, problem), StateFileLoad::Damaged);
    EXPECT_FALSE(problem.empty());
    expectSameMemory(memory, sampleMemory());
}

// With an intact size, one changed bit is enough: 0x01 turns the magic's L into M, and 0x02 at
// byte 8 turns layout version 1 into 3. Byte 100 lies in the globals block, which begins at byte
// 20, and the last case hits the top byte of the stored checksum.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStateFile,
    testing::Values(Damage{"Empty", 0, 0, 0}, Damage{"OneByteShort", stateFileSize - 1, 0, 0},
                    Damage{"HalfTheFile", stateFileSize / 2, 0, 0},
                    Damage{"OneByteLong", stateFileSize + 1, 0, 0},
                    Damage{"WrongMagic", stateFileSize, 0, 0x01},
                    Damage{"OtherLayoutVersion", stateFileSize, 8, 0x02},
                    Damage{"FlippedGlobalsBit", stateFileSize, 100, 0x10},
                    Damage{"FlippedSampleBit", stateFileSize, 16000, 0x01},
                    Damage{"FlippedChecksumBit", stateFileSize, stateFileSize - 1, 0x80}),
    [](const testing::TestParamInfo<Damage>& named) { return std::string(named.param.label); });

TEST(DeviceStateFile, AFolderInPlaceOfTheFileIsDamaged)
{
    StateFolder folder;
    const std::string path = folder.file("device.state");
    // The path exists but holds no readable file, so the result must be Damaged and not Missing.
    std::filesystem::create_directory(path);
    DeviceMemory memory = sampleMemory();
    std::string problem;
    EXPECT_EQ(loadStateFile(path, memory, problem), StateFileLoad::Damaged);
    expectSameMemory(memory, sampleMemory());
}

TEST(SimulatedDeviceState, SecondDeviceOverTheFileHasWhatTheFirstAccepted)
{
    StateFolder folder;
    const std::string path = folder.file("device.state");
    std::vector<uint8_t> name(1024, 0);
    // One character per four-byte word; the zeros already there end the name.
    for (size_t i = 0; i < 6; ++i)
        name[4 * i] = static_cast<uint8_t>("Cellar"[i]);
    {
        // The first device lives in this inner scope, so it is gone before the second one opens
        // the same file.
        SimulatedLowrigConfig config = configWithState(path);
        // The same four bytes are sent in FIRMWARE_START below.
        config.firmwareGuard = {1, 2, 3, 4};
        config.detachAfterFirmwareMs = 0;
        config.restartDelayMs = 0;
        RawHost host(config);
        host.setParameter(517, -12.0f);
        // 256 is the block's length in words: 1024 bytes / 4.
        ASSERT_EQ(host.writeBlock(9, 1, name, 256, Blocks::checksum(name.data(), name.size())), ACK);
        // A refused write changes nothing.
        ASSERT_EQ(host.writeBlock(9, 2, name, 256, 0), NACK);
        ASSERT_EQ(host.exchange({FIRMWARE_START, 5, 0, 1, 2, 3, 4}).at(0), ACK);
        const auto image = buildDeviceFirmwareImage(1, 3, 0, std::vector<uint8_t>(20, 9));
        // The length field is a single byte, so the image has to stay small enough to go in one
        // chunk.
        std::vector<uint8_t> chunk{FIRMWARE_DATA, static_cast<uint8_t>(image.size())};
        chunk.insert(chunk.end(), image.begin(), image.end());
        // The device leaves the bus at once after the last chunk: its answer may go with it.
        host.send(chunk);
        // Without this wait the host could be destroyed before the device has taken the new
        // firmware.
        ASSERT_TRUE(awaitCondition([&] { return host.device.restartCount() == 1; }));
    }

    SimulatedLowrigConfig config = configWithState(path);
    // Differs from the 1.3.0 that was installed, to show that the version in the file wins over
    // the configured one.
    config.dspVersion = {1, 1, 9};
    RawHost second(config);
    EXPECT_EQ(second.device.globals().at(517), 0xC1400000u); // -12.0f
    EXPECT_EQ(second.device.globals().at(512), factoryGlobals().at(512));
    EXPECT_EQ(second.device.cabinetName(1), "Cellar");
    // Slot 2 was the target of the refused write and must still have its factory name.
    EXPECT_EQ(second.device.cabinetName(2), factoryCabinetNames()[2]);
    EXPECT_EQ(second.device.dspVersion().minor, 3);
    const auto version = second.exchange({VERSION_REQUEST, 0});
    ASSERT_GE(version.size(), 9u);
    // After two leading bytes come the request's code, the system version 1.4.0 and the DSP
    // version 1.3.0 from the installed image.
    EXPECT_EQ(std::vector<uint8_t>(version.begin() + 2, version.begin() + 9),
              (std::vector<uint8_t>{VERSION_REQUEST, 1, 4, 0, 1, 3, 0}));
}

TEST(SimulatedDeviceState, DeviceOverADamagedFileSaysSoAndStartsFromTheFactoryState)
{
    StateFolder folder;
    const std::string path = folder.file("device.state");
    writeBytes(path, {'L', 'R', 'S', 'I'});
    // Capturing has to begin before the device is built, because the warning is printed during
    // construction.
    testing::internal::CaptureStdout();
    auto host = std::make_unique<RawHost>(configWithState(path));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("WARNING: Simulated device: state file " + path + " is damaged (too short)"),
              std::string::npos)
        << log;
    EXPECT_EQ(host->device.globals(), factoryGlobals());
    EXPECT_EQ(host->device.cabinetName(0), factoryCabinetNames()[0]);

    // Its first accepted change replaces the damaged file with a whole state.
    host->device.setCabinetName(0, "Attic");
    // Destroys the host and its device before the file is read back.
    host.reset();
    DeviceMemory memory = factoryMemory({}, {});
    std::string problem;
    ASSERT_EQ(loadStateFile(path, memory, problem), StateFileLoad::Loaded) << problem;
    EXPECT_EQ(memory.names[0], "Attic");
}

TEST(SimulatedDeviceState, DeviceWithoutAFileStartsFromTheFactoryStateAndCreatesIt)
{
    StateFolder folder;
    const std::string path = folder.file("device.state");
    RawHost host(configWithState(path));
    EXPECT_EQ(host.device.globals(), factoryGlobals());
    // Starting up alone writes nothing; the file appears with the first change.
    EXPECT_TRUE(folder.listing().empty());
    host.device.turnKnob(512, 0.5f);
    DeviceMemory memory = factoryMemory({}, {});
    std::string problem;
    // The device is still running and nothing is awaited here, so the change must be on disk by
    // the time turnKnob returns.
    ASSERT_EQ(loadStateFile(path, memory, problem), StateFileLoad::Loaded) << problem;
    EXPECT_EQ(Blocks::readGlobals(memory.globals.data(), memory.globals.size()).at(512), 0x3F000000u);
}

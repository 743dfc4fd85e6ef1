#include "Bundles/BackupArchive.h"
#include "Bundles/IOUtils.h"
#include "DataFiles/TolvaneDataFile.h"
#include "TempFolder.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
const std::vector<std::string> simulated = {"LOWRIG_SIMULATED_DEVICE=1"};

ToolRun runOnDevice(const TempFolder& temp, const std::vector<std::string>& arguments)
{
    return runTool(temp.get(), arguments, simulated);
}

void expectOneErrorLine(const ToolRun& run, int status, const std::string& part)
{
    EXPECT_EQ(run.exitCode, status);
    EXPECT_TRUE(run.out.empty()) << run.out;
    ASSERT_EQ(run.errLines().size(), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("lowrig-tool: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
}

juce::StringArray outputLines(const ToolRun& run)
{
    juce::StringArray lines;
    lines.addLines(juce::String(run.out));
    lines.removeEmptyStrings();
    return lines;
}

// The value after "name: " among lines.
juce::String field(const juce::StringArray& lines, const juce::String& name)
{
    for (const auto& line : lines)
        if (line.startsWith(name + ": "))
            return line.fromFirstOccurrenceOf(": ", false, false);
    return "<missing " + name + ">";
}
} // namespace

TEST(DeviceCommands, InfoShowsVersionsTheNineParametersAndThreeCabinetsTheSameInTextAndJson)
{
    TempFolder temp;
    const ToolRun text = runOnDevice(temp, {"device", "info"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const juce::StringArray lines = outputLines(text);
    const juce::StringArray names = {"percent-a", "percent-b", "level", "output", "stage-a",
                                     "stage-b",   "amp-1",     "amp-2", "amp-3"};
    ASSERT_EQ(lines.size(), 4 + names.size() + 3) << text.out;
    EXPECT_EQ(lines[0], "device: sim:lowrig");
    for (int i = 0; i < names.size(); ++i)
        EXPECT_TRUE(lines[4 + i].startsWith(names[i] + ": ")) << lines[4 + i];

    const ToolRun json = runOnDevice(temp, {"device", "info", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const juce::var parsed = juce::JSON::parse(juce::String(json.out));
    EXPECT_EQ(parsed["systemFirmware"].toString(), field(lines, "system firmware"));
    EXPECT_EQ(parsed["dspFirmware"].toString(), field(lines, "DSP firmware"));
    const juce::Array<juce::var>* parameters = parsed["parameters"].getArray();
    ASSERT_NE(parameters, nullptr);
    ASSERT_EQ(parameters->size(), names.size());
    for (int i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ((*parameters)[i]["name"].toString(), names[i]);
        EXPECT_EQ((*parameters)[i]["shown"].toString(), field(lines, names[i]));
    }
    const juce::Array<juce::var>* cabinets = parsed["cabinets"].getArray();
    ASSERT_NE(cabinets, nullptr);
    ASSERT_EQ(cabinets->size(), 3);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ((*cabinets)[slot].toString(), field(lines, "cabinet " + juce::String(slot)));
}

TEST(DeviceCommands, ListShowsTheSimulatedDevice)
{
    TempFolder temp;
    const ToolRun run = runOnDevice(temp, {"device", "list", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const juce::var parsed = juce::JSON::parse(juce::String(run.out));
    ASSERT_TRUE(parsed.isArray()) << run.out;
    ASSERT_EQ(parsed.size(), 1);
    EXPECT_EQ(parsed[0]["path"].toString(), "sim:lowrig");
    EXPECT_EQ(parsed[0]["productId"].toString(), "0x003F");
    EXPECT_TRUE(static_cast<bool>(parsed[0]["mayOpen"]));
    EXPECT_TRUE(parsed[0]["inUseBy"].isVoid());
}

struct SetCase
{
    const char* name;
    std::vector<std::string> words;
    std::string printed;
};

class DeviceSetTakes : public testing::TestWithParam<SetCase>
{
};

TEST_P(DeviceSetTakes, TheValueAndReadsItBackFromTheDevice)
{
    TempFolder temp;
    std::vector<std::string> words = {"device", "set"};
    words.insert(words.end(), GetParam().words.begin(), GetParam().words.end());
    const ToolRun run = runOnDevice(temp, words);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().printed + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Values, DeviceSetTakes,
    testing::Values(SetCase{"LevelInDb", {"level", "-3.5"}, "level: -3.5 dB"},
                    SetCase{"LevelWithUnitAndComma", {"level", "-12,25 dB"}, "level: -12.3 dB"},
                    SetCase{"PercentById", {"512", "40 %"}, "percent-a: 40 %"},
                    SetCase{"ChoiceByText", {"amp-1", "tube amp"}, "amp-1: TUBE AMP"},
                    SetCase{"ChoiceWithPairs", {"stage-b", "CAB"}, "stage-b: CAB"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DeviceCommands, RefusedValuesAndNamesAreUsageErrorsThatGiveTheRange)
{
    TempFolder temp;
    expectOneErrorLine(runOnDevice(temp, {"device", "set", "level", "12.1"}), 2, "from -24.0 dB to 12.0 dB");
    expectOneErrorLine(runOnDevice(temp, {"device", "set", "percent-b", "loud"}), 2, "from 0 % to 100 %");
    expectOneErrorLine(runOnDevice(temp, {"device", "set", "output", "XLR"}), 2, "\"OUT\", \"OUT+XLR\"");
    expectOneErrorLine(runOnDevice(temp, {"device", "get", "volume"}), 2, "no parameter called 'volume'");
}

TEST(DeviceCommands, BackupAndCabGetWriteWhatTheDeviceHolds)
{
    TempFolder temp;
    const ToolRun info = runOnDevice(temp, {"device", "info"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const ToolRun backup = runOnDevice(temp, {"device", "backup", "saved.bbu"});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    EXPECT_EQ(backup.errLines(),
              (std::vector<std::string>{"backup: 0%", "backup: 33%", "backup: 66%", "backup: 100%"}));
    LowrigArchive archive;
    ASSERT_TRUE(Lowrig::readBackupBundle(temp.file("saved.bbu"), archive).ok);
    ASSERT_EQ(archive.cabinets.size(), 3u);
    ASSERT_NE(archive.globals, nullptr);
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(archive.cabinets[static_cast<size_t>(slot)].slot, slot);
        EXPECT_EQ(juce::String(archive.cabinets[static_cast<size_t>(slot)].cabinet.name),
                  field(outputLines(info), "cabinet " + juce::String(slot)));
    }

    const ToolRun get = runOnDevice(temp, {"device", "cab", "get", "1", "one.cab"});
    ASSERT_EQ(get.exitCode, 0) << get.err;
    juce::FileInputStream input(temp.file("one.cab"));
    Lowrig::InStreamWrapper stream(input);
    Cabinet cabinet;
    int32_t index = -1;
    ASSERT_TRUE(readCabinetFile(stream, cabinet, &index).ok);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(cabinet.name, archive.cabinets[1].cabinet.name);
    EXPECT_EQ(cabinet.samples, archive.cabinets[1].cabinet.samples);
}

TEST(DeviceCommands, RestoreWritesABundleAndRefusesADamagedOneWithoutTouchingTheDevice)
{
    TempFolder temp;
    ASSERT_EQ(runOnDevice(temp, {"device", "backup", "saved.bbu"}).exitCode, 0);
    const ToolRun restored = runOnDevice(temp, {"device", "restore", "saved.bbu"});
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(restored.errLines().back(), "restore: 100%");

    ASSERT_TRUE(temp.file("damaged.bbu").replaceWithText("PK\x03\x04 not really a zip"));
    expectOneErrorLine(runOnDevice(temp, {"device", "restore", "damaged.bbu"}), 1,
                       "the device was not touched");
    expectOneErrorLine(runOnDevice(temp, {"device", "restore", "missing.bbu"}), 1, "no such file");
}

TEST(DeviceCommands, CabSendTakesWhatTheImportTakes)
{
    TempFolder temp;
    ASSERT_EQ(runOnDevice(temp, {"device", "cab", "get", "0", "zero.cab"}).exitCode, 0);
    const ToolRun sent = runOnDevice(temp, {"device", "cab", "send", "2", "zero.cab", "--name", "Copied"});
    EXPECT_EQ(sent.exitCode, 0) << sent.err;
    ASSERT_TRUE(temp.file("noise.wav").replaceWithText("RIFF junk"));
    expectOneErrorLine(runOnDevice(temp, {"device", "cab", "send", "1", "noise.wav"}), 1, "not a supported");
    expectOneErrorLine(runOnDevice(temp, {"device", "cab", "send", "3", "zero.cab"}), 2,
                       "SLOT must be 0, 1 or 2");
}

TEST(DeviceCommands, FirmwareSendsTheBuiltInImageToTheSimulatedDeviceAndTakesItBackAfterItsRestart)
{
    TempFolder temp;
    const ToolRun run = runOnDevice(temp, {"device", "firmware"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "firmware updated; the device is at sim:lowrig#1\n");
    EXPECT_NE(run.err.find("firmware: 100%"), std::string::npos) << run.err;

    ASSERT_TRUE(temp.file("bad.ldr").create());
    expectOneErrorLine(runOnDevice(temp, {"device", "firmware", "bad.ldr"}), 1, "cannot read firmware file");
}

TEST(DeviceCommands, WithoutTheDeviceOrWithAPathThatIsNotThereNothingRuns)
{
    TempFolder temp;
    expectOneErrorLine(runTool(temp.get(), {"device", "info"}), 1, "no Lowrig device is attached");
    expectOneErrorLine(runOnDevice(temp, {"device", "info", "--device", "/dev/hidraw99"}), 1,
                       "no Lowrig device at /dev/hidraw99");
    EXPECT_FALSE(temp.file("x.bbu").exists());
}

/*
 * Runs the command-line tool as a process against virtual hidraw devices and checks its exit
 * codes, its output and the files it leaves. Each test makes its own temporary folder, which also
 * holds the tool's settings, then one or more devices whose options set firmware version, product,
 * latency or silence. The tests take a device through reading, writing, backup and restore, update
 * its firmware, pull it out during a transfer, leave it mute, and attach two at once. Exit code 1
 * stands for a failed command and 2 for a device choice the user still has to make.
 */
#include "BuiltInData/BuiltInData.h"
#include "Bundles/BackupArchive.h"
#include "Bundles/IOUtils.h"
#include "DataFiles/TolvaneDataFile.h"
#include "TempFolder.h"
#include "VirtualDevice.h"

#include <gtest/gtest.h>

#include <regex>

// lowrig-tool, and with it the editor's device stack over hidapi's hidraw backend, against
// virtual devices the kernel lists as hidraw nodes. Runs inside a virtual machine as root.

namespace
{
// The tool's settings, and with them its safety backups, live in the test's folder.
ToolRun runIn(const TempFolder& temp, const std::vector<std::string>& arguments)
{
    return runTool(temp.get(), arguments,
                   {"XDG_CONFIG_HOME=" + temp.file("config").getFullPathName().toStdString()});
}

// Progress is printed line by line; blank lines are dropped first, or a final newline could hide
// the last one. Empty when there is no text.
std::string lastLine(const std::string& text)
{
    juce::StringArray lines;
    lines.addLines(juce::String(text));
    lines.removeEmptyStrings();
    return lines.isEmpty() ? std::string() : lines[lines.size() - 1].toStdString();
}

// The tool's one error line among its log.
std::string errorLine(const std::string& err)
{
    juce::StringArray lines;
    lines.addLines(juce::String(err));
    for (const auto& line : lines)
    {
        if (line.startsWith("lowrig-tool: "))
            return line.toStdString();
    }
    return {};
}

bool readCabinetAt(const juce::File& file, Tolvane::TolvaneData::Cabinet& cabinet)
{
    juce::FileInputStream input(file);
    Lowrig::InStreamWrapper stream(input);
    // The file must have opened before it is parsed: the && keeps readCabinetFile() off a stream
    // that failed.
    return input.openedOk() && Tolvane::readCabinetFile(stream, cabinet).ok;
}
} // namespace

TEST(KernelPath, EveryDeviceCommandReachesTheVirtualDeviceAndRoundTrips)
{
    TempFolder temp;
    VirtualDevice device(temp.get(), "device");
    ASSERT_FALSE(device.node().empty());
    EXPECT_TRUE(std::regex_match(device.node(), std::regex("/dev/hidraw[0-9]+"))) << device.node();

    const ToolRun list = runIn(temp, {"device", "list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, device.node() + "  product 0x003F (normal)  may be opened\n");

    const ToolRun info = runIn(temp, {"device", "info"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("device: " + device.node() + "\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("DSP firmware: 1.2.1\n"), std::string::npos) << info.out;

    // The backup below holds -3. The level is later set to -9, and only a restore that writes it
    // can bring -3 back.
    ASSERT_EQ(runIn(temp, {"device", "set", "level", "-3"}).exitCode, 0);
    EXPECT_EQ(runIn(temp, {"device", "get", "level"}).out, "-3.0 dB\n");
    const ToolRun backup = runIn(temp, {"device", "backup", "saved.bbu"});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    EXPECT_EQ(lastLine(backup.err), "backup: 100%");

    ASSERT_EQ(runIn(temp, {"factory", "export", "8x10 SVT", "svt.cab"}).exitCode, 0);
    // Sent after the backup was taken, so the restore below also has to put cabinet 2 back as it
    // was.
    const ToolRun sent = runIn(temp, {"device", "cab", "send", "2", "svt.cab"});
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    ASSERT_EQ(runIn(temp, {"device", "cab", "get", "2", "back.cab"}).exitCode, 0);
    Tolvane::TolvaneData::Cabinet sentCabinet;
    Tolvane::TolvaneData::Cabinet readBack;
    ASSERT_TRUE(readCabinetAt(temp.file("svt.cab"), sentCabinet));
    ASSERT_TRUE(readCabinetAt(temp.file("back.cab"), readBack));
    EXPECT_EQ(readBack.name, sentCabinet.name);
    // The samples are compared exactly: neither the file format nor the transfer may round them.
    EXPECT_EQ(readBack.samples, sentCabinet.samples);

    ASSERT_EQ(runIn(temp, {"device", "set", "level", "-9"}).exitCode, 0);
    const ToolRun restored = runIn(temp, {"device", "restore", "saved.bbu"});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(runIn(temp, {"device", "get", "level"}).out, "-3.0 dB\n");
    ASSERT_EQ(runIn(temp, {"device", "backup", "again.bbu"}).exitCode, 0);
    Tolvane::TolvaneData::LowrigArchive saved;
    Tolvane::TolvaneData::LowrigArchive again;
    ASSERT_TRUE(Lowrig::readBackupBundle(temp.file("saved.bbu"), saved).ok);
    ASSERT_TRUE(Lowrig::readBackupBundle(temp.file("again.bbu"), again).ok);
    ASSERT_EQ(again.cabinets.size(), saved.cabinets.size());
    for (size_t slot = 0; slot < saved.cabinets.size(); ++slot)
        EXPECT_EQ(again.cabinets[slot].cabinet.samples, saved.cabinets[slot].cabinet.samples) << slot;

    EXPECT_EQ(device.unplug(), 0) << device.finalOutput();
}

TEST(KernelPath, AFirmwareUpdateFromAFileRestartsTheDeviceUnderANodeTheToolFindsAgain)
{
    TempFolder temp;
    // Older than the built-in image, so that 1.2.1 in the last check can only come from the
    // update.
    VirtualDevice device(temp.get(), "device", "dsp=1.1.9");
    ASSERT_FALSE(device.node().empty());
    const ToolRun builtIn = runIn(temp, {"device", "firmware"});
    EXPECT_EQ(builtIn.exitCode, 1);
    EXPECT_EQ(builtIn.err,
              "lowrig-tool: the built-in firmware image is for the simulated device only: give the "
              "maker's .ldr file\n");

    const LowrigBuiltInData::EmbeddedFile image = LowrigBuiltInData::builtInFirmware();
    ASSERT_TRUE(temp.file("image.ldr").replaceWithData(image.data, image.size));
    const ToolRun updated = runIn(temp, {"device", "firmware", "image.ldr"});
    ASSERT_EQ(updated.exitCode, 0) << updated.err;
    // The restarted device is a new node, whose number may differ, so the expected path has to be
    // asked for after the update.
    const std::string restartedAt = device.awaitNextNode();
    EXPECT_EQ(updated.out, "firmware updated; the device is at " + restartedAt + "\n");
    const ToolRun info = runIn(temp, {"device", "info"});
    EXPECT_NE(info.out.find("DSP firmware: 1.2.1\n"), std::string::npos) << info.out << info.err;
}

namespace
{
struct UnplugCase
{
    const char* name;
    std::vector<std::string> command;
    // What standard error shows when the transfer begins (a cabinet write follows the refresh).
    std::string underway;
    // How the one error line starts, after "lowrig-tool: "; NODE stands for the device's node.
    std::string message;
};

std::string withNode(std::string text, const std::string& node)
{
    // Relies on the node path not containing NODE, as the search goes on from the start of the
    // replaced text.
    for (size_t at = text.find("NODE"); at != std::string::npos; at = text.find("NODE", at))
        text.replace(at, 4, node);
    return text;
}

class UnpluggedDuring : public testing::TestWithParam<UnplugCase>
{
};
} // namespace

TEST_P(UnpluggedDuring, FailsWithTheReasonLeavesNoFileAndTheDeviceIsFoundWhenItComesBack)
{
    const UnplugCase& c = GetParam();
    TempFolder temp;
    {
        // A fast device makes the files the commands need. The block ends its life before the slow
        // one appears; with two attached the tool would ask which to use.
        VirtualDevice quick(temp.get(), "device");
        ASSERT_EQ(runIn(temp, {"device", "backup", "saved.bbu"}).exitCode, 0);
        ASSERT_EQ(runIn(temp, {"factory", "export", "8x10 SVT", "svt.cab"}).exitCode, 0);
    }
    // Slow enough that each transfer takes seconds.
    VirtualDevice device(temp.get(), "device", "latency=15");
    ASSERT_FALSE(device.node().empty());
    RunningTool tool(temp.get(), c.command,
                     {"XDG_CONFIG_HOME=" + temp.file("config").getFullPathName().toStdString()});
    // Pulling the device out before this text shows would test the connect or the refresh, not the
    // transfer.
    ASSERT_TRUE(pollUntil([&] { return tool.errSoFar().find(c.underway) != std::string::npos; },
                          std::chrono::seconds(120),
                          [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }))
        << tool.errSoFar();
    EXPECT_EQ(device.unplug(), 0) << device.finalOutput();
    const ToolRun run = tool.finish();
    EXPECT_EQ(run.exitCode, 1);
    // rfind() from position 0 tests for a prefix: the restore's message goes on with what was
    // written, which depends on the moment of the unplugging.
    EXPECT_EQ(errorLine(run.err).rfind("lowrig-tool: " + withNode(c.message, device.node()), 0), 0u)
        << run.err;
    // Matters for the backup, the one case that names this file: a partial one must not stay
    // behind.
    EXPECT_FALSE(temp.file("out.bbu").exists());

    // The exact list below shows that the old node is gone and only this one is found.
    VirtualDevice back(temp.get(), "device");
    ASSERT_FALSE(back.node().empty());
    EXPECT_EQ(runIn(temp, {"device", "list"}).out,
              back.node() + "  product 0x003F (normal)  may be opened\n");
    EXPECT_EQ(runIn(temp, {"device", "info"}).exitCode, 0);
}

// The backup and the restore are cut at 33%, with part of the data through. The restore skips its
// safety backup, so it goes straight to writing. The cabinet write waits for a log line instead,
// which belongs to the refresh just before the write.
INSTANTIATE_TEST_SUITE_P(
    Transfers, UnpluggedDuring,
    testing::Values(
        UnplugCase{"Backup",
                   {"device", "backup", "out.bbu"},
                   "backup: 33%",
                   "cannot read the device: the device at NODE went away"},
        UnplugCase{"Restore",
                   {"device", "restore", "saved.bbu", "--no-safety-backup"},
                   "restore: 33%",
                   "restore failed (the device at NODE went away): written to the device: "},
        UnplugCase{"CabinetWrite",
                   {"--verbose", "device", "cab", "send", "1", "svt.cab"},
                   "Cabinet 2 name: ",
                   "cannot send the cabinet: the device at NODE went away; cabinet 1 may hold part of the "
                   "new samples: send it again"}),
    [](const testing::TestParamInfo<UnplugCase>& param) { return param.param.name; });

TEST(KernelPath, ADeviceThatNeverAnswersIsNamedWithItsProductWithinThePingTimeout)
{
    TempFolder temp;
    VirtualDevice device(temp.get(), "device", "answers=none", "0x003C");
    ASSERT_FALSE(device.node().empty());
    const ToolRun info = runIn(temp, {"device", "info"});
    EXPECT_EQ(info.exitCode, 1);
    // Compared in full, so no other log line or second error may appear on standard error.
    EXPECT_EQ(info.err,
              "lowrig-tool: the device at " + device.node() +
                  " (product 0x003C) does not answer: it may be another board that uses the same USB "
                  "ids, or its firmware has stopped; unplug it and plug it in again\n");
}

TEST(KernelPath, WithTwoDevicesTheToolAsksForOneAndDeviceChoosesIt)
{
    TempFolder temp;
    VirtualDevice first(temp.get(), "first");
    VirtualDevice second(temp.get(), "second", "", "0x003C");
    ASSERT_FALSE(first.node().empty());
    ASSERT_FALSE(second.node().empty());
    ASSERT_NE(first.node(), second.node());

    const ToolRun ambiguous = runIn(temp, {"device", "info"});
    // 2, not 1: nothing failed, the command lacks a choice.
    EXPECT_EQ(ambiguous.exitCode, 2);
    EXPECT_NE(ambiguous.err.find("2 Lowrig devices are attached"), std::string::npos) << ambiguous.err;
    ASSERT_EQ(runIn(temp, {"device", "set", "level", "-12", "--device", second.node()}).exitCode, 0);
    EXPECT_EQ(runIn(temp, {"device", "get", "level", "--device", second.node()}).out, "-12.0 dB\n");
    // The first device still has its old level, so the set went to the chosen one alone.
    EXPECT_EQ(runIn(temp, {"device", "get", "level", "--device", first.node()}).out, "-6.5 dB\n");
}

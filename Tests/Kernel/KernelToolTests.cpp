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

std::string lastLine(const std::string& text)
{
    juce::StringArray lines;
    lines.addLines(juce::String(text));
    lines.removeEmptyStrings();
    return lines.isEmpty() ? std::string() : lines[lines.size() - 1].toStdString();
}

bool readCabinetAt(const juce::File& file, Tolvane::TolvaneData::Cabinet& cabinet)
{
    juce::FileInputStream input(file);
    Lowrig::InStreamWrapper stream(input);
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

    ASSERT_EQ(runIn(temp, {"device", "set", "level", "-3"}).exitCode, 0);
    EXPECT_EQ(runIn(temp, {"device", "get", "level"}).out, "-3.0 dB\n");
    const ToolRun backup = runIn(temp, {"device", "backup", "saved.bbu"});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    EXPECT_EQ(lastLine(backup.err), "backup: 100%");

    ASSERT_EQ(runIn(temp, {"factory", "export", "8x10 SVT", "svt.cab"}).exitCode, 0);
    const ToolRun sent = runIn(temp, {"device", "cab", "send", "2", "svt.cab"});
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    ASSERT_EQ(runIn(temp, {"device", "cab", "get", "2", "back.cab"}).exitCode, 0);
    Tolvane::TolvaneData::Cabinet sentCabinet;
    Tolvane::TolvaneData::Cabinet readBack;
    ASSERT_TRUE(readCabinetAt(temp.file("svt.cab"), sentCabinet));
    ASSERT_TRUE(readCabinetAt(temp.file("back.cab"), readBack));
    EXPECT_EQ(readBack.name, sentCabinet.name);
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

/*
 * Checks the two pure functions behind the status texts, without a window or a device. One turns a
 * state number, an error text and two flags into overlay text, a busy flag and a progress flag;
 * the other builds the version line from a connected flag, a version record and a simulated flag.
 * Everything is passed in as arguments, so the tests share no state and need no order.
 */
#include "UI/Main/StatusPresentation.h"

#include <gtest/gtest.h>

using State = Lowrig::LowrigEditorService::State;

TEST(StatusPresentation, EachStateHasItsTextBusyIndicatorAndProgressBar)
{
    struct Case
    {
        // A plain integer, so that the table can also hold 12 and -1, which it lists without a
        // state name and expects to give an empty text.
        int32_t state;
        const char* text;
        bool busy;
        bool progress;
    };
    const Case cases[] = {
        {State::NotConnected, "Not Connected\nConnect the Lowrig by USB", false, false},
        {State::Idle, "", false, false},
        {State::Busy, "Busy", true, false},
        {State::Refreshing, "Refreshing...", true, false},
        {State::Sending, "Sending...", true, false},
        {State::Receiving, "Receiving...", true, false},
        {State::Restoring, "Sending...", true, true},
        {State::BackingUp, "Receiving...", true, true},
        {State::UpdatingFirmware, "Updating FW...", true, true},
        {State::AwaitingReconnect, "Update Complete\nPlease disconnect/reconnect power supply", false, false},
        {State::FirmwareUpdateRequired,
         "Firmware update required\nSelect 'Update Firmware' from the file menu", false, false},
        {State::ErrorState, "Error:\nFailed to get globals", false, false},
        {12, "", false, false},
        {-1, "", false, false},
    };
    // The same error text goes in for each row, which shows that ErrorState alone displays it.
    for (const auto& c : cases)
    {
        const auto view = overlayStatusFor(c.state, "Failed to get globals");
        EXPECT_EQ(view.text, c.text) << c.state;
        EXPECT_EQ(view.busy, c.busy) << c.state;
        EXPECT_EQ(view.showsProgress, c.progress) << c.state;
    }
}

TEST(StatusPresentation, TheVersionLineShowsTheDSPFirmwareOfAConnectedDevice)
{
    Tolvane::TolvaneData::FirmwareVersionInfo version;
    // The 9 must not turn up in the line: the firmware version comes from the dsp fields, here
    // 1.2.3.
    version.systemMajor = 9;
    version.dspMajor = 1;
    version.dspMinor = 2;
    version.dspPatch = 3;
    EXPECT_EQ(versionLine(true, version), "Editor Version: 1.2.1.0   -   Firmware Version: 1.2.3");
    EXPECT_EQ(versionLine(false, version), "Editor Version: 1.2.1.0");
    // A non-zero reserved2 becomes a fourth number, while the default leaves the version at three.
    version.reserved2 = 7;
    EXPECT_EQ(versionLine(true, version), "Editor Version: 1.2.1.0   -   Firmware Version: 1.2.3.7");
    // 200 does not fit a signed byte, where it would print as -56.
    version.dspMajor = 200;
    EXPECT_EQ(versionLine(true, version), "Editor Version: 1.2.1.0   -   Firmware Version: 200.2.3.7");
}

TEST(StatusPresentation, NotConnectedNamesTheUdevRuleWhenTheDeviceMayNotBeOpened)
{
    const auto view = overlayStatusFor(State::NotConnected, {}, true);
    EXPECT_TRUE(view.text.startsWith("Not Connected\n"));
    EXPECT_TRUE(view.text.contains("packaging/69-lowrig.rules"));
    EXPECT_FALSE(view.text.contains("Connect the Lowrig by USB"));
    // The flag changes the NotConnected text and must leave Idle empty.
    EXPECT_EQ(overlayStatusFor(State::Idle, {}, true).text, "");
}

TEST(StatusPresentation, APendingRetryIsSaidAfterTheErrorAndInsteadOfHowToConnect)
{
    EXPECT_EQ(overlayStatusFor(State::ErrorState, "Timeout", false, true).text,
              "Error:\nTimeout\nRetrying...");
    EXPECT_EQ(overlayStatusFor(State::NotConnected, {}, false, true).text, "Not Connected\nRetrying...");
    // With both flags set, the retry notice wins over the udev rule.
    EXPECT_EQ(overlayStatusFor(State::NotConnected, {}, true, true).text, "Not Connected\nRetrying...");
    EXPECT_EQ(overlayStatusFor(State::Idle, {}, false, true).text, "");
    EXPECT_EQ(overlayStatusFor(State::Refreshing, {}, false, true).text, "Refreshing...");
}

TEST(StatusPresentation, BeforeTheVersionsAreReadTheLineShowsTheEditorOnlyAndNamesTheSimulatedDevice)
{
    // A record left at its defaults counts as not read, so the firmware part is left out even
    // though the device is connected.
    Tolvane::TolvaneData::FirmwareVersionInfo unread;
    EXPECT_EQ(versionLine(true, unread), "Editor Version: 1.2.1.0");
    EXPECT_EQ(versionLine(true, unread, true), "Editor Version: 1.2.1.0   -   Simulated device");
    Tolvane::TolvaneData::FirmwareVersionInfo read;
    read.dspMajor = 1;
    read.dspMinor = 2;
    read.dspPatch = 1;
    EXPECT_EQ(versionLine(true, read, true),
              "Editor Version: 1.2.1.0   -   Firmware Version: 1.2.1   -   Simulated device");
}

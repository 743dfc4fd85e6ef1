/*
 * Turns the service's state and version numbers into the texts and flags StatusView puts on
 * screen, using nothing but the arguments and keeping nothing between calls.
 */
#include "UI/Main/StatusPresentation.h"

using State = Lowrig::LowrigEditorService::State;

OverlayStatus overlayStatusFor(int32_t state, const juce::String& errorMessage, bool lacksPermission,
                               bool retrying)
{
    constexpr const char* retryLine = "\nRetrying...";
    switch (state)
    {
    case State::NotConnected:
        // Tested before the permission case, so while a retry is pending neither the USB nor the
        // udev advice appears.
        if (retrying)
            return {juce::String("Not Connected") + retryLine, false, false};
        return {lacksPermission
                    ? "Not Connected\nThe Lowrig is attached but may not be opened: install the udev "
                      "rule packaging/69-lowrig.rules"
                    : "Not Connected\nConnect the Lowrig by USB",
                false, false};
    case State::Busy:
        return {"Busy", true, false};
    case State::Refreshing:
        return {"Refreshing...", true, false};
    case State::Sending:
        return {"Sending...", true, false};
    case State::Receiving:
        return {"Receiving...", true, false};
    case State::Restoring:
        // Restoring and BackingUp share their texts with Sending and Receiving and differ only in
        // asking for the progress bar.
        return {"Sending...", true, true};
    case State::BackingUp:
        return {"Receiving...", true, true};
    case State::UpdatingFirmware:
        return {"Updating FW...", true, true};
    case State::AwaitingReconnect:
        return {"Update Complete\nPlease disconnect/reconnect power supply", false, false};
    case State::FirmwareUpdateRequired:
        return {"Firmware update required\nSelect 'Update Firmware' from the file menu", false, false};
    case State::ErrorState:
        return {"Error:\n" + errorMessage + (retrying ? retryLine : ""), false, false};
    default:
        // The empty text matters beyond the overlay: StatusView::showState returns true for it,
        // and the update pass then enables the controls.
        return {};
    }
}

juce::String versionLine(bool hasDevice, const Tolvane::TolvaneData::FirmwareVersionInfo& version,
                         bool simulated)
{
    constexpr const char* separator = "   -   ";
    juce::String line = juce::String("Editor Version: ") + JUCE_APPLICATION_VERSION_STRING;
    // One non-zero part is enough: 0.1.0 counts as read.
    const auto versionsRead = version.dspMajor != 0 || version.dspMinor != 0 || version.dspPatch != 0;
    if (hasDevice && versionsRead)
    {
        line << separator << "Firmware Version: " << juce::String(version.dspMajor) << "."
             << juce::String(version.dspMinor) << "." << juce::String(version.dspPatch);
        if (version.reserved2 != 0)
            line << "." << juce::String(version.reserved2);
    }
    if (simulated)
        line << separator << "Simulated device";
    return line;
}

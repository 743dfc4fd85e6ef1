#pragma once

#include "EditorService/LowrigEditorService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// How the window presents the service's state, the versions and errors.

constexpr uint32_t statusLineColour = 0xffcccccc;
constexpr uint32_t menuTextColour = 0xffaaaaaa;
constexpr uint32_t menuPressedTextColour = 0xffffffff;
// In FirmwareUpdateRequired both menu colours are white, drawing the user to the menu.
constexpr uint32_t menuAttentionTextColour = 0xffffffff;

// What the status overlay shows for a state.
struct OverlayStatus
{
    juce::String text; // empty: the overlay is hidden
    bool busy = false;
    bool showsProgress = false;
};

// errorMessage is used in ErrorState only. Values outside the enumeration show nothing. In
// NotConnected the second line says how to connect the device, or, when lacksPermission, how to
// let the editor open the device that is attached. retrying (the device failed and is tried again
// soon) adds "Retrying..." to ErrorState and replaces NotConnected's second line.
OverlayStatus overlayStatusFor(int32_t state, const juce::String& errorMessage, bool lacksPermission = false,
                               bool retrying = false);

// "Editor Version: 1.2.1.0", then "   -   Firmware Version: " and the DSP version once a device's
// versions have been read (a DSP version 0.0.0 is the record before that), then
// "   -   Simulated device" when simulated. A non-zero byte after the DSP patch number is shown
// as a fourth number.
juce::String versionLine(bool hasDevice, const Tolvane::TolvaneData::FirmwareVersionInfo& version,
                         bool simulated = false);

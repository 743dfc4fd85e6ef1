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
struct StatusView
{
    juce::String text; // empty: the overlay is hidden
    bool busy = false;
    bool showsProgress = false;
};

// errorMessage is used in ErrorState only. Values outside the enumeration show nothing.
StatusView statusViewFor(int32_t state, const juce::String& errorMessage);

// "Editor Version: 1.2.1.0   -   Firmware Version: ..." with the DSP version when hasDevice, else
// "(unknown)". A non-zero byte after the DSP patch number is shown as a fourth number.
juce::String versionLine(bool hasDevice, const Tolvane::TolvaneData::FirmwareVersionInfo& version);

// The modal "Error" alert with one "OK" button; returns when the user has pressed it. GUI thread.
void showErrorAlert(const juce::String& message);

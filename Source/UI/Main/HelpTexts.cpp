/*
 * Builds the window's Help text, its About text and its one-line tooltips, all in memory and
 * without touching the window. The first two come back as whole strings for a panel to show, the
 * tooltips one at a time by component id. Ranges and steps are written out by hand, in the Help
 * and again in the tooltips, so a changed range has to be edited in both.
 */
#include "UI/Main/HelpTexts.h"

#include <map>

namespace
{
// Decodes text as UTF-8, which JUCE's plain const char* constructor does not do: it expects ASCII.
// The three bytes e2 80 a2 become the one bullet character.
juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}
} // namespace

juce::String helpText()
{
    // The compiler joins these literals into one string, so a line ends only where \n is written
    // and a sentence split over two literals needs its space at the join. The space after each
    // bullet also ends the \xa2 escape: a letter from A to F or a digit there would be read as
    // part of the number.
    return utf8(
        "THE SIGNAL CHAIN\n"
        "The bass runs from left to right through the stages drawn at the top: INPUT, GAIN, DYNA "
        "(dynamics), EQ, BLEND, AMP and CAB (the cabinet).\n"
        "\n"
        "TAPS AND OUTPUTS\n"
        "Two taps pick the signal up after a stage and feed the outputs; the lines drawn from the "
        "chain show where.\n"
        "\xe2\x80\xa2 STAGE A: where tap A takes the signal, after any stage from INPUT to CAB. Tap A "
        "feeds output A.\n"
        "\xe2\x80\xa2 STAGE B: where tap B takes it, after BLEND, AMP or CAB. Tap B feeds output B.\n"
        "\xe2\x80\xa2 PERCENT A and PERCENT B: how much of tap A and of tap B is used, from 0 to 100 %.\n"
        "\xe2\x80\xa2 OUTPUT: OUT, or OUT+XLR to send the XLR output as well.\n"
        "\xe2\x80\xa2 LEVEL: the output level, from -24 to +12 dB.\n"
        "\n"
        "AMPS AND CABINETS\n"
        "The three rows are the amp slots 1 to 3, each with an amp model (NONE, DI, SOLID STATE, "
        "TUBE AMP or SVT) and a user cabinet: the impulse response of a speaker cabinet and its "
        "microphone.\n"
        "\n"
        "KNOBS (PERCENT A, PERCENT B)\n"
        "\xe2\x80\xa2 Drag up or down; hold Shift for finer steps.\n"
        "\xe2\x80\xa2 Wheel: 5 % a notch, 1 % with Shift.\n"
        "\xe2\x80\xa2 Arrow keys: 1 %; Page Up and Page Down: 10 %; Home and End: 0 and 100 %.\n"
        "\xe2\x80\xa2 Double-click: back to the default (A 100 %, B 50 %).\n"
        "\n"
        "LEVEL\n"
        "\xe2\x80\xa2 Type a value: a digit, Return, F2 or a double-click starts; Return or Tab keeps "
        "it, Escape drops it. While typing, Home and End move the cursor.\n"
        "\xe2\x80\xa2 Drag up or down (Shift: finer), or use the wheel (0.5 dB a notch, 0.1 dB with "
        "Shift).\n"
        "\xe2\x80\xa2 Arrow keys: 0.1 dB; Page Up and Page Down: 1 dB; Home: -24 dB; End: +12 dB.\n"
        "\n"
        "SELECTORS (AMP, STAGE A, STAGE B, OUTPUT)\n"
        "\xe2\x80\xa2 Click, Return or Space opens the choices, the current one ticked.\n"
        "\xe2\x80\xa2 Arrow keys step to the previous or the next choice.\n"
        "\n"
        "CABINETS\n"
        "\xe2\x80\xa2 Click a cabinet (or Return or Space): From File... imports a WAV or AIFF impulse "
        "response or a .cab file into the slot; the factory cabinets follow.\n"
        "\xe2\x80\xa2 Drop a WAV, AIFF or .cab file onto a cabinet to import it into that slot.\n"
        "\n"
        "MENU\n"
        "Backup, Restore, Update Firmware, Update Firmware from File, this Help and About.\n"
        "\n"
        "THE WINDOW\n"
        "\xe2\x80\xa2 Drag the top strip to move the window; drag its bottom-right corner to resize it.\n"
        "\xe2\x80\xa2 The square button maximises the window and gives it its size back.\n"
        "\xe2\x80\xa2 Tab and Shift+Tab move between the controls; Escape closes this panel.\n"
        "\xe2\x80\xa2 Ctrl+Q quits, as the close button does.");
}

// Assembles the text from a fixed heading, the optional note on the simulated device and the
// licence. All of it is ASCII, so the literals need no utf8().
juce::String aboutText(const juce::String& version, bool simulatedDevice)
{
    juce::String text =
        "Lowrig Editor " + version + "\n" + "The desktop editor for the Lowrig bass amp modelling device.\n";
    // Each part ends its own last line and the next begins with \n, which leaves one blank line
    // between them whether or not this note is there.
    if (simulatedDevice)
        text << "\nThis run talks to the simulated device: no hardware is used, and nothing reaches "
                "a real device.\n";
    text << "\nLowrig Editor is free software: you may share and change it under the terms of the "
            "GNU General Public License, version 3. It comes with no warranty. The licence is in the "
            "LICENSE file of its source and at https://www.gnu.org/licenses/gpl-3.0.html\n"
            "\nBuilt on JUCE and hidapi.";
    return text;
}

// Looks the id up in a fixed table. The keys must match the ids given with setComponentID exactly,
// including case; a renamed component silently loses its tooltip.
juce::String controlTooltip(const juce::String& componentID)
{
    // Built by the first call and only read afterwards. C++ makes the initialisation of a local
    // static thread-safe, so first calls from two threads still build one table.
    static const std::map<juce::String, juce::String> tooltips{
        {"512", "How much of tap A is used, 0 to 100 %"},
        {"519", "How much of tap B is used, 0 to 100 %"},
        {"517", "Output level, -24 to +12 dB: type, drag or scroll"},
        {"520", "Where the sound goes: OUT, or OUT+XLR as well"},
        {"516", "Where tap A, for output A, takes the signal"},
        {"518", "Where tap B takes the signal: BLEND, AMP or CAB"},
        {"513", "The amp model of slot 1"},
        {"514", "The amp model of slot 2"},
        {"515", "The amp model of slot 3"},
        {"cabinet0", "Cabinet of slot 1: import one, or drop a file here"},
        {"cabinet1", "Cabinet of slot 2: import one, or drop a file here"},
        {"cabinet2", "Cabinet of slot 3: import one, or drop a file here"},
        {"menu", "Backup, restore, firmware update, help and about"},
        {"maximise", "Fill the screen, or give the window its size back"},
        {"minimise", "Minimise the window"},
        {"close", "Quit the editor (Ctrl+Q)"},
    };
    // An id without an entry, such as "doctor", ends here with an empty string.
    const auto found = tooltips.find(componentID);
    return found != tooltips.end() ? found->second : juce::String();
}

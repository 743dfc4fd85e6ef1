#pragma once

#include "UI/Widgets/SkinLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <memory>

// The window's "Error" alerts (warning icon), one at a time in the order they were raised, in the
// skin's look and wholly on the screen they open on. An
// alert opens without a modal loop of its own and the call that raises it returns at once: JUCE
// 7.0.5's Linux event loop is not re-entrant, and a loop nested in one of its callbacks can leave
// a later quit unnoticed until some other event arrives. When the last alert closes, the keyboard
// focus goes back to the component that had it when the first one opened (or to the window that
// was active then), so that the window's next focus event does not move it away from where the
// user clicks next. GUI thread only.
class AlertQueue
{
public:
    AlertQueue() = default;
    // Closes the open alert without calling back and drops those still waiting.
    ~AlertQueue();

    // An alert with the message and one button, "OK".
    void showError(const juce::String& message);
    // An alert with the message and two buttons; onFirst runs when the first one is pressed, on
    // the GUI thread and only while this queue exists. The second button and Escape run nothing.
    void askError(const juce::String& message, const juce::String& firstButton,
                  const juce::String& secondButton, std::function<void()> onFirst);

private:
    struct Alert
    {
        juce::String message;
        juce::StringArray buttons;
        std::function<void()> onFirst;
    };

    void add(Alert alert);
    void showNext();
    // Closes the open alert and shows the next; then runs answer, the pressed button's, if any.
    void dismissed(const std::function<void()>& answer);
    void returnFocus();

    std::deque<Alert> waiting;
    // Declared before the window, which draws with it until it is gone.
    SkinLookAndFeel look;
    std::unique_ptr<juce::AlertWindow> window;
    juce::Component::SafePointer<juce::Component> focusBefore;

    JUCE_DECLARE_WEAK_REFERENCEABLE(AlertQueue)
    JUCE_DECLARE_NON_COPYABLE(AlertQueue)
};

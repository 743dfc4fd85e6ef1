#include "UI/Main/AlertQueue.h"

namespace
{
// The result the look and feel's alert gives its first button when it has two.
constexpr int firstOfTwoButtons = 1;
} // namespace

AlertQueue::~AlertQueue()
{
    // Deleting the window ends its modal state; the callback then finds this queue gone.
    window.reset();
}

void AlertQueue::showError(const juce::String& message)
{
    add({message, {"OK"}, nullptr});
}

void AlertQueue::askError(const juce::String& message, const juce::String& firstButton,
                          const juce::String& secondButton, std::function<void()> onFirst)
{
    add({message, {firstButton, secondButton}, std::move(onFirst)});
}

void AlertQueue::add(Alert alert)
{
    waiting.push_back(std::move(alert));
    if (window != nullptr)
        return;
    focusBefore = juce::Component::getCurrentlyFocusedComponent();
    if (focusBefore == nullptr)
        focusBefore = juce::TopLevelWindow::getActiveTopLevelWindow();
    showNext();
}

void AlertQueue::showNext()
{
    if (waiting.empty())
        return;
    auto alert = std::move(waiting.front());
    waiting.pop_front();
    // The look and feel builds the alert as JUCE's own message boxes do: Return presses the first
    // button, Escape the last.
    window.reset(juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow(
        "Error", alert.message, alert.buttons[0], alert.buttons[1], {}, juce::MessageBoxIconType::WarningIcon,
        alert.buttons.size(), nullptr));
    // Laid out again in the skin's look before it shows: JUCE centres it on the active window,
    // inside that window's screen.
    window->setLookAndFeel(&look);
    window->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [queue = juce::WeakReference<AlertQueue>(this), onFirst = std::move(alert.onFirst)](int result)
            {
                if (queue != nullptr)
                    queue->dismissed(result == firstOfTwoButtons ? onFirst : nullptr);
            }));
}

void AlertQueue::dismissed(const std::function<void()>& answer)
{
    window.reset();
    // Alerts raised before this one was answered come before any that its answer raises.
    showNext();
    if (window == nullptr)
        returnFocus();
    if (answer)
        answer();
}

void AlertQueue::returnFocus()
{
    auto* component = focusBefore.getComponent();
    focusBefore = nullptr;
    if (component != nullptr && component->isShowing())
        component->grabKeyboardFocus();
}

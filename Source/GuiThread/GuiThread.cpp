/*
 * Defers the call through JUCE's queue, even from the GUI thread itself.
 */
#include "GuiThread/GuiThread.h"

#include <juce_events/juce_events.h>

namespace GuiThread
{

void post(std::function<void()> call)
{
    juce::MessageManager::callAsync(std::move(call));
}

} // namespace GuiThread

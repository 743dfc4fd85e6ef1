/*
 * Queues the call with JUCE, so post returns without waiting for it.
 */
#include "GUIThread/GUIThread.h"

#include <juce_events/juce_events.h>

namespace GUIThread
{

void post(std::function<void()> call)
{
    juce::MessageManager::callAsync(std::move(call));
}

} // namespace GUIThread

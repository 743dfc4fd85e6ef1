#pragma once

#include "Await.h"

#include <juce_events/juce_events.h>

// Dispatches GUI messages until condition holds or timeout passes; returns whether it held. Call it
// on the thread that created JUCE's message manager.
inline bool dispatchUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(10000))
{
    return pollUntil(condition, timeout,
                     [] { juce::MessageManager::getInstance()->runDispatchLoopUntil(2); });
}

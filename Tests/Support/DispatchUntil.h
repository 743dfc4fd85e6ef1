#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>

// Dispatches GUI messages until condition holds or timeout passes; returns whether it held. Call it
// on the thread that created JUCE's message manager.
inline bool dispatchUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(10000))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return true;
}

#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Runs step until condition holds or timeout passes; returns whether it held.
inline bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                      const std::function<void()>& step)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        step();
    }
    return true;
}

// Polls condition until it holds or timeout passes; returns whether it held. Tests await
// conditions with this instead of sleeping for a fixed time.
inline bool awaitCondition(const std::function<bool()>& condition,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
{
    return pollUntil(condition, timeout, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
}

#pragma once

#include <chrono>

namespace Lowrig
{

// When to try a failing device again: firstDelay after the first failure, twice as long after each
// further one, never longer than maxDelay; a success starts over. Not thread-safe: one thread (the
// device connection policy's, the GUI thread) uses it.
class RetryBackoff
{
public:
    using Clock = std::chrono::steady_clock;

    RetryBackoff(std::chrono::milliseconds firstDelay, std::chrono::milliseconds maxDelay);

    // A failure seen at now: the next attempt falls due after the current delay, which then doubles.
    // Ignored while an attempt is already scheduled. Returns how long until the attempt is due.
    std::chrono::milliseconds failed(Clock::time_point now);
    // Nothing is due until the next failure: the attempt starts, or is no longer wanted. The delay
    // is kept.
    void unschedule();
    // The device works: the next failure waits firstDelay again.
    void succeeded();

    bool isScheduled() const { return scheduled; }
    bool isDue(Clock::time_point now) const { return scheduled && now >= due; }

private:
    const std::chrono::milliseconds firstDelay;
    const std::chrono::milliseconds maxDelay;
    std::chrono::milliseconds delay;
    bool scheduled = false;
    Clock::time_point due;
};

} // namespace Lowrig

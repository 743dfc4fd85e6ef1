/*
 * Keeps a doubling delay and the time the next attempt falls due.
 */
#include "EditorService/RetryBackoff.h"

#include <algorithm>

namespace Lowrig
{

// A longest below first is raised to first.
RetryBackoff::RetryBackoff(std::chrono::milliseconds first, std::chrono::milliseconds longest)
    : firstDelay(first), maxDelay(std::max(first, longest)), delay(first)
{
}

std::chrono::milliseconds RetryBackoff::failed(Clock::time_point now)
{
    if (!scheduled)
    {
        scheduled = true;
        due = now + delay;
        // With first 500 ms and longest 3000 ms, successive failures wait 500, 1000, 2000, 3000
        // and 3000 ms.
        delay = std::min(delay * 2, maxDelay);
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(due - now);
}

void RetryBackoff::unschedule()
{
    scheduled = false;
}

void RetryBackoff::succeeded()
{
    scheduled = false;
    delay = firstDelay;
}

} // namespace Lowrig

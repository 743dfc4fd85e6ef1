#include "App/TerminationSignal.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t terminationRequested = 0;

void noteTermination(int)
{
    terminationRequested = 1;
}

constexpr int checkIntervalMs = 100;
} // namespace

TerminationSignal::TerminationSignal(std::function<void()> callback) : onTerminate(std::move(callback))
{
    terminationRequested = 0;
    struct sigaction action
    {
    };
    action.sa_handler = noteTermination;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &previous);
    startTimer(checkIntervalMs);
}

TerminationSignal::~TerminationSignal()
{
    stopTimer();
    sigaction(SIGTERM, &previous, nullptr);
}

void TerminationSignal::timerCallback()
{
    if (terminationRequested == 0)
        return;
    terminationRequested = 0;
    if (onTerminate)
        onTerminate();
}

#pragma once

#include <csignal>
#include <functional>

// Turns SIGTERM into an orderly quit. The signal handler only writes a byte to a pipe; JUCE's
// event loop, which watches the pipe, calls onTerminate on the GUI thread. Nothing polls, so an
// idle editor is not woken for it. One instance at a time; GUI thread only.
class TerminationSignal
{
public:
    // Installs the handler; the previous one comes back with the destructor.
    explicit TerminationSignal(std::function<void()> onTerminate);
    ~TerminationSignal();
    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

private:
    void drainAndNotify();

    std::function<void()> onTerminate;
    struct sigaction previous
    {
    };
};

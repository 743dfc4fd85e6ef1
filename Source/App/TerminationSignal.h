#pragma once

#include <juce_events/juce_events.h>

#include <csignal>
#include <functional>

// Turns SIGTERM into an orderly quit. The signal handler only sets a flag; a timer on the GUI
// thread sees it and calls onTerminate there. One instance at a time; GUI thread only.
class TerminationSignal : private juce::Timer
{
public:
    // Installs the handler; the previous one comes back with the destructor.
    explicit TerminationSignal(std::function<void()> onTerminate);
    ~TerminationSignal() override;
    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

private:
    void timerCallback() override;

    std::function<void()> onTerminate;
    struct sigaction previous
    {
    };
};

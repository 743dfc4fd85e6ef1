#include "App/TerminationSignal.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// The pipe's ends, read by the GUI thread and written by the signal handler.
int wakeRead = -1;
volatile std::sig_atomic_t wakeWrite = -1;

void noteTermination(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a request; nothing is lost by dropping this byte.
    [[maybe_unused]] const auto written = ::write(wakeWrite, &byte, 1);
    errno = savedErrno;
}
} // namespace

TerminationSignal::TerminationSignal(std::function<void()> callback) : onTerminate(std::move(callback))
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    wakeRead = ends[0];
    wakeWrite = ends[1];
    juce::LinuxEventLoop::registerFdCallback(wakeRead, [this](int) { drainAndNotify(); });
    struct sigaction action
    {
    };
    action.sa_handler = noteTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previous);
}

TerminationSignal::~TerminationSignal()
{
    if (wakeRead < 0)
        return;
    sigaction(SIGTERM, &previous, nullptr);
    juce::LinuxEventLoop::unregisterFdCallback(wakeRead);
    ::close(wakeRead);
    ::close(wakeWrite);
    wakeRead = -1;
    wakeWrite = -1;
}

void TerminationSignal::drainAndNotify()
{
    char bytes[16];
    while (::read(wakeRead, bytes, sizeof(bytes)) > 0)
    {
    }
    if (onTerminate)
        onTerminate();
}

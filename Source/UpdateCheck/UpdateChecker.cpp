/*
 * Runs one update check on a detached thread and shows its outcome on the GUI thread. start()
 * launches runUpdateCheck; if the answer names a newer version, reportNewerVersion raises a flag
 * in the CheckState and posts to the AlertPresenter, whose presentIfAvailable takes the flag and
 * opens the alert. The thread, the checker and the presenter share ownership of the CheckState, so
 * the thread can finish after the checker is gone.
 */
#include "UpdateCheck/UpdateChecker.h"

#include "Core/Result.h"
#include "GUIThread/GUIThread.h"
#include "UpdateCheck/UpdateAlert.h"
#include "UpdateCheck/UpdateAnswer.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace UpdateCheck
{

// Shows the alert on the GUI thread; lives exactly as long as its UpdateChecker.
class AlertPresenter
{
public:
    AlertPresenter(std::shared_ptr<CheckState> checkState, juce::String supportPage)
        : state(std::move(checkState)), supportURL(std::move(supportPage))
    {
    }

    void presentIfAvailable();
    juce::AlertWindow* getAlert() const { return alert ? alert->window.get() : nullptr; }
    GUIThread::Handle<AlertPresenter> handle() const { return anchor.handle(); }

private:
    const std::shared_ptr<CheckState> state;
    const juce::String supportURL;
    std::unique_ptr<UpdateAlert> alert;
    // Declared last, so it is destroyed first, while alert and state still exist.
    const GUIThread::Anchor<AlertPresenter> anchor{*this};
};

// What the check's thread shares with the application's side.
struct CheckState
{
    // Held here and not in the checker, so that a request under way keeps its client.
    std::unique_ptr<IHTTPClient> http;
    std::string updateCheckURL;
    int timeoutMs = 0;
    // Set before the thread starts, read-only afterwards.
    GUIThread::Handle<AlertPresenter> presenter;

    std::mutex updateLock;
    bool updateAvailable = false; // guarded by updateLock
    bool applicationAlive = true; // guarded by updateLock
    // Atomic because hasFinished() reads it without the lock.
    std::atomic<bool> finished{false};
};

namespace
{
void reportNewerVersion(const std::shared_ptr<CheckState>& state)
{
    // Held across the post as well: the checker's destructor needs this lock, so it cannot
    // complete between the test and the post.
    const std::lock_guard<std::mutex> lock(state->updateLock);
    // While the application lives (it clears the flag under this lock before it goes), so does
    // JUCE's message queue.
    if (!state->applicationAlive)
        return;
    state->updateAvailable = true;
    state->presenter.post([](AlertPresenter& presenter) { presenter.presentIfAvailable(); });
}

void runUpdateCheck(const std::shared_ptr<CheckState>& state)
{
    Tolvane::logMessage(Tolvane::Debug, "Checking for update...");
    // Blocks this thread. A failed request gives an empty body, which reads as version 0 and ends
    // in the up-to-date branch.
    const std::vector<uint8_t> body =
        state->http->get(state->updateCheckURL, state->timeoutMs, maxAnswerBytes);
    const UpdateAnswer answer = readUpdateAnswer(body.data(), body.size());
    Tolvane::logMessage(Tolvane::Debug, "Update check response: %s", printableAnswer(answer.text).c_str());
    if (!answer.isNewer())
    {
        Tolvane::logMessage(Tolvane::Debug, "Application is up-to-date.");
        return;
    }
    Tolvane::logMessage(Tolvane::Debug, "There is a newer application version available!");
    reportNewerVersion(state);
}
} // namespace

void AlertPresenter::presentIfAvailable()
{
    {
        // Taking and clearing the flag in one step means one report opens one alert. The block
        // ends the lock before the window is built.
        const std::lock_guard<std::mutex> lock(state->updateLock);
        const bool available = state->updateAvailable;
        state->updateAvailable = false;
        if (!available)
            return;
    }
    alert = std::make_unique<UpdateAlert>(supportURL);
    // The alert goes after its own callback has returned.
    alert->window->enterModalState(
        true, juce::ModalCallbackFunction::create(
                  [self = handle()](int)
                  { self.post([](AlertPresenter& presenter) { presenter.alert.reset(); }); }));
}

UpdateChecker::UpdateChecker(UpdateCheckSettings checkSettings, std::unique_ptr<IHTTPClient> http)
    : settings(std::move(checkSettings)), state(std::make_shared<CheckState>()),
      presenter(std::make_unique<AlertPresenter>(state, juce::String(settings.supportURL)))
{
    // The presenter's initialiser above already uses settings and state, so the class must declare
    // both before it.
    state->http = std::move(http);
    state->updateCheckURL = settings.updateCheckURL;
    state->timeoutMs = settings.timeoutMs;
    state->presenter = presenter->handle();
}

UpdateChecker::~UpdateChecker()
{
    // Waits at most for a report in progress, not for the network. The lock is released before the
    // members go, so the mutex still exists then.
    const std::lock_guard<std::mutex> lock(state->updateLock);
    state->applicationAlive = false;
}

void UpdateChecker::start()
{
    if (started)
        return;
    // Set even when checks are turned off: a later start() does nothing, and hasFinished() stays
    // false.
    started = true;
    if (!settings.enabled)
    {
        Tolvane::logMessage(Tolvane::Debug, "Update check turned off in the settings.");
        return;
    }
    // The thread gets its own shared pointer instead of this, since nothing joins it and the
    // checker may go first.
    std::thread(
        [checkState = state]
        {
            runUpdateCheck(checkState);
            checkState->finished = true;
        })
        .detach();
}

juce::AlertWindow* UpdateChecker::getAlert() const
{
    return presenter->getAlert();
}

bool UpdateChecker::hasFinished() const
{
    return state->finished;
}

std::weak_ptr<const void> UpdateChecker::watchSharedState() const
{
    // Lets a caller see when the last owner has let go of the state without keeping it alive.
    return state;
}

} // namespace UpdateCheck

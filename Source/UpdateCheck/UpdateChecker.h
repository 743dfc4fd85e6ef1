#pragma once

#include "UpdateCheck/HTTPClient.h"
#include "UpdateCheck/UpdateCheckSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace UpdateCheck
{

struct CheckState;
class AlertPresenter;

// The once-per-run update check. start asks the version endpoint on a thread of its own, which
// nothing waits for; a newer version reaches the GUI thread as a message (GUIThread) and shows the
// "Update" alert there, once. The thread shares only a state object with this one, and its message
// reaches the alert's owner only while it exists: once this object is gone, a request still under
// way ends without touching anything of the application. Constructor, start, destructor and the
// observers: GUI thread.
class UpdateChecker
{
public:
    explicit UpdateChecker(UpdateCheckSettings settings,
                           std::unique_ptr<IHTTPClient> http = makeCurlHTTPClient());
    // Never waits for the check's thread.
    ~UpdateChecker();
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    // Once. Turned off in the settings, logs that and sends nothing.
    void start();

    // Observation. The alert while it is shown, else null.
    juce::AlertWindow* getAlert() const;
    // Whether the check's thread has done all it does (any thread).
    bool hasFinished() const;
    // Expires once both this object and the check's thread have let go of their shared state.
    std::weak_ptr<const void> watchSharedState() const;

private:
    const UpdateCheckSettings settings;
    std::shared_ptr<CheckState> state;
    std::unique_ptr<AlertPresenter> presenter;
    bool started = false;
};

} // namespace UpdateCheck

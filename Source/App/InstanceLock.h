#pragma once

#include "GUIThread/GUIThread.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// One editor per user. The first start holds a lock file in a folder of the user's own and listens
// on a socket beside it; a later start of the same user finds the lock taken and asks the first,
// over the socket, to bring its window to the front. Other users, and tests that give the editor a
// runtime folder of their own, are not affected.
//
// Constructed and destroyed on the GUI thread; onAnotherStart runs there too.
class InstanceLock
{
public:
    // The folder of the lock: runtimeFolder ($XDG_RUNTIME_DIR) when it is a folder that only this
    // user may use, otherwise "lowrig-editor" in cacheHome ($XDG_CACHE_HOME, or home's .cache),
    // created for this user only. Empty when neither can be used.
    static std::string lockFolder(const std::string& runtimeFolder, const std::string& cacheHome,
                                  const std::string& home);

    // Tries to take the lock in folder; on success, listens for later starts.
    InstanceLock(const std::string& folder, std::function<void()> onAnotherStart);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this start holds the lock (or when no lock could be made: the editor then runs
    // alone without one).
    bool isFirst() const { return first; }
    // For a later start: asks the first one to come to the front; true once it said it did.
    bool askFirstToComeForward() const;

private:
    void listen();

    const std::string socketPath;
    const std::function<void()> onAnotherStart;
    int lockFile = -1;
    int listener = -1;
    // Written to end the listening thread.
    int wakeWrite = -1;
    int wakeRead = -1;
    bool first = true;
    // The listening thread hands a later start to the GUI thread through it.
    const GUIThread::Anchor<InstanceLock> anchor{*this};
    std::thread listening;
};

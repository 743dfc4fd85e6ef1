/*
 * Decides whether this start is the user's first and lets a later start reach it. The constructor
 * takes a file lock in a private folder; the holder then binds a socket beside it and runs a
 * thread that answers requests, while a start that finds the lock taken sets up nothing and may
 * call askFirstToComeForward. The thread hands each valid request to the GUI thread and replies to
 * the caller. The destructor ends the thread before it closes the descriptors the thread polls.
 */
#include "App/InstanceLock.h"

#include "Core/Result.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
constexpr char request[] = "front\n";
constexpr char answer[] = "ok\n";
constexpr int answerWaitMs = 2000;

// A folder, not a link, of this user's, that no one else may enter.
bool isPrivateFolder(const std::string& path)
{
    // lstat looks at the link itself, so a link to a private folder is refused. The mask keeps the
    // group and other bits: mode 0700 passes, while 0750 leaves 050 and fails.
    struct stat info
    {
    };
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

std::string cacheFolder(const std::string& cacheHome, const std::string& home)
{
    // A relative path is skipped, as it would name a different folder for each working directory.
    if (!cacheHome.empty() && cacheHome[0] == '/')
        return cacheHome;
    if (!home.empty() && home[0] == '/')
        return home + "/.cache";
    return {};
}

bool socketAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // The equal case is refused too, because the copy below takes one byte more than size() for
    // the closing zero.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits up to ms for fd to become readable.
bool readable(int fd, int ms)
{
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, ms) == 1 && (entry.revents & POLLIN) != 0;
}
} // namespace

std::string InstanceLock::lockFolder(const std::string& runtimeFolder, const std::string& cacheHome,
                                     const std::string& home)
{
    if (isPrivateFolder(runtimeFolder))
        return runtimeFolder;
    const std::string cache = cacheFolder(cacheHome, home);
    if (cache.empty())
        return {};
    // The results of mkdir are not looked at, since the folders usually exist already; the check
    // on the last line decides.
    const std::string folder = cache + "/lowrig-editor";
    ::mkdir(cache.c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    return isPrivateFolder(folder) ? folder : std::string();
}

InstanceLock::InstanceLock(const std::string& folder, std::function<void()> whenAnotherStarts)
    : socketPath(folder + "/lowrig-editor.socket"), onAnotherStart(std::move(whenAnotherStarts))
{
    if (folder.empty())
    {
        Tolvane::logMessage(Tolvane::Warning, "No private folder for the instance lock: running without one");
        return;
    }
    const std::string lockPath = folder + "/lowrig-editor.lock";
    // Close-on-exec matters: the lock belongs to the open file, so a child that inherited the
    // descriptor would keep it locked after the editor ended.
    lockFile = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFile < 0)
    {
        Tolvane::logMessage(Tolvane::Warning, "Cannot open the instance lock %s: %s", lockPath.c_str(),
                            std::strerror(errno));
        return;
    }
    if (::flock(lockFile, LOCK_EX | LOCK_NB) != 0)
    {
        first = false;
        return;
    }

    // From here on the lock is held, and a failure only costs the listening: first stays true.
    sockaddr_un address;
    if (!socketAddress(socketPath, address))
    {
        Tolvane::logMessage(Tolvane::Warning,
                            "The path %s is too long for a socket: later starts cannot "
                            "bring this window to the front",
                            socketPath.c_str());
        return;
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0)
        return;
    wakeRead = wake[0];
    wakeWrite = wake[1];
    // Holding the lock, any socket left here is a dead editor's.
    ::unlink(socketPath.c_str());
    // The old socket file had to go first, as bind fails on a path that exists.
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, 4) != 0)
    {
        Tolvane::logMessage(Tolvane::Warning, "Cannot listen for later starts at %s: %s", socketPath.c_str(),
                            std::strerror(errno));
        return;
    }
    // Started last, when the descriptors it polls are set. A joinable thread thus tells the
    // destructor that there is one to stop.
    listening = std::thread([this] { listen(); });
}

InstanceLock::~InstanceLock()
{
    if (listening.joinable())
    {
        const char stop = 0;
        (void)!::write(wakeWrite, &stop, 1);
        listening.join();
    }
    // Only the lock's holder ever has a listener, so a later start leaves the first one's socket
    // in place. lockFile is closed last, after the socket is removed, so that the next holder's
    // new socket cannot be the one deleted.
    if (listener >= 0)
    {
        ::close(listener);
        ::unlink(socketPath.c_str());
    }
    for (int fd : {wakeRead, wakeWrite, lockFile})
    {
        if (fd >= 0)
            ::close(fd);
    }
}

bool InstanceLock::askFirstToComeForward() const
{
    sockaddr_un address;
    if (!socketAddress(socketPath, address))
        return false;
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return false;
    // One byte stays zero to end the string for strcmp: "ok\n" takes 3 of the 4 bytes.
    char reply[sizeof(answer)] = {};
    const bool answered =
        ::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::send(connection, request, sizeof(request) - 1, MSG_NOSIGNAL) ==
            static_cast<ssize_t>(sizeof(request) - 1) &&
        readable(connection, answerWaitMs) && ::recv(connection, reply, sizeof(reply) - 1, 0) > 0 &&
        std::strcmp(reply, answer) == 0;
    ::close(connection);
    return answered;
}

void InstanceLock::listen()
{
    for (;;)
    {
        // Built anew each round, so after an interrupted poll both revents are 0 and the loop
        // simply waits again.
        pollfd entries[2] = {{listener, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0 && errno != EINTR)
            return;
        if ((entries[1].revents & POLLIN) != 0)
            return;
        if ((entries[0].revents & POLLIN) == 0)
            continue;
        const int caller = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (caller < 0)
            continue;
        char received[sizeof(request)] = {};
        // A silent caller holds the thread for up to 2000 ms, and the destructor's join may wait
        // that long.
        if (readable(caller, answerWaitMs) && ::recv(caller, received, sizeof(received) - 1, 0) > 0 &&
            std::strcmp(received, request) == 0)
        {
            // The reply below follows the hand-over, not the end of onAnotherStart.
            anchor.post(
                [](InstanceLock& lock)
                {
                    if (lock.onAnotherStart)
                        lock.onAnotherStart();
                });
            (void)!::send(caller, answer, sizeof(answer) - 1, MSG_NOSIGNAL);
        }
        ::close(caller);
    }
}

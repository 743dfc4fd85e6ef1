/*
 * Spawns a child whose two output streams share one pipe, gathers the text until end of file or a
 * deadline, then reaps the child. A failed start gives an empty string, just like a program that
 * prints nothing, so callers cannot tell the two apart.
 */
#include "ConnectionDoctor/ProgramRunner.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Lowrig
{

std::string runProgramForOutput(const std::vector<std::string>& words, int timeoutMs)
{
    if (words.empty())
        return {};
    int output[2];
    // Close-on-exec keeps the pipe ends from leaking into spawned programs; the copies dup2 makes
    // on 1 and 2 lose the flag and stay open in the child.
    if (::pipe2(output, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, output[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> copies = words;
    std::vector<char*> argv;
    for (std::string& word : copies)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // An environment of its own: the output is read by a program, so it must not be translated.
    char path[] = "PATH=/usr/bin:/bin:/usr/sbin:/sbin";
    char language[] = "LC_ALL=C";
    char* environment[] = {path, language, nullptr};
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment) == 0;
    // The parent's own write end has to be closed before reading, or read would never report end
    // of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string text;
    // One deadline covers the whole run: with 1000 ms allowed and output after 300, the next poll
    // waits at most 700.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (started)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{output[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
        {
            ::kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t length = ::read(output[0], buffer, sizeof(buffer));
        if (length <= 0)
            break;
        text.append(buffer, static_cast<size_t>(length));
    }
    ::close(output[0]);
    // A killed child must be waited for too, or it stays a zombie.
    if (started)
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    return text;
}

} // namespace Lowrig

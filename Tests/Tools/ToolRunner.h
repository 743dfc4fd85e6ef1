#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Runs the built lowrig-tool (its path comes from the build) in a folder and collects what it
// printed on each stream.
struct ToolRun
{
    // Stays -1 if the tool could not be started or was ended by a signal, which no expected status
    // matches.
    int exitCode = -1;
    std::string out;
    std::string err;

    // Splits err into its lines, leaving out blank ones, so a closing line break does not add to
    // the count.
    std::vector<std::string> errLines() const
    {
        std::vector<std::string> lines;
        juce::StringArray split;
        split.addLines(juce::String(err));
        split.removeEmptyStrings();
        for (const auto& line : split)
            lines.push_back(line.toStdString());
        return lines;
    }
};

// lowrig-tool started in the background, for a test that acts while it runs.
// environment: extra "NAME=value" entries, added before the test's own (so they win); launcher:
// a program and its words that run the tool (setpriv as another user, say), found on PATH.
class RunningTool
{
public:
    RunningTool(const juce::File& folder, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {},
                const std::vector<std::string>& launcher = {})
        : outFile(folder.getNonexistentChildFile(".tool-out", ".txt")),
          errFile(folder.getNonexistentChildFile(".tool-err", ".txt"))
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.getFullPathName().toRawUTF8(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.getFullPathName().toRawUTF8(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The tool resolves relative paths against its working folder.
        posix_spawn_file_actions_addchdir_np(&actions, folder.getFullPathName().toRawUTF8());
        std::vector<std::string> words = launcher;
        words.push_back(LOWRIG_TOOL_PATH);
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        extern char** environ;
        std::vector<std::string> variables = environment;
        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back(variable.data());
        for (char** inherited = environ; *inherited != nullptr; ++inherited)
            envp.push_back(*inherited);
        envp.push_back(nullptr);

        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningTool()
    {
        if (pid > 0)
            finish();
    }
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    // What it has written to standard output so far.
    std::string outSoFar() const { return outFile.loadFileAsString().toStdString(); }
    // What it has written to standard error so far.
    std::string errSoFar() const { return errFile.loadFileAsString().toStdString(); }
    void signal(int number) const
    {
        if (pid > 0)
            ::kill(pid, number);
    }

    // Waits until it has ended; exitCode stays -1 when it did not exit normally.
    ToolRun finish()
    {
        ToolRun run;
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
        pid = -1;
        run.out = outFile.loadFileAsString().toStdString();
        run.err = errFile.loadFileAsString().toStdString();
        outFile.deleteFile();
        errFile.deleteFile();
        return run;
    }

private:
    const juce::File outFile;
    const juce::File errFile;
    pid_t pid = -1;
};

inline ToolRun runTool(const juce::File& folder, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {})
{
    return RunningTool(folder, arguments, environment).finish();
}

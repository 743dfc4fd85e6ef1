// lowrig-tool: prepares and checks the editor's files, and talks to the device as the editor does.

#include "ToolCommand.h"

#include "Core/UTF8Text.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace
{
std::vector<ToolCommand> allCommands()
{
    std::vector<ToolCommand> commands;
    for (auto group : {cabinetCommands, audioCommands, bundleCommands, factoryCommands, deviceCommands,
                       virtualDeviceCommands, doctorCommands})
    {
        for (ToolCommand& command : group())
            commands.push_back(std::move(command));
    }
    return commands;
}

// "group name usage", without a trailing space for commands that take no arguments.
std::string commandLine(const ToolCommand& command)
{
    std::string line = command.group;
    if (*command.name != '\0')
        line += std::string(" ") + command.name;
    if (*command.usage != '\0')
        line += std::string(" ") + command.usage;
    return line;
}

// Lists the commands of one group, or of all groups when group is empty.
void printUsage(std::FILE* out, const std::vector<ToolCommand>& commands, const std::string& group)
{
    std::fprintf(out, "usage: lowrig-tool [--verbose] COMMAND ...\n\ncommands:\n");
    for (const ToolCommand& command : commands)
    {
        if (group.empty() || group == command.group)
            std::fprintf(out, "  %s\n      %s\n", commandLine(command).c_str(), command.summary);
    }
    std::fprintf(out,
                 "\n'lowrig-tool COMMAND --help' explains a command. --verbose shows the diagnostic log on\n"
                 "standard error.\n");
}

void printHelp(std::FILE* out, const ToolCommand& command)
{
    std::fprintf(out, "usage: lowrig-tool %s\n\n%s.\n\n%s\n", commandLine(command).c_str(), command.summary,
                 command.details);
}

// The library's diagnostic log is written to standard output; the tool's results get their own
// stream so that the log never mixes into them.
std::FILE* separateResultsFromLog(bool verbose)
{
    // Text still buffered for standard output must leave before the descriptor is redirected, or
    // it would end up in the log's target.
    std::fflush(stdout);
    // Keeps a second descriptor on the original standard output; the results go through it once
    // descriptor 1 belongs to the log.
    const int results = dup(STDOUT_FILENO);
    std::FILE* out = results < 0 ? nullptr : fdopen(results, "w");
    // With --verbose this is a copy of standard error, so closing it below leaves standard error
    // itself open.
    const int logTarget = verbose ? dup(STDERR_FILENO) : open("/dev/null", O_WRONLY);
    if (out == nullptr || logTarget < 0 || dup2(logTarget, STDOUT_FILENO) < 0)
        return nullptr;
    // Descriptor 1 now refers to the log target by itself, so this extra descriptor is no longer
    // needed.
    close(logTarget);
    return out;
}

// How many words after the group name the command (its name may be several words, or none);
// -1 when words are not this command.
int matchedNameWords(const ToolCommand& command, const std::vector<std::string>& words)
{
    if (words[0] != command.group)
        return -1;
    juce::StringArray name;
    name.addTokens(command.name, " ", "");
    for (int i = 0; i < name.size(); ++i)
    {
        if (static_cast<size_t>(i) + 1 >= words.size() ||
            words[static_cast<size_t>(i) + 1] != name[i].toStdString())
            return -1;
    }
    return name.size();
}

bool isGroupAndCommand(const ToolCommand& command)
{
    return *command.name == '\0';
}

// Paths and every other word must be UTF-8 (juce::File would misread them, and its normalisation
// of such a path with "//" in it never ends); a cabinet's --name is a name, which keeps its bad
// bytes as U+FFFD. Fails with a message on the first word that is not UTF-8.
bool checkWordsAreText(std::vector<std::string>& words)
{
    for (size_t i = 0; i < words.size(); ++i)
    {
        if (words[i] == "--name" && i + 1 < words.size())
        {
            ++i;
            words[i] = Tolvane::textFromBytes(words[i], "Cabinet name");
        }
        else if (words[i].compare(0, 7, "--name=") == 0)
            words[i] = Tolvane::textFromBytes(words[i], "Cabinet name");
        else if (!Tolvane::isUTF8(words[i]))
        {
            failUsage("'" + Tolvane::textFromBytes(words[i], "Argument") +
                      "' is not UTF-8: paths and arguments are taken as UTF-8 text");
            return false;
        }
    }
    return true;
}

int runCommand(std::vector<std::string> words, std::FILE* out)
{
    const std::vector<ToolCommand> commands = allCommands();
    if (!checkWordsAreText(words))
        return exitUsage;
    if (words.empty())
        return failUsage("missing command (see: lowrig-tool --help)");
    if (words[0] == "--help" || words[0] == "help")
    {
        printUsage(out, commands, "");
        return 0;
    }
    bool groupKnown = false;
    bool groupIsCommand = false;
    for (const ToolCommand& command : commands)
    {
        groupKnown = groupKnown || words[0] == command.group;
        groupIsCommand = groupIsCommand || (words[0] == command.group && isGroupAndCommand(command));
    }
    if (!groupKnown)
        return failUsage("unknown command '" + words[0] + "' (see: lowrig-tool --help)");
    if (!groupIsCommand && (words.size() < 2 || words[1] == "--help"))
    {
        if (words.size() < 2)
            return failUsage("missing command after '" + words[0] + "' (see: lowrig-tool " + words[0] +
                             " --help)");
        printUsage(out, commands, words[0]);
        return 0;
    }
    for (const ToolCommand& command : commands)
    {
        const int nameWords = matchedNameWords(command, words);
        if (nameWords < 0)
            continue;
        const Arguments arguments(std::vector<std::string>(words.begin() + 1 + nameWords, words.end()),
                                  command.valueOptions, command.flags, command.positionalCount,
                                  command.optionalPositionals);
        if (arguments.wantsHelp())
        {
            printHelp(out, command);
            return 0;
        }
        if (!arguments.isValid())
            return failUsage(arguments.getError() + " (usage: lowrig-tool " + commandLine(command) + ")");
        return command.run(arguments, out);
    }
    return failUsage("unknown command '" + words[0] + " " + words[1] + "' (see: lowrig-tool " + words[0] +
                     " --help)");
}
} // namespace

int main(int argc, char** argv)
{
    setLaunchOptions(Lowrig::readLaunchOptions(std::getenv));
    std::vector<std::string> words(argv + 1, argv + argc);
    const bool verbose = !words.empty() && words[0] == "--verbose";
    if (verbose)
        words.erase(words.begin());

    std::FILE* out = separateResultsFromLog(verbose);
    if (out == nullptr)
        return fail("cannot set up standard output");
    int status = runCommand(words, out);
    if (std::fflush(out) != 0 || std::ferror(out))
        status = fail("cannot write the results");
    std::fclose(out);
    return status;
}

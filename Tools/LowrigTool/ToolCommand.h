#pragma once

#include "Arguments.h"
#include "Launch/LaunchOptions.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

// One command of lowrig-tool. run() writes its results to out and returns the exit status;
// failures print one line on standard error through fail(). Single-threaded.
struct ToolCommand
{
    const char* group;   // "cab", "audio", "bundle", "factory"
    const char* name;    // "import", "info", ...; words after the group, "cab send" say; empty
                         // for a command that is its group
    const char* usage;   // the arguments after group and name
    const char* summary; // one line
    const char* details; // what --help adds
    std::set<std::string> valueOptions;
    std::set<std::string> flags;
    size_t positionalCount;
    int (*run)(const Arguments& arguments, std::FILE* out);
    size_t optionalPositionals = 0; // taken after the positionalCount required ones
};

// Exit statuses.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// Print "lowrig-tool: message" on standard error and return exitFailure, or exitUsage for a
// command line that cannot be run.
int fail(const std::string& message);
int failUsage(const std::string& message);

// What the environment said at launch: main reads it once, before any command runs.
void setLaunchOptions(Lowrig::LaunchOptions options);
const Lowrig::LaunchOptions& launchOptions();

// A path from the command line, relative to the working folder unless absolute.
juce::File fileFromArgument(const std::string& path);

// Writes bytes to target through a temporary file beside it, so that a failure leaves an
// existing target untouched. Returns false after printing the failure.
bool writeOutputFile(const juce::File& target, const std::vector<uint8_t>& bytes);

// The commands of each group.
std::vector<ToolCommand> cabinetCommands();
ToolCommand cabinetResponseCommand();
std::vector<ToolCommand> audioCommands();
std::vector<ToolCommand> bundleCommands();
std::vector<ToolCommand> factoryCommands();
std::vector<ToolCommand> deviceCommands();
std::vector<ToolCommand> virtualDeviceCommands();
std::vector<ToolCommand> doctorCommands();

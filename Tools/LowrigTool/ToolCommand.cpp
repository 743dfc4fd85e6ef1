/*
 * Gives the tool's commands their shared plumbing: launch options held in one file-level variable,
 * error lines tied to an exit status, paths resolved against the working folder, and output files
 * written beside their target, then swapped in.
 */
#include "ToolCommand.h"

#include "Bundles/FileReplacement.h"
#include "Bundles/JuceText.h"

namespace
{
Lowrig::LaunchOptions launch;
} // namespace

void setLaunchOptions(Lowrig::LaunchOptions options)
{
    launch = std::move(options);
}

const Lowrig::LaunchOptions& launchOptions()
{
    return launch;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "lowrig-tool: %s\n", message.c_str());
    return exitFailure;
}

int failUsage(const std::string& message)
{
    fail(message);
    return exitUsage;
}

juce::File fileFromArgument(const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(Lowrig::juceText(path, "Path"));
}

bool writeOutputFile(const juce::File& target, const std::vector<uint8_t>& bytes)
{
    const std::string path = target.getFullPathName().toStdString();
    // A folder is refused here, before any temporary file is made.
    if (target.isDirectory())
    {
        fail("cannot write " + path + ": it is a folder");
        return false;
    }
    Lowrig::FileReplacement replacement(target);
    if (replacement.getStream() == nullptr)
    {
        fail("cannot create a file beside " + path);
        return false;
    }
    // Both the write and finishWriting() must succeed before replaceTarget() runs, so half-written
    // bytes are not swapped in over the target.
    if (!replacement.getStream()->write(bytes.data(), bytes.size()) || !replacement.finishWriting())
    {
        fail("cannot write " + path);
        return false;
    }
    if (!replacement.replaceTarget())
    {
        fail("cannot replace " + path);
        return false;
    }
    return true;
}

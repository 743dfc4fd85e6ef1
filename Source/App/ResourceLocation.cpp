/*
 * Finds the resource file near the running program and wraps it in a function that reads byte
 * ranges. The candidates are tried in order, the first existing one is opened, and the returned
 * function shares ownership of the handle.
 */
#include "App/ResourceLocation.h"

#include "Core/Result.h"

#include <cstdio>
#include <memory>

namespace
{
constexpr const char* resourceName = "resources.bin";
// The longest file-system path the resource's location may convert to.
constexpr int maxPathBytes = 1023;

ReadFunction readFunctionOver(std::shared_ptr<std::FILE> file)
{
    return [file](uint32_t offset, uint64_t length, uint8_t* buffer)
    {
        // The null check comes first, so a function made over no file fails without seeking.
        // Copies of the function share one file position, so calls must not overlap.
        if (!file || std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0)
            return false;
        // A short read is a failure: asking for 100 bytes where 60 remain gives 60, hence false.
        return std::fread(buffer, 1, static_cast<size_t>(length), file.get()) == length;
    };
}
} // namespace

juce::File runningProgramFile()
{
#if JUCE_LINUX
    const juce::File self = juce::File("/proc/self/exe").getLinkedTarget();
    if (self.existsAsFile())
        return self;
#endif
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile);
}

std::vector<juce::File> resourceFileCandidates(const juce::File& executable)
{
    const juce::File folder = executable.getParentDirectory();
#if JUCE_MAC
    return {folder.getSiblingFile("Resources").getChildFile(resourceName)};
#elif JUCE_LINUX || JUCE_BSD
    return {folder.getChildFile(resourceName),
            folder.getSiblingFile("share").getChildFile("lowrig-editor").getChildFile(resourceName)};
#else
    return {folder.getChildFile(resourceName)};
#endif
}

ReadFunction openResourceFile(const juce::File& executable)
{
    juce::File located;
    for (const juce::File& candidate : resourceFileCandidates(executable))
    {
        if (candidate.existsAsFile())
        {
            located = candidate;
            break;
        }
    }
    std::string path = located.getFullPathName().toStdString();
    // A default File means no candidate existed. A path of 1023 bytes passes and one of 1024 is
    // refused; clearing it makes the next step skip fopen.
    if (located == juce::File() || path.size() > static_cast<size_t>(maxPathBytes))
    {
        Tolvane::logMessage(Tolvane::Debug, "Failed to get fs path for resource");
        path.clear();
    }
    // shared_ptr runs a custom deleter even for a null pointer, so the deleter tests before
    // calling fclose.
    std::shared_ptr<std::FILE> file(path.empty() ? nullptr : std::fopen(path.c_str(), "rb"),
                                    [](std::FILE* open)
                                    {
                                        if (open != nullptr)
                                            std::fclose(open);
                                    });
    if (!file)
    {
        const juce::String location =
            located == juce::File() ? juce::String() : juce::URL(located).toString(false);
        Tolvane::logMessage(Tolvane::Debug, "Failed to open resource file '%s'", path.c_str());
        Tolvane::logMessage(Tolvane::Debug, "URL: %s", location.toRawUTF8());
        return readFunctionOver(nullptr);
    }
    return readFunctionOver(std::move(file));
}

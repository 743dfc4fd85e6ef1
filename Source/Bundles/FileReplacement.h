#pragma once

#include "Core/Result.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

// Writes a new version of a file without putting the old one at risk: the bytes go to a
// temporary file beside the target, which replaces the target only after a complete, flushed
// write. Abandoning the object (or any failure) leaves the target as it was and removes the
// temporary file. One thread at a time.

namespace Lowrig
{

class FileReplacement
{
public:
    explicit FileReplacement(const juce::File& target, size_t bufferSize = 16384);
    ~FileReplacement();

    // The stream to write the new contents to, or null when the temporary file could not be
    // opened. Owned by this object.
    juce::OutputStream* getStream();

    // Flushes and closes the stream; false when anything written was lost.
    bool finishWriting();

    // Moves the finished temporary file over the target; false when that failed.
    bool replaceTarget();

private:
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::FileOutputStream> stream;
    bool finished = false;
};

// Replaces target with bytes through a FileReplacement; the failure says which step failed.
Tolvane::Result replaceFileWith(const juce::File& target, const std::vector<uint8_t>& bytes);

} // namespace Lowrig

/*
 * Writes new contents to a temporary file and moves it over the target. The calls must come in
 * order: getStream, finishWriting, then replaceTarget, which does nothing unless finishing
 * succeeded.
 */
#include "Bundles/FileReplacement.h"

namespace Lowrig
{

// temporary is declared before stream, so the stream is closed before the temporary file is
// deleted.
FileReplacement::FileReplacement(const juce::File& target, size_t bufferSize)
    : temporary(target), stream(std::make_unique<juce::FileOutputStream>(temporary.getFile(), bufferSize))
{
    if (stream->failedToOpen())
        stream.reset();
}

FileReplacement::~FileReplacement() = default;

juce::OutputStream* FileReplacement::getStream()
{
    return stream.get();
}

bool FileReplacement::finishWriting()
{
    if (stream == nullptr)
        return false;
    // Flushing first lets the status include errors from buffered bytes. The stream is then
    // closed, because Windows will not move a file that is still open for writing.
    stream->flush();
    finished = stream->getStatus().wasOk();
    stream.reset();
    return finished;
}

bool FileReplacement::replaceTarget()
{
    return finished && temporary.overwriteTargetFileWithTemporary();
}

Tolvane::Result replaceFileWith(const juce::File& target, const std::vector<uint8_t>& bytes)
{
    FileReplacement replacement(target);
    if (replacement.getStream() == nullptr)
        return TOLVANE_ERROR("Failed to overwrite file");
    if (!replacement.getStream()->write(bytes.data(), bytes.size()) || !replacement.finishWriting())
        return TOLVANE_ERROR("Failed to write file");
    if (!replacement.replaceTarget())
        return TOLVANE_ERROR("Failed to overwrite file");
    return Tolvane::Result::success;
}

} // namespace Lowrig

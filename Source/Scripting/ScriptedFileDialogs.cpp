#include "Scripting/ScriptedFileDialogs.h"

#include "Bundles/JuceText.h"
#include "Core/Result.h"
#include "Core/UTF8Text.h"

namespace
{
constexpr int pollIntervalMs = 20;
}

ScriptedFileDialogs::ScriptedFileDialogs(const juce::File& answerFile) : answers(answerFile) {}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    stopTimer();
}

void ScriptedFileDialogs::open(const FileDialogRequest& request, Answer answer)
{
    if (isOpen())
        return;
    title = request.title;
    Tolvane::logMessage(Tolvane::Info, "File dialog '%s' (%s, %s) opened at '%s'", request.title.toRawUTF8(),
                        request.patterns.toRawUTF8(),
                        request.mode == FileDialogRequest::Save ? "save" : "open",
                        request.start.getFullPathName().toRawUTF8());
    pending = std::make_unique<Answer>(std::move(answer));
    startTimer(pollIntervalMs);
}

void ScriptedFileDialogs::timerCallback()
{
    // An answer is a whole line; a line still being written is left for the next poll.
    juce::MemoryBlock bytes;
    answers.loadFileAsData(bytes);
    const std::string_view text(static_cast<const char*>(bytes.getData()), bytes.getSize());
    const size_t end = text.find('\n');
    if (end == std::string_view::npos)
        return;
    const std::string_view rest = text.substr(end + 1);
    // Kept even when empty: whoever answers writes into it.
    juce::FileOutputStream remaining(answers);
    if (remaining.openedOk() && remaining.setPosition(0) && remaining.truncate().wasOk())
        remaining.write(rest.data(), rest.size());
    // An answer is a path: one that is not UTF-8 is taken for a cancel.
    std::string_view answered = text.substr(0, end);
    if (!answered.empty() && answered.back() == '\r')
        answered.remove_suffix(1);
    const juce::String line =
        Tolvane::isUTF8(answered) ? Lowrig::juceText(answered, "File dialog answer") : juce::String();

    stopTimer();
    const auto answer = std::move(pending);
    const auto file = juce::File::isAbsolutePath(line) ? juce::File(line) : juce::File();
    Tolvane::logMessage(Tolvane::Info, "File dialog '%s' answered: %s", title.toRawUTF8(),
                        file == juce::File() ? "cancelled" : file.getFullPathName().toRawUTF8());
    (*answer)(file);
}

std::unique_ptr<IFileDialogs> chooseFileDialogs(const std::optional<std::string>& answers, bool simulated)
{
    if (!answers)
        return std::make_unique<SystemFileDialogs>();
    const juce::String path =
        Tolvane::isUTF8(*answers) ? Lowrig::juceText(*answers, "LOWRIG_DIALOG_ANSWERS") : juce::String();
    if (!simulated || !juce::File::isAbsolutePath(path))
    {
        Tolvane::logMessage(Tolvane::Warning,
                            "LOWRIG_DIALOG_ANSWERS is used only with LOWRIG_SIMULATED_DEVICE and "
                            "an absolute UTF-8 path: the system's file dialogs are used");
        return std::make_unique<SystemFileDialogs>();
    }
    Tolvane::logMessage(Tolvane::Info, "File dialogs are answered from %s", path.toRawUTF8());
    return std::make_unique<ScriptedFileDialogs>(juce::File(path));
}

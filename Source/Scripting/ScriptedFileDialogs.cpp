#include "Scripting/ScriptedFileDialogs.h"

#include "Core/Result.h"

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
    const auto text = answers.loadFileAsString();
    if (!text.containsChar('\n'))
        return;
    const auto line = text.upToFirstOccurrenceOf("\n", false, false).trimCharactersAtEnd("\r");
    answers.replaceWithText(text.fromFirstOccurrenceOf("\n", false, false), false, false, "\n");

    stopTimer();
    const auto answer = std::move(pending);
    const auto file = juce::File::isAbsolutePath(line) ? juce::File(line) : juce::File();
    Tolvane::logMessage(Tolvane::Info, "File dialog '%s' answered: %s", title.toRawUTF8(),
                        file == juce::File() ? "cancelled" : file.getFullPathName().toRawUTF8());
    (*answer)(file);
}

std::unique_ptr<FileDialogs> chooseFileDialogs(const std::optional<std::string>& answers, bool simulated)
{
    if (!answers)
        return std::make_unique<SystemFileDialogs>();
    if (!simulated || !juce::File::isAbsolutePath(*answers))
    {
        Tolvane::logMessage(Tolvane::Warning,
                            "LOWRIG_DIALOG_ANSWERS is used only with LOWRIG_SIMULATED_DEVICE and "
                            "an absolute path: the system's file dialogs are used");
        return std::make_unique<SystemFileDialogs>();
    }
    Tolvane::logMessage(Tolvane::Info, "File dialogs are answered from %s", answers->c_str());
    return std::make_unique<ScriptedFileDialogs>(juce::File(*answers));
}

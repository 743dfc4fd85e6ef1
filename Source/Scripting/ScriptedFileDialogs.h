#pragma once

#include "UI/Main/FileDialogs.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>
#include <string>

// File dialogs answered from a text file instead of by a person, for driving the editor on the
// simulated device from a script: each dialog waits until the file holds a line, takes the first
// one away and answers with it (an empty line cancels). Every dialog and answer is logged, with its
// title, patterns and starting point. GUI thread.
class ScriptedFileDialogs final : public IFileDialogs, private juce::Timer
{
public:
    explicit ScriptedFileDialogs(const juce::File& answers);
    ~ScriptedFileDialogs() override;

    void open(const FileDialogRequest& request, Answer answer) override;
    bool isOpen() const override { return pending != nullptr; }

private:
    void timerCallback() override;

    const juce::File answers;
    juce::String title;
    std::unique_ptr<Answer> pending;
};

// The dialogs the editor uses: scripted ones when answers (LOWRIG_DIALOG_ANSWERS) names a file by
// its absolute path and the simulated device runs (simulated true), the system's otherwise.
std::unique_ptr<IFileDialogs> chooseFileDialogs(const std::optional<std::string>& answers, bool simulated);

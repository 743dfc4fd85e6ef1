#pragma once

#include "UI/Main/FileDialogs.h"

#include <juce_events/juce_events.h>

#include <deque>
#include <memory>
#include <vector>

// File dialogs answered by the test: every request is recorded, and each dialog answers (on the GUI
// thread, a little later) with the next queued file once there is one. An empty juce::File cancels.
class QueuedFileDialogs final : public IFileDialogs, private juce::Timer
{
public:
    struct Script
    {
        std::vector<FileDialogRequest> requests;
        std::deque<juce::File> answers;
        bool open = false;
    };

    explicit QueuedFileDialogs(std::shared_ptr<Script> s) : script(std::move(s)) {}
    ~QueuedFileDialogs() override { stopTimer(); }

    void open(const FileDialogRequest& request, Answer answer) override
    {
        script->requests.push_back(request);
        pending = std::move(answer);
        script->open = true;
        startTimer(5);
    }
    bool isOpen() const override { return pending != nullptr; }

private:
    void timerCallback() override
    {
        if (script->answers.empty())
            return;
        stopTimer();
        const auto file = script->answers.front();
        script->answers.pop_front();
        auto answer = std::move(pending);
        pending = nullptr;
        script->open = false;
        answer(file);
    }

    std::shared_ptr<Script> script;
    Answer pending;
};

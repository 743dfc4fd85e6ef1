#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The file dialogs the window opens, behind a seam: the system's dialogs for the user, answers from
// a test otherwise. GUI thread only.

struct FileDialogRequest
{
    enum Mode
    {
        Open,
        Save // warns before overwriting
    };

    Mode mode = Open;
    juce::String title;
    juce::File start;      // a folder, or a file whose name is proposed
    juce::String patterns; // "*.wav;*.cab"
};

class IFileDialogs
{
public:
    // The chosen file, or an empty juce::File when the user cancelled.
    using Answer = std::function<void(const juce::File&)>;

    virtual ~IFileDialogs() = default;
    // Opens the dialog and returns at once; answer runs later on the GUI thread, unless this object
    // is destroyed first. Call only while no dialog is open.
    virtual void open(const FileDialogRequest& request, Answer answer) = 0;
    // True from open until just before its answer runs.
    virtual bool isOpen() const = 0;
};

// juce::FileChooser, launched asynchronously: on Linux zenity or kdialog when installed, JUCE's
// own file browser otherwise. The system's dialog does not make the window modal.
class SystemFileDialogs final : public IFileDialogs
{
public:
    SystemFileDialogs() = default;
    // false: always JUCE's own file browser.
    explicit SystemFileDialogs(bool systemDialog) : useSystemDialog(systemDialog) {}

    void open(const FileDialogRequest& request, Answer answer) override;
    bool isOpen() const override { return answering; }

private:
    bool useSystemDialog = true;
    std::unique_ptr<juce::FileChooser> chooser;
    bool answering = false;
};

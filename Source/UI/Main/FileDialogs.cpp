/*
 * Runs one asynchronous juce::FileChooser at a time and hands its result to the caller's answer;
 * an open while another dialog is up does nothing.
 */
#include "UI/Main/FileDialogs.h"

void SystemFileDialogs::open(const FileDialogRequest& request, Answer answer)
{
    if (isOpen())
        return;
    // The last chooser is kept until now: it may not be destroyed from inside its own callback.
    chooser = std::make_unique<juce::FileChooser>(request.title, request.start, request.patterns,
                                                  useSystemDialog, false, nullptr);
    int flags = juce::FileBrowserComponent::canSelectFiles;
    if (request.mode == FileDialogRequest::Save)
        flags |= juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting;
    else
        flags |= juce::FileBrowserComponent::openMode;
    answering = true;
    chooser->launchAsync(flags,
                         [this, answer = std::move(answer)](const juce::FileChooser& finished)
                         {
                             // Cleared before answer runs, so that answer may itself open the next
                             // dialog; after it, that open would be ignored.
                             answering = false;
                             answer(finished.getResult());
                         });
}

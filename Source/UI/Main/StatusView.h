#pragma once

#include "EditorService/LowrigEditorService.h"

class OverlayComponent;
class SimpleLabel;
class SimpleTextButton;

// The window's view of the service's state: the overlay over the panel (its text, spinner and
// progress bar), the MENU button's colours, drawing the user to it when the firmware must be
// updated, the version line and, beside it, the way to the connection doctor.
//
// Threads: GUI thread only.
class StatusView
{
public:
    // The children are the main component's and must outlive the view; so must service.
    StatusView(Lowrig::LowrigEditorService& service, OverlayComponent& overlay, SimpleTextButton& menuButton,
               SimpleLabel& versionLabel);

    // Shows the service's state, with progress (0..1) where the state has a bar. Returns whether
    // the overlay is hidden, leaving the controls free.
    bool showState(double progress);
    // Shows the versions of the device, and whether it is the simulated one.
    void showVersion(bool simulated);
    // From now on button ("Why is my device not found?", the main component's) shows while no
    // device is connected or one cannot be opened.
    void offerConnectionHelp(SimpleTextButton& button);

private:
    Lowrig::LowrigEditorService& service;
    OverlayComponent& overlay;
    SimpleTextButton& menuButton;
    SimpleLabel& versionLabel;
    SimpleTextButton* connectionHelp = nullptr;
};

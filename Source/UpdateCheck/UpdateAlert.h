#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace UpdateCheck
{

// The "Update" alert: its message, a link to the support page (text and target supportURL) and an
// "OK" button that Return triggers. GUI thread. The alert shows the link but does not own it.
struct UpdateAlert
{
    explicit UpdateAlert(const juce::String& supportURL);
    ~UpdateAlert();

    std::unique_ptr<juce::HyperlinkButton> link;
    std::unique_ptr<juce::AlertWindow> window;
};

} // namespace UpdateCheck

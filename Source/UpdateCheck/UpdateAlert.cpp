/*
 * Builds the update alert around a link that the window only points to, so the link must outlive
 * the window.
 */
#include "UpdateCheck/UpdateAlert.h"

namespace UpdateCheck
{

UpdateAlert::UpdateAlert(const juce::String& supportURL)
    : link(std::make_unique<juce::HyperlinkButton>(supportURL, juce::URL(supportURL))),
      window(std::make_unique<juce::AlertWindow>("Update",
                                                 "A new version of Lowrig Editor is available.\nPlease visit "
                                                 "the Kerrow Amps website for more information:",
                                                 juce::MessageBoxIconType::NoIcon, nullptr))
{
    link->setBounds(0, 0, 400, 28);
    // An alert draws a custom component's name above it; with no name, the address shows once, as
    // the link's own text.
    link->setName({});
    window->addCustomComponent(link.get());
    window->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
}

UpdateAlert::~UpdateAlert()
{
    // The window lets go of the link as it goes.
    window.reset();
    link.reset();
}

} // namespace UpdateCheck

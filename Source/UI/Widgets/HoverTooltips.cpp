/*
 * Creates the tooltip window when the pointer enters or moves over the owner or its children, and
 * destroys it once the pointer has left the owner's bounds.
 */
#include "UI/Widgets/HoverTooltips.h"

HoverTooltips::HoverTooltips(juce::Component& ownerComponent, int delay)
    : owner(ownerComponent), delayMs(delay)
{
    // Passing true delivers the events of nested children as well.
    owner.addMouseListener(this, true);
}

HoverTooltips::~HoverTooltips()
{
    owner.removeMouseListener(this);
}

void HoverTooltips::mouseEnter(const juce::MouseEvent&)
{
    show();
}

void HoverTooltips::mouseMove(const juce::MouseEvent&)
{
    show();
}

void HoverTooltips::mouseExit(const juce::MouseEvent& event)
{
    // Moving from one child to the next leaves the first inside the owner.
    if (!owner.getLocalBounds().contains(event.getEventRelativeTo(&owner).getPosition()))
        window.reset();
}

void HoverTooltips::show()
{
    if (window == nullptr)
        window = std::make_unique<juce::TooltipWindow>(&owner, delayMs);
}

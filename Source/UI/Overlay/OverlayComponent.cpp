/*
 * Centres the panel, text, spinner and bar on the component's current size, with resized placing
 * the children and paint drawing the rest. The setters only store values, change visibility or ask
 * for a repaint. Focus is requested in setShown but taken in the next paint.
 */
#include "UI/Overlay/OverlayComponent.h"

namespace
{
constexpr int line2Drop = 35;
constexpr int barGapAboveSpinner = 15;
constexpr float panelCornerSize = 32.0f;
const juce::Colour coverColour{0xbb333333};
const juce::Colour panelColour{0xbb000000};
} // namespace

OverlayComponent::OverlayComponent()
{
    addAndMakeVisible(spinner);
    progressBar.setColour(juce::ProgressBar::backgroundColourId, juce::Colour(0xff222222));
    progressBar.setColour(juce::ProgressBar::foregroundColourId, juce::Colour(0xff555555));
    progressBar.setPercentageDisplay(false);
    setWantsKeyboardFocus(true);
    addAndMakeVisible(progressBar);
    setProgress(-1.0);
}

void OverlayComponent::setSpinnerVisible(bool shouldBeVisible)
{
    spinner.setVisible(shouldBeVisible);
}

void OverlayComponent::setText(const juce::String& text, bool)
{
    line1 = text.upToFirstOccurrenceOf("\n", false, false);
    line2 = text.fromFirstOccurrenceOf("\n", false, false);
    repaint();
}

void OverlayComponent::setShown(bool shouldBeShown)
{
    // JUCE gives the focus only to a component that is showing, so the request waits for paint.
    if (shouldBeShown)
        focusPending = true;
    setVisible(shouldBeShown);
}

void OverlayComponent::setProgress(double newProgress)
{
    // The bar was built on a reference to progress and reads it by itself, so storing the value is
    // enough. Zero still shows the bar.
    progressBar.setVisible(newProgress >= 0.0);
    progress = newProgress;
}

void OverlayComponent::setLineFontHeights(float line1Height, float line2Height)
{
    line1FontHeight = line1Height;
    line2FontHeight = line2Height;
    repaint();
}

juce::Rectangle<int> OverlayComponent::getPanelArea() const
{
    return {getWidth() / 2 - panelWidth / 2, getHeight() / 2 - panelHeight / 2, panelWidth, panelHeight};
}

juce::Rectangle<int> OverlayComponent::getLine1Area() const
{
    return getPanelArea().translated(0, -contentOffset);
}

juce::Rectangle<int> OverlayComponent::getLine2Area() const
{
    return getLine1Area().translated(0, line2Drop);
}

void OverlayComponent::resized()
{
    // At 640 x 426 the spinner's top is 213 - 24 + 25 = 214 and the bar's is 214 - 10 - 15 = 189.
    const auto spinnerY = getHeight() / 2 - spinnerSize / 2 + contentOffset / 2;
    spinner.setBounds(getWidth() / 2 - spinnerSize / 2, spinnerY, spinnerSize, spinnerSize);
    progressBar.setBounds(getWidth() / 2 - barWidth / 2, spinnerY - barHeight - barGapAboveSpinner, barWidth,
                          barHeight);
}

void OverlayComponent::paint(juce::Graphics& g)
{
    g.fillAll(coverColour);
    g.setColour(panelColour);
    g.fillRoundedRectangle(getPanelArea().toFloat(), panelCornerSize);

    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(line1FontHeight));
    g.drawFittedText(line1, getLine1Area(), juce::Justification::centred, 2);
    g.setFont(juce::Font(line2FontHeight));
    g.drawFittedText(line2, getLine2Area(), juce::Justification::centred, 2);

    if (focusPending)
    {
        focusPending = false;
        grabKeyboardFocus();
    }
}

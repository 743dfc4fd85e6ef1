/*
 * Paints the whole skin in one pass and hands it back as a list of named images, which callers
 * then search by name. The names act as keys, so renaming an entry here makes a lookup under the
 * old name yield a null image instead of an error.
 */
#include "SkinImageSet.h"

#include "ButtonPainter.h"
#include "KnobPainter.h"
#include "PanelPainter.h"
#include "SkinStyle.h"

namespace
{
constexpr int largeDialSize = 96;
constexpr int switchWidth = 24;
constexpr int switchHeight = 40;
} // namespace

std::vector<NamedImage> paintSkinImageSet()
{
    const auto knobFrames = LowrigSkin::knobFilmColumns * LowrigSkin::knobFilmRows;
    // The close button's width sizes all three title buttons, in both their off and on states.
    const auto buttonSize = LowrigSkin::closeButton.width;
    return {
        {"Background.png", paintBackground()},
        {"LargeDialFilm.png", paintKnobFilmStrip(largeDialSize, knobFrames)},
        {"FXDialFilm.png", paintKnobFilmStrip(LowrigSkin::knobA.width, knobFrames)},
        {"SwitchUp.png", paintToggleSwitch(-1, switchWidth, switchHeight)},
        {"SwitchCenter.png", paintToggleSwitch(0, switchWidth, switchHeight)},
        {"SwitchDown.png", paintToggleSwitch(1, switchWidth, switchHeight)},
        {"CloseOff.png", paintTitleButton(TitleButtonIcon::Close, false, buttonSize)},
        {"CloseOn.png", paintTitleButton(TitleButtonIcon::Close, true, buttonSize)},
        {"MaximizeOff.png", paintTitleButton(TitleButtonIcon::Maximise, false, buttonSize)},
        {"MaximizeOn.png", paintTitleButton(TitleButtonIcon::Maximise, true, buttonSize)},
        {"MinimizeOff.png", paintTitleButton(TitleButtonIcon::Minimise, false, buttonSize)},
        {"MinimizeOn.png", paintTitleButton(TitleButtonIcon::Minimise, true, buttonSize)},
    };
}

// Compares names exactly, including case, and stops at the first match, so a duplicate later in
// the list is never returned.
juce::Image findImage(const std::vector<NamedImage>& images, const juce::String& name)
{
    for (const auto& named : images)
        if (named.name == name)
            return named.image;
    return {};
}

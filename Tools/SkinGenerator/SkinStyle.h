#pragma once

#include "UI/Skin/LowrigSkinLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

// The skin's palette, fonts and small drawing helpers. Painters work in layout pixels and draw
// through a scale transform, so every image comes out at the skin's image scale.
namespace SkinStyle
{

const juce::Colour panelTop{0xff2c2e33};
const juce::Colour panelBottom{0xff18191c};
const juce::Colour titleStripTop{0xff151619};
const juce::Colour titleStripBottom{0xff0f1012};
const juce::Colour engraving{0xffc6cad0};
const juce::Colour dimEngraving{0xff9a9fa7};
const juce::Colour accent{0xffe39b2d};
const juce::Colour track{0xff3a3d43};
const juce::Colour windowFill{0xff0a0b0d};
const juce::Colour windowEdge{0xff42464d};
const juce::Colour socket{0xff0c0d0f};
const juce::Colour metalRing{0xff979ca4};

inline juce::Rectangle<float> toArea(const LowrigSkin::Rect& r)
{
    return {float(r.x), float(r.y), float(r.width), float(r.height)};
}

// No caption of the panel is smaller than this, in layout pixels: readable in a window of the
// skin's own size.
constexpr float minimumCaptionHeight = 9.0f;

// The smallest caption height asked for so far; the generator refuses a skin below the minimum.
inline float& smallestCaptionHeight()
{
    static float smallest = 1000.0f;
    return smallest;
}

inline juce::Font captionFont(float height)
{
    smallestCaptionHeight() = std::min(smallestCaptionHeight(), height);
    return juce::Font(height, juce::Font::bold).withExtraKerningFactor(0.08f);
}

inline juce::AffineTransform imageTransform()
{
    return juce::AffineTransform::scale(float(LowrigSkin::imageScale));
}

// A point at `radius` from `centre`, `angle` radians clockwise from straight up.
inline juce::Point<float> onCircle(juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference(radius, angle);
}

// The knob sweep: 270 degrees, centred on straight up.
constexpr float sweepStart = -0.75f * juce::MathConstants<float>::pi;
constexpr float sweepEnd = 0.75f * juce::MathConstants<float>::pi;

} // namespace SkinStyle

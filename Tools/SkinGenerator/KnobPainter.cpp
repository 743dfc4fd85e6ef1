/*
 * Paints a knob at evenly spaced positions into one tall image. The strip painter gives each frame
 * its own clip and transform, then passes a position from 0 to 1 to the knob painter, which draws
 * in fixed 73-unit coordinates and knows nothing of frames or scale. The position becomes one
 * angle that turns the lit arc, knurls and pointer together, while the shading stays still as if
 * lit from above.
 */
#include "KnobPainter.h"

#include "SkinStyle.h"

using namespace SkinStyle;

namespace
{
// Knob geometry in a 73-pixel frame; other frame sizes scale it.
constexpr float designSize = 73.0f;
// The widest arc stroke, 4.2, covers radii 26.9 to 31.1, which keeps it between the skirt at 24
// and the frame's edge at 36.5.
constexpr float arcRadius = 29.0f;
constexpr float skirtRadius = 24.0f;
constexpr float capRadius = 17.5f;
constexpr int knurls = 60;

juce::Rectangle<float> circle(juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre);
}

void paintKnob(juce::Graphics& g, float position)
{
    const juce::Point<float> centre(designSize / 2.0f, designSize / 2.0f);
    const auto angle = sweepStart + (sweepEnd - sweepStart) * position;

    juce::Path track;
    track.addCentredArc(centre.x, centre.y, arcRadius, arcRadius, 0.0f, sweepStart, sweepEnd, true);
    g.setColour(juce::Colour(0xff0d0e10));
    g.strokePath(track,
                 juce::PathStrokeType(3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // At position 0 the lit arc has no length, so only the dark track is drawn. Otherwise the
    // wide, faint stroke goes first as a glow around the narrow one.
    if (position > 0.0f)
    {
        juce::Path lit;
        lit.addCentredArc(centre.x, centre.y, arcRadius, arcRadius, 0.0f, sweepStart, angle, true);
        g.setColour(accent.withAlpha(0.35f));
        g.strokePath(lit,
                     juce::PathStrokeType(4.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour(accent);
        g.strokePath(lit,
                     juce::PathStrokeType(2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    juce::Path skirt;
    skirt.addEllipse(circle(centre, skirtRadius));
    juce::DropShadow(juce::Colours::black.withAlpha(0.8f), 5, {0, 2}).drawForPath(g, skirt);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3b3e43), centre.x, centre.y - skirtRadius,
                                           juce::Colour(0xff121315), centre.x, centre.y + skirtRadius,
                                           false));
    g.fillPath(skirt);

    // Knurled edge turning with the knob.
    for (int i = 0; i < knurls; ++i)
    {
        // The 60 lines lie 6 degrees apart. An even count lets bright and faint lines alternate
        // all the way round without two alike meeting.
        const auto a = angle + juce::MathConstants<float>::twoPi * float(i) / float(knurls);
        g.setColour(juce::Colours::white.withAlpha(i % 2 == 0 ? 0.10f : 0.02f));
        g.drawLine(
            juce::Line<float>(onCircle(centre, capRadius + 1.5f, a), onCircle(centre, skirtRadius - 0.8f, a)),
            0.9f);
    }

    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff55585e), centre.x - 6.0f, centre.y - capRadius,
                                           juce::Colour(0xff1e2023), centre.x + 6.0f, centre.y + capRadius,
                                           false));
    g.fillEllipse(circle(centre, capRadius));
    g.setColour(juce::Colours::white.withAlpha(0.16f));
    g.drawEllipse(circle(centre, capRadius - 0.5f), 0.8f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawEllipse(circle(centre, capRadius + 0.6f), 0.8f);

    // The pointer runs from radius 6 to 22.5, across the cap's edge at 17.5, so it has to be drawn
    // after both cap and skirt.
    const juce::Line<float> pointer(onCircle(centre, 6.0f, angle),
                                    onCircle(centre, skirtRadius - 1.5f, angle));
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawLine(pointer, 3.6f);
    g.setColour(juce::Colour(0xfff4f4f4));
    g.drawLine(pointer, 2.2f);
}
} // namespace

juce::Image paintKnobFilmStrip(int frameSize, int frameCount)
{
    const auto framePixels = frameSize * LowrigSkin::imageScale;
    juce::Image strip(juce::Image::ARGB, framePixels, framePixels * frameCount, true);
    juce::Graphics g(strip);
    for (int frame = 0; frame < frameCount; ++frame)
    {
        // Restores clip and transform after each frame. Otherwise the clips would intersect and
        // leave nothing to paint from the second frame on.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, frame * framePixels, framePixels, framePixels);
        // The shift comes last, in image pixels, so it is not scaled: with 146-pixel frames, frame
        // 3 starts at 438.
        g.addTransform(juce::AffineTransform::scale(float(frameSize) / designSize)
                           .followedBy(imageTransform())
                           .translated(0.0f, float(frame * framePixels)));
        // Dividing by the count less one puts the last frame at exactly 1; of 101 frames, frame 50
        // gets 0.5. A single frame shows position 0 and avoids dividing by zero.
        paintKnob(g, frameCount > 1 ? float(frame) / float(frameCount - 1) : 0.0f);
    }
    return strip;
}

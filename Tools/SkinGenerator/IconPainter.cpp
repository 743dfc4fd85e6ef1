/*
 * Draws the application icon as vector shapes in a fixed 128-unit space, from the back forwards:
 * shadow, plate, dark arc, lit arc, knob cap and pointer. The public function only makes the image
 * and sets the scale.
 */
#include "IconPainter.h"

#include "SkinStyle.h"

using namespace SkinStyle;

namespace
{
// Drawn on a 128-unit square; every size scales it.
constexpr float designSize = 128.0f;

void paintIcon(juce::Graphics& g)
{
    // The plate spans 6 to 122 units, which leaves a 6-unit margin for the drop shadow.
    const juce::Rectangle<float> plate(6.0f, 6.0f, 116.0f, 116.0f);
    juce::Path outline;
    outline.addRoundedRectangle(plate, 22.0f);
    juce::DropShadow(juce::Colours::black.withAlpha(0.55f), 6, {0, 2}).drawForPath(g, outline);
    g.setGradientFill(
        juce::ColourGradient(panelTop, 0.0f, plate.getY(), panelBottom, 0.0f, plate.getBottom(), false));
    g.fillPath(outline);
    g.setColour(windowEdge);
    g.strokePath(outline, juce::PathStrokeType(2.0f));

    const juce::Point<float> centre(64.0f, 66.0f);
    const float arcRadius = 42.0f;
    // The angle three quarters along the sweep. The lit arc ends here and the pointer is drawn at
    // the same angle, so the two agree.
    const float lit = sweepStart + (sweepEnd - sweepStart) * 0.75f;
    const juce::PathStrokeType arcStroke(9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path track;
    track.addCentredArc(centre.x, centre.y, arcRadius, arcRadius, 0.0f, sweepStart, sweepEnd, true);
    g.setColour(socket);
    g.strokePath(track, arcStroke);
    juce::Path glow;
    glow.addCentredArc(centre.x, centre.y, arcRadius, arcRadius, 0.0f, sweepStart, lit, true);
    g.setColour(accent);
    g.strokePath(glow, arcStroke);

    const float capRadius = 28.0f;
    const auto cap = juce::Rectangle<float>(capRadius * 2.0f, capRadius * 2.0f).withCentre(centre);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff5a5d63), centre.x - 10.0f, cap.getY(),
                                           juce::Colour(0xff1b1c1f), centre.x + 10.0f, cap.getBottom(),
                                           false));
    g.fillEllipse(cap);
    g.setColour(metalRing);
    g.drawEllipse(cap.reduced(1.0f), 2.0f);
    g.setColour(engraving);
    g.drawLine(juce::Line<float>(onCircle(centre, 8.0f, lit), onCircle(centre, capRadius - 5.0f, lit)), 6.0f);
}
} // namespace

juce::Image paintApplicationIcon(int size)
{
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    // Scaling the drawing rather than a finished picture keeps edges sharp: 512 pixels gives a
    // factor of 4, while 48 gives 0.375, where the 2-unit plate outline is 0.75 pixels wide.
    g.addTransform(juce::AffineTransform::scale(float(size) / designSize));
    paintIcon(g);
    return image;
}

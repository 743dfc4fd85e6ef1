/*
 * Paints the round title-bar buttons and the toggle switch, each as a separate image with a
 * transparent surround. Both painters create a cleared image enlarged by the image scale, set the
 * shared image transform and from then on draw in layout pixels. They work from back to front, so
 * the order of the fills decides what stays visible. Most measures are fractions of the requested
 * size, while shadow offsets and ring widths are fixed.
 */
#include "ButtonPainter.h"

#include "SkinStyle.h"

using namespace SkinStyle;

namespace
{
juce::Image makeImage(int width, int height)
{
    return juce::Image(juce::Image::ARGB, width * LowrigSkin::imageScale, height * LowrigSkin::imageScale,
                       true);
}

// Builds the icon within `r` of the centre `c`. Segments of thickness 0 enclose no area and show
// only because the caller strokes the path.
juce::Path iconPath(TitleButtonIcon icon, juce::Point<float> c, float r)
{
    juce::Path path;
    switch (icon)
    {
    case TitleButtonIcon::Close:
        path.addLineSegment({c.translated(-r, -r), c.translated(r, r)}, 0.0f);
        path.addLineSegment({c.translated(-r, r), c.translated(r, -r)}, 0.0f);
        break;
    case TitleButtonIcon::Maximise:
        path.addRectangle(c.x - r, c.y - r, 2.0f * r, 2.0f * r);
        break;
    case TitleButtonIcon::Minimise:
        path.addLineSegment({c.translated(-r, r * 0.8f), c.translated(r, r * 0.8f)}, 0.0f);
        break;
    }
    return path;
}
} // namespace

juce::Image paintTitleButton(TitleButtonIcon icon, bool pressed, int size)
{
    auto image = makeImage(size, size);
    juce::Graphics g(image);
    g.addTransform(imageTransform());

    const auto s = float(size);
    const juce::Point<float> centre(s / 2.0f, s / 2.0f);
    // The body leaves a tenth of the size free on each side. The shadow reaches 1.2 + 0.8 = 2
    // pixels below the body, just what a size of 20 leaves.
    const auto body = juce::Rectangle<float>(s * 0.8f, s * 0.8f).withCentre(centre);

    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.fillEllipse(body.expanded(1.2f).translated(0.0f, 0.8f));
    // Pressing turns the gradient round, dark above light, so the button looks pushed in.
    const auto top = pressed ? juce::Colour(0xff141517) : juce::Colour(0xff3a3d42);
    const auto bottom = pressed ? juce::Colour(0xff2a2c30) : juce::Colour(0xff17181b);
    g.setGradientFill(juce::ColourGradient(top, 0, body.getY(), bottom, 0, body.getBottom(), false));
    g.fillEllipse(body);

    const auto ringColour = pressed ? (icon == TitleButtonIcon::Close ? juce::Colour(0xffe0524a) : accent)
                                    : juce::Colour(0xff5a5e66);
    g.setColour(ringColour);
    g.drawEllipse(body.reduced(0.5f), pressed ? 1.4f : 1.0f);

    const auto iconColour = pressed ? juce::Colours::white : juce::Colour(0xffc3c7cd);
    g.setColour(iconColour);
    g.strokePath(
        iconPath(icon, centre, s * 0.14f),
        juce::PathStrokeType(s * 0.065f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    return image;
}

juce::Image paintToggleSwitch(int leverPosition, int width, int height)
{
    auto image = makeImage(width, height);
    juce::Graphics g(image);
    g.addTransform(imageTransform());

    const auto w = float(width);
    const auto h = float(height);
    const juce::Point<float> centre(w / 2.0f, h / 2.0f);
    // The width alone sets the nut's size, so it stays round in a tall image: a width of 20 gives
    // a radius of 8.4.
    const auto nutRadius = w * 0.42f;

    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillEllipse(
        juce::Rectangle<float>(nutRadius * 2.2f, nutRadius * 2.2f).withCentre(centre.translated(0, 1)));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffb9bec5), 0, centre.y - nutRadius,
                                           juce::Colour(0xff4d5157), 0, centre.y + nutRadius, false));
    g.fillEllipse(juce::Rectangle<float>(nutRadius * 2.0f, nutRadius * 2.0f).withCentre(centre));
    g.setColour(socket);
    g.fillEllipse(juce::Rectangle<float>(nutRadius, nutRadius).withCentre(centre));

    // Y grows downwards, so -1 puts the tip above the centre: at height 40 it moves up 14.4
    // pixels. At 0 the tip is the centre and the lever shows only its round end.
    const auto tip = centre.translated(0.0f, float(leverPosition) * h * 0.36f);
    const auto leverWidth = w * 0.22f;
    g.setColour(juce::Colour(0xffd9dde2));
    g.drawLine(juce::Line<float>(centre, tip), leverWidth);
    g.setColour(juce::Colour(0xfff2f4f6));
    g.fillEllipse(juce::Rectangle<float>(leverWidth * 1.6f, leverWidth * 1.6f).withCentre(tip));
    return image;
}

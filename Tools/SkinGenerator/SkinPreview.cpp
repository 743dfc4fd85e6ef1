/*
 * Builds a still picture of the skin from the painted images and writes it, with the bare
 * background, as PNG files. Images are looked up by name, then drawn over the background at their
 * layout positions, with fixed sample values standing in for live state. Helpers take layout
 * coordinates and rely on the scale transform that the composing step installs before calling
 * them.
 */
#include "SkinPreview.h"

#include "SkinStyle.h"

namespace Skin = LowrigSkin;

namespace
{
// Expects square frames stacked vertically, each as wide as the strip, and a position from 0 to 1;
// a value outside that range would select pixels beyond the frames.
void drawKnob(juce::Graphics& g, const juce::Image& strip, const Skin::Rect& knob, float position)
{
    const auto frames = Skin::knobFilmRows;
    const auto frameSize = strip.getWidth();
    // Adding 0.5 before truncation rounds to the nearest frame: with 5 frames, position 0.4 gives
    // int(1.6 + 0.5) = 2.
    const auto frame = int(float(frames - 1) * position + 0.5f);
    // Centres the square dial vertically in its area: one 60 wide and 80 high starts 10 below the
    // top.
    const auto top = float(knob.y + (knob.height - knob.width) / 2);
    g.drawImage(strip, float(knob.x), top, float(knob.width), float(knob.width), 0, frame * frameSize,
                frameSize, frameSize);
}

void drawText(juce::Graphics& g, const juce::String& text, const Skin::Rect& area, float height,
              juce::Colour colour = juce::Colour(0xffeeeeee))
{
    g.setColour(colour);
    g.setFont(juce::Font(height));
    g.drawFittedText(text, juce::Rectangle<int>(area.x, area.y, area.width, area.height),
                     juce::Justification::centred, 2);
}

// Each stage's line runs vertically from its point to its own height, then horizontally to the
// shared end x. The stage numbers index the point table unchecked.
void drawRouting(juce::Graphics& g, int stageA, int stageB)
{
    const auto a = Skin::routingPoints[stageA];
    const auto b = Skin::routingPoints[stageB];
    juce::Path path;
    path.startNewSubPath(float(a.x), float(a.y));
    path.lineTo(float(a.x), float(Skin::stageALineY));
    path.lineTo(float(Skin::tapLineEndX), float(Skin::stageALineY));
    path.startNewSubPath(float(b.x), float(b.y));
    path.lineTo(float(b.x), float(Skin::stageBLineY));
    path.lineTo(float(Skin::tapLineEndX), float(Skin::stageBLineY));
    g.setColour(juce::Colours::white);
    g.strokePath(path, juce::PathStrokeType(Skin::routingLineThickness));
}

juce::Image composePanel(const std::vector<NamedImage>& images)
{
    juce::Image panel(juce::Image::ARGB, Skin::skinWidth * Skin::imageScale,
                      Skin::skinHeight * Skin::imageScale, true);
    juce::Graphics g(panel);
    // Drawn before the transform is added because the background is already at image scale;
    // afterwards it would be enlarged twice.
    g.drawImageAt(findImage(images, "Background.png"), 0, 0);
    g.addTransform(SkinStyle::imageTransform());

    drawRouting(g, 5, 6);
    const auto strip = findImage(images, "FXDialFilm.png");
    drawKnob(g, strip, Skin::knobA, 0.75f);
    drawKnob(g, strip, Skin::knobB, 0.4f);

    drawText(g, "MENU", Skin::menuButton, 28.0f, juce::Colour(0xffaaaaaa));
    drawText(g, "Editor Version: 1.2.1.0   -   Firmware Version: 1.2.3", Skin::statusLine, 10.0f,
             juce::Colour(0xffcccccc));
    drawText(g, "DI", Skin::ampType1, 14.0f);
    drawText(g, "SOLID STATE", Skin::ampType2, 14.0f);
    drawText(g, "TUBE AMP", Skin::ampType3, 14.0f);
    drawText(g, "Cabinet 1", Skin::cabinet0, 14.0f);
    drawText(g, "8x10 SVT", Skin::cabinet1, 14.0f);
    drawText(g, "Cabinet 3", Skin::cabinet2, 14.0f);
    drawText(g, "-3.5 dB", Skin::level, 14.0f);
    drawText(g, "OUT+XLR", Skin::output, 14.0f);
    drawText(g, "AMP", Skin::stageA, 14.0f);
    drawText(g, "CAB", Skin::stageB, 14.0f);

    const std::pair<const Skin::Rect*, const char*> buttons[] = {{&Skin::maximiseButton, "MaximizeOff.png"},
                                                                 {&Skin::minimiseButton, "MinimizeOff.png"},
                                                                 {&Skin::closeButton, "CloseOn.png"}};
    for (const auto& [area, name] : buttons)
        g.drawImage(findImage(images, name), SkinStyle::toArea(*area),
                    juce::RectanglePlacement::fillDestination);
    return panel;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream stream;
    // Encoding to memory first means a failed encode leaves an existing file untouched.
    return juce::PNGImageFormat().writeImageToStream(image, stream) &&
           file.replaceWithData(stream.getData(), stream.getDataSize());
}
} // namespace

bool writeSkinPreview(const juce::File& folder, const std::vector<NamedImage>& images)
{
    if (!folder.createDirectory())
        return false;
    // If the background fails to write, the panel is neither composed nor written.
    return writePng(findImage(images, "Background.png"), folder.getChildFile("skin-background.png")) &&
           writePng(composePanel(images), folder.getChildFile("skin-preview.png"));
}

/*
 * Paints everything on the skin's background that does not move. paintBackground() creates the
 * image, sets the layout-to-image scale and hands one Graphics to the section painters, which draw
 * over each other from the bare panel to the footer. Control positions come from LowrigSkin and
 * shared colours and fonts from SkinStyle, while decoration is placed by numbers kept here. The
 * Graphics keeps its last colour and font, so each painter sets its own before drawing.
 */
#include "PanelPainter.h"

#include "SkinStyle.h"

using namespace SkinStyle;
namespace Skin = LowrigSkin;

namespace
{
// Layout pixels, like all coordinates here. Modules, bus and dashes are placed by chainY, but the
// jacks on the chain take their height from Skin::routingPoints, so a change to one needs the same
// change to the other.
constexpr float chainY = 121.5f;
constexpr float chainStartX = 14.0f;
constexpr float moduleGap = 5.0f;
constexpr float moduleHeight = 18.0f;
constexpr float outputJackX = 583.0f;
// Index of the first routing point that can feed line B. Points before it get a dashed line to A
// only; this one and later ones get lines to both.
constexpr int firstStageBTap = 4;

void paintPanel(juce::Graphics& g)
{
    const auto w = float(Skin::skinWidth);
    const auto h = float(Skin::skinHeight);
    g.setGradientFill(juce::ColourGradient(panelTop, 0, 0, panelBottom, 0, h, false));
    g.fillRect(0.0f, 0.0f, w, h);

    // Brushed aluminium: fine horizontal streaks of random brightness.
    juce::Random random(0x10f1a);
    // The fixed seed gives the same streaks on every run. Each half-pixel row takes one random
    // bool and one random float, so adding or reordering draws from the generator changes the
    // pattern below. The alpha stays under 3.5 percent.
    for (float y = 0.0f; y < h; y += 0.5f)
    {
        const auto light = random.nextBool();
        g.setColour(
            (light ? juce::Colours::white : juce::Colours::black).withAlpha(random.nextFloat() * 0.035f));
        g.fillRect(0.0f, y, w, 0.5f);
    }

    // The light frame covers 0.5 to 1.5 pixels from the edge and the dark one, drawn after it, 0
    // to 1. What stays bright is a thin line just inside the dark rim.
    g.setColour(juce::Colours::white.withAlpha(0.10f));
    g.drawRect(0.5f, 0.5f, w - 1.0f, h - 1.0f, 1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.8f));
    g.drawRect(0.0f, 0.0f, w, h, 1.0f);
}

// A groove lit from above: a dark line centred on y with a faint light line directly below it. x2
// must be greater than x1, since their difference is the width.
void paintEngravedLine(juce::Graphics& g, float x1, float x2, float y)
{
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillRect(x1, y - 0.5f, x2 - x1, 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.07f));
    g.fillRect(x1, y + 0.5f, x2 - x1, 1.0f);
}

void paintTitleStrip(juce::Graphics& g)
{
    const auto bar = toArea(Skin::dragBar);
    g.setGradientFill(
        juce::ColourGradient(titleStripTop, 0, bar.getY(), titleStripBottom, 0, bar.getBottom(), false));
    g.fillRect(bar);
    paintEngravedLine(g, 0.0f, bar.getRight(), bar.getBottom());

    // Sockets for the menu button and the three window buttons.
    const auto menu = toArea(Skin::menuButton).expanded(2.0f, 3.0f);
    g.setColour(socket);
    g.fillRoundedRectangle(menu, 4.0f);
    g.setColour(windowEdge);
    g.drawRoundedRectangle(menu, 4.0f, 1.0f);

    // One socket for the whole button row: the union of these two areas also covers what lies
    // between them, so they must remain the outermost buttons.
    const auto buttons =
        toArea(Skin::maximiseButton).getUnion(toArea(Skin::closeButton)).expanded(5.0f, 4.0f);
    g.setColour(socket.withAlpha(0.8f));
    g.fillRoundedRectangle(buttons, 20.0f);
    g.setColour(windowEdge.withAlpha(0.7f));
    g.drawRoundedRectangle(buttons, 20.0f, 1.0f);

    const juce::Rectangle<float> titleArea(90.0f, 9.0f, 420.0f, 32.0f);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.setFont(juce::Font(28.0f, juce::Font::bold).withExtraKerningFactor(0.32f));
    g.drawText("LOWRIG", titleArea.translated(0.0f, 1.0f), juce::Justification::centred, false);
    g.setColour(juce::Colour(0xffeceef1));
    g.drawText("LOWRIG", titleArea, juce::Justification::centred, false);

    g.setColour(accent);
    g.setFont(captionFont(9.0f).withExtraKerningFactor(0.3f));
    // The middle dot is given as UTF-8 bytes, and CharPointer_UTF8 makes juce::String decode them;
    // its plain char constructor expects ASCII.
    g.drawText(juce::String(juce::CharPointer_UTF8("BASS AMP MODELLER  \xc2\xb7  EDITOR")),
               juce::Rectangle<float>(90.0f, 43.0f, 420.0f, 12.0f), juce::Justification::centred, false);
}

// Draws the text twice, first in black 0.75 pixels lower and then in its colour, for an engraved
// look. Text wider than the area is cut without an ellipsis, so callers must leave enough room.
void paintCaption(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                  juce::Justification justification, float height = 10.0f, juce::Colour colour = engraving)
{
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.setFont(captionFont(height));
    g.drawText(text, area.translated(0.0f, 0.75f), justification, false);
    g.setColour(colour);
    g.drawText(text, area, justification, false);
}

// Stacks a shadow, a dark hole, a metal ring and a lighter centre. A radius of 8 gives a shadow 18
// wide, a hole 16 wide and a centre 6.4 wide.
void paintJack(juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillEllipse(juce::Rectangle<float>(radius * 2.0f + 2.0f, radius * 2.0f + 2.0f)
                      .withCentre(centre.translated(0, 0.8f)));
    g.setColour(socket);
    g.fillEllipse(juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre));
    g.setColour(metalRing);
    g.drawEllipse(juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre), 1.3f);
    g.setColour(juce::Colour(0xff5d6168));
    g.fillEllipse(juce::Rectangle<float>(radius * 0.8f, radius * 0.8f).withCentre(centre));
}

void paintDashedVertical(juce::Graphics& g, float x, float y1, float y2)
{
    const float dashes[] = {2.0f, 2.5f};
    juce::Path line, dashed;
    line.addLineSegment({x, y1, x, y2}, 0.0f);
    // Dashes of 2 pixels with gaps of 2.5, starting from y1. The result is the outline of the
    // dashes, which is why it is filled and not stroked.
    juce::PathStrokeType(1.0f).createDashedStroke(dashed, line, dashes, 2);
    g.setColour(track.brighter(0.15f));
    g.fillPath(dashed);
}

void paintTaps(juce::Graphics& g)
{
    const auto endX = float(Skin::tapLineEndX);
    const auto aY = float(Skin::stageALineY);
    const auto bY = float(Skin::stageBLineY);

    for (int i = 0; i < Skin::routingPointCount; ++i)
    {
        const auto x = float(Skin::routingPoints[i].x);
        // The dashes stop 5 pixels short of the chain's centre line, from below for A and from
        // above for B, leaving room for the jack at the routing point.
        paintDashedVertical(g, x, chainY + 5.0f, aY);
        if (i >= firstStageBTap)
            paintDashedVertical(g, x, bY, chainY - 5.0f);
    }

    g.setColour(track);
    // Each bar starts at the first tap that can reach it, point 0 for A and firstStageBTap for B,
    // and both run 4 pixels past tapLineEndX.
    g.fillRect(float(Skin::routingPoints[0].x), aY - 1.5f, endX + 4.0f - float(Skin::routingPoints[0].x),
               3.0f);
    g.fillRect(float(Skin::routingPoints[firstStageBTap].x), bY - 1.5f,
               endX + 4.0f - float(Skin::routingPoints[firstStageBTap].x), 3.0f);

    paintCaption(g, "TAP A", {460.0f, aY - 15.0f, 90.0f, 12.0f}, juce::Justification::centredRight, 9.5f,
                 dimEngraving);
    paintCaption(g, "TAP B", {460.0f, bY + 3.0f, 90.0f, 12.0f}, juce::Justification::centredRight, 9.5f,
                 dimEngraving);

    // A jack of radius 8 at x 583 reaches 591, so the letter at 595 starts 4 pixels to its right.
    for (const auto& [y, name] : {std::pair<float, const char*>{aY, "A"}, {bY, "B"}})
    {
        paintJack(g, {outputJackX, y}, 8.0f);
        paintCaption(g, name, {595.0f, y - 9.0f, 24.0f, 18.0f}, juce::Justification::centredLeft, 15.0f,
                     accent);
    }
    paintCaption(g, "OUTPUTS", {556.0f, bY + 13.0f, 80.0f, 12.0f}, juce::Justification::centred, 9.0f,
                 dimEngraving);
}

void paintSignalChain(juce::Graphics& g)
{
    paintCaption(g, "SIGNAL CHAIN", {18.0f, 73.0f, 200.0f, 12.0f}, juce::Justification::centredLeft, 9.0f,
                 accent);

    // The bus is drawn before the modules so that it shows only in the gaps between them. It
    // starts at 14 + 2 * 5 = 24, inside the first module, and ends at point 6, so the table must
    // hold at least seven points.
    const auto busStart = chainStartX + 2.0f * moduleGap;
    const auto busLength = float(Skin::routingPoints[6].x) - busStart;
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillRect(busStart, chainY - 1.0f, busLength, 3.0f);
    g.setColour(juce::Colour(0xff6b7078));
    g.fillRect(busStart, chainY - 1.5f, busLength, 2.5f);

    auto left = chainStartX;
    for (int i = 0; i < Skin::routingPointCount; ++i)
    {
        const auto nodeX = float(Skin::routingPoints[i].x);
        // A module fills the space between the previous node and its own, less moduleGap at each
        // end. With left at 14, a node at x 74 would give a module from 19 to 69. Points must
        // therefore be in rising order and more than 10 pixels apart.
        const juce::Rectangle<float> module(left + moduleGap, chainY - moduleHeight / 2.0f,
                                            nodeX - left - 2.0f * moduleGap, moduleHeight);
        g.setColour(juce::Colours::black.withAlpha(0.55f));
        g.fillRoundedRectangle(module.translated(0.0f, 1.2f), 3.0f);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3d4046), 0, module.getY(),
                                               juce::Colour(0xff25272b), 0, module.getBottom(), false));
        g.fillRoundedRectangle(module, 3.0f);
        g.setColour(juce::Colour(0xff52565d));
        g.drawRoundedRectangle(module.reduced(0.25f), 3.0f, 0.8f);

        // A module too narrow for its caption carries it above, in letters of the usual shape.
        const auto font = captionFont(9.5f).withExtraKerningFactor(0.0f);
        const auto width = font.getStringWidthFloat(Skin::routingStageNames[i]);
        const auto fits = width <= module.getWidth() - 3.0f;
        // A caption fits if it leaves 3 pixels to spare. Otherwise its box is centred 7.5 above
        // the module's top: with the top at 112.5 it spans 99.5 to 110.5, clear of the module. The
        // extra 4 pixels of width keep drawText() from cutting the last letter.
        const auto captionArea = fits ? module
                                      : juce::Rectangle<float>(width + 4.0f, 11.0f)
                                            .withCentre({module.getCentreX(), module.getY() - 7.5f});
        g.setColour(engraving);
        g.setFont(font);
        g.drawText(Skin::routingStageNames[i], captionArea, juce::Justification::centred, false);

        paintJack(g, {nodeX, float(Skin::routingPoints[i].y)}, 4.5f);
        // The next module is measured from this node, so the gap on each side of the jack stays
        // equal.
        left = nodeX;
    }
}

void paintKnobScale(juce::Graphics& g, const Skin::Rect& knob, const juce::String& caption)
{
    // Square frames are drawn as large as the knob's width, centred vertically.
    const auto frameSize = float(knob.width);
    // The scale must share its centre with the knob frame. A knob area 70 wide and 80 high puts it
    // 35 from the left and 5 + 35 = 40 from the top.
    const juce::Point<float> centre(float(knob.x) + frameSize / 2.0f,
                                    float(knob.y) + float((knob.height - knob.width) / 2) + frameSize / 2.0f);
    constexpr int ticks = 21;
    for (int i = 0; i < ticks; ++i)
    {
        // Twenty-one ticks make 20 steps of 5 percent, and every fifth tick is longer and
        // brighter: 0, 25, 50, 75 and 100. Dividing by ticks - 1 puts the last tick exactly on
        // sweepEnd.
        const auto major = i % 5 == 0;
        const auto angle = sweepStart + (sweepEnd - sweepStart) * float(i) / float(ticks - 1);
        g.setColour(major ? engraving : dimEngraving);
        g.drawLine(
            juce::Line<float>(onCircle(centre, major ? 31.5f : 32.5f, angle), onCircle(centre, 35.5f, angle)),
            major ? 1.4f : 0.9f);
    }
    paintCaption(g, "0", juce::Rectangle<float>(16.0f, 11.0f).withCentre(centre.translated(-30.0f, 33.0f)),
                 juce::Justification::centred, 9.0f, dimEngraving);
    paintCaption(g, "100", juce::Rectangle<float>(24.0f, 11.0f).withCentre(centre.translated(31.0f, 33.0f)),
                 juce::Justification::centred, 9.0f, dimEngraving);
    paintCaption(g, caption,
                 {float(knob.x) - 14.0f, float(knob.bottom()) + 1.0f, float(knob.width) + 28.0f, 12.0f},
                 juce::Justification::centred, 9.5f);
}

void paintControlArea(juce::Graphics& g)
{
    paintKnobScale(g, Skin::knobB, "PERCENT B");
    paintKnobScale(g, Skin::knobA, "PERCENT A");

    // Places a caption in a box as high as the control, right-aligned to end 6 pixels before it.
    // The width has to be chosen to hold the text.
    const auto captionLeftOf = [&g](const Skin::Rect& control, const char* text, float width)
    {
        paintCaption(g, text,
                     {float(control.x) - width - 6.0f, float(control.y), width, float(control.height)},
                     juce::Justification::centredRight);
    };
    captionLeftOf(Skin::output, "OUTPUT", 70.0f);
    captionLeftOf(Skin::level, "LEVEL", 60.0f);
    captionLeftOf(Skin::stageB, "STAGE B", 64.0f);
    captionLeftOf(Skin::stageA, "STAGE A", 64.0f);

    // The three selectors get a drop-down arrow; the level window shows none.
    for (const auto* selector : {&Skin::output, &Skin::stageA, &Skin::stageB})
        paintDisplayWindow(g, toArea(*selector), true);
    paintDisplayWindow(g, toArea(Skin::level), false);
}

void paintHeading(juce::Graphics& g, const char* text, float x1, float x2, float y)
{
    const auto font = captionFont(10.0f).withExtraKerningFactor(0.2f);
    // Measured with the spaced font used for drawing, plus 7 pixels of air on each side. With x1
    // 0, x2 200 and text 46 wide, the rules run from 0 to 70 and from 130 to 200. The span must be
    // wider than the text, or the rules' widths turn negative.
    const auto textWidth = font.getStringWidthFloat(text) + 14.0f;
    const auto middle = (x1 + x2) / 2.0f;
    g.setColour(track.brighter(0.3f));
    g.fillRect(x1, y - 0.5f, middle - textWidth / 2.0f - x1, 1.0f);
    g.fillRect(middle + textWidth / 2.0f, y - 0.5f, x2 - middle - textWidth / 2.0f, 1.0f);
    g.setColour(accent);
    g.setFont(font);
    g.drawText(text, juce::Rectangle<float>(textWidth, 14.0f).withCentre({middle, y}),
               juce::Justification::centred, false);
}

void paintGrille(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour(juce::Colour(0xff121315));
    g.fillRoundedRectangle(area, 6.0f);
    g.setColour(windowEdge.withAlpha(0.8f));
    g.drawRoundedRectangle(area, 6.0f, 1.0f);

    const auto inner = area.reduced(6.0f);
    constexpr float pitch = 5.5f;
    int row = 0;
    // Holes sit in a triangular grid: odd rows shift by half a pitch and rows lie 0.866 of a pitch
    // apart (the sine of 60 degrees), about 4.76 pixels, so neighbouring holes are 5.5 apart in
    // every direction. The limits test hole centres, and the 6-pixel margin takes the overhang.
    for (auto y = inner.getY() + pitch / 2.0f; y < inner.getBottom(); y += pitch * 0.866f, ++row)
        for (auto x = inner.getX() + (row % 2 == 0 ? pitch / 2.0f : pitch); x < inner.getRight(); x += pitch)
        {
            g.setColour(juce::Colours::white.withAlpha(0.06f));
            g.fillEllipse(x - 1.5f, y - 1.2f, 3.0f, 3.0f);
            g.setColour(juce::Colour(0xff030304));
            g.fillEllipse(x - 1.5f, y - 1.5f, 3.0f, 3.0f);
        }
}

void paintSlotRows(juce::Graphics& g)
{
    paintEngravedLine(g, 14.0f, 626.0f, 266.0f);
    paintHeading(g, "AMP", float(Skin::ampType3.x), float(Skin::ampType3.right()), 277.0f);
    paintHeading(g, "CABINET", float(Skin::cabinet2.x), float(Skin::cabinet2.right()), 277.0f);

    // The grille runs from the top of ampType3 to the bottom of ampType1, so ampType3 has to be
    // the uppermost row; the headings rely on the same order.
    paintGrille(g,
                {18.0f, float(Skin::ampType3.y), 84.0f, float(Skin::ampType1.bottom() - Skin::ampType3.y)});

    // Amps count from 1 and cabinets from 0, so slot 1 pairs ampType1 with cabinet0. The badge
    // number follows this array's order, which makes the numbers rise from the bottom row to the
    // top.
    const Skin::Rect* rows[][2] = {{&Skin::ampType1, &Skin::cabinet0},
                                   {&Skin::ampType2, &Skin::cabinet1},
                                   {&Skin::ampType3, &Skin::cabinet2}};
    int number = 1;
    for (const auto& row : rows)
    {
        const auto amp = toArea(*row[0]);
        // The 18-pixel badge ends 8 pixels left of the amp window.
        const juce::Point<float> badge(amp.getX() - 17.0f, amp.getCentreY());
        g.setColour(socket);
        g.fillEllipse(juce::Rectangle<float>(18.0f, 18.0f).withCentre(badge));
        g.setColour(accent.withAlpha(0.85f));
        g.drawEllipse(juce::Rectangle<float>(18.0f, 18.0f).withCentre(badge), 1.2f);
        g.setColour(engraving);
        g.setFont(captionFont(10.5f));
        g.drawText(juce::String(number++), juce::Rectangle<float>(18.0f, 18.0f).withCentre(badge),
                   juce::Justification::centred, false);

        paintDisplayWindow(g, amp, true);
        paintDisplayWindow(g, toArea(*row[1]), true);
        // The pair is one slot: a short link between amp and cabinet.
        g.setColour(track.brighter(0.2f));
        // The link stops 2 pixels short of each window, so a gap of 20 between them gets a link 16
        // long.
        g.fillRect(amp.getRight() + 2.0f, amp.getCentreY() - 0.75f, float(row[1]->x) - amp.getRight() - 4.0f,
                   1.5f);
    }
}

void paintFooter(juce::Graphics& g)
{
    const auto strip = toArea(Skin::statusLine).expanded(4.0f, 0.0f).withTrimmedTop(1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRoundedRectangle(strip, 3.0f);
    g.setColour(juce::Colours::white.withAlpha(0.05f));
    g.drawRoundedRectangle(strip, 3.0f, 0.8f);
}
} // namespace

// Builds a recessed window from the outside in: a light lower lip, a dark rim, the gradient face,
// its edge and a shadow under the top edge. The rim reaches 1 pixel beyond area and the lip
// slightly lower, so neighbours need that much space.
void paintDisplayWindow(juce::Graphics& g, juce::Rectangle<float> area, bool withArrow)
{
    g.setColour(juce::Colours::white.withAlpha(0.08f));
    g.fillRoundedRectangle(area.expanded(1.0f).translated(0.0f, 0.8f), 4.0f);
    g.setColour(juce::Colours::black.withAlpha(0.9f));
    g.fillRoundedRectangle(area.expanded(1.0f), 4.0f);
    g.setGradientFill(juce::ColourGradient(windowFill, 0, area.getY(), juce::Colour(0xff15171a), 0,
                                           area.getBottom(), false));
    g.fillRoundedRectangle(area, 3.5f);
    g.setColour(windowEdge);
    g.drawRoundedRectangle(area.reduced(0.4f), 3.5f, 0.8f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillRect(area.reduced(3.0f, 0.0f).withHeight(1.5f).translated(0.0f, 1.0f));

    if (withArrow)
    {
        // The tip is 2 pixels below the middle and the base 4 above the tip, which centres the
        // triangle vertically.
        const juce::Point<float> tip(area.getRight() - 9.0f, area.getCentreY() + 2.0f);
        juce::Path arrow;
        arrow.addTriangle(tip.translated(-3.5f, -4.0f), tip.translated(3.5f, -4.0f), tip);
        g.setColour(accent.withAlpha(0.75f));
        g.fillPath(arrow);
    }
}

juce::Image paintBackground()
{
    juce::Image image(juce::Image::ARGB, Skin::skinWidth * Skin::imageScale,
                      Skin::skinHeight * Skin::imageScale, true);
    juce::Graphics g(image);
    // With this transform set, the painters work in layout pixels while the image holds imageScale
    // times as many each way.
    g.addTransform(imageTransform());
    // The panel fills the whole image and so must come first. The taps precede the signal chain so
    // that its modules, captions and jacks lie over the dashed lines where they meet.
    paintPanel(g);
    paintTitleStrip(g);
    paintTaps(g);
    paintSignalChain(g);
    paintControlArea(g);
    paintSlotRows(g);
    paintFooter(g);
    return image;
}

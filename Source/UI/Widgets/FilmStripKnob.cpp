/*
 * Turns mouse, wheel, key and accessibility input into value changes and draws the matching frame
 * of the film strip. Each input computes a target and hands it to changeTo, which rounds, clamps
 * and compares it, then calls setValue and onValueChange. setValue alone only stores the value and
 * picks the frame. The stored value may lie outside the range, so setRange and setFilmStrip run
 * setValue again to bring the frame up to date.
 */
#include "UI/Widgets/FilmStripKnob.h"

#include "UI/Widgets/DragArithmetic.h"
#include "UI/Widgets/FocusRing.h"
#include "UI/Widgets/GestureSteps.h"
#include "UI/Widgets/ValueReadout.h"

#include <cmath>

namespace
{
// Lets assistive technology read and move the knob. Writes go through changeTo, so they are
// rounded, clamped and reported as a gesture is.
class KnobValue : public juce::AccessibilityValueInterface
{
public:
    explicit KnobValue(FilmStripKnob& owner) : knob(owner) {}

    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return knob.getValue(); }
    juce::String getCurrentValueAsString() const override
    {
        return knob.valueToText ? knob.valueToText(knob.getValue()) : juce::String(knob.getValue());
    }
    void setValue(double newValue) override { knob.changeTo(newValue); }
    void setValueAsString(const juce::String& text) override { setValue(text.getDoubleValue()); }
    AccessibleValueRange getRange() const override
    {
        return {{knob.getMinimum(), knob.getMaximum()}, knob.getStep()};
    }

private:
    FilmStripKnob& knob;
};
} // namespace

FilmStripKnob::FilmStripKnob()
{
    setWantsKeyboardFocus(true);
}

FilmStripKnob::~FilmStripKnob() = default;

void FilmStripKnob::setFilmStrip(const juce::Image& image, int newColumns, int rows, int newFrameCount)
{
    filmStrip = image;
    columns = newColumns;
    // Integer division drops leftover pixels. A count of 0 or less gives a frame size of 0, for
    // which paint draws no frame.
    frameWidth = newColumns > 0 ? image.getWidth() / newColumns : 0;
    frameHeight = rows > 0 ? image.getHeight() / rows : 0;
    frameCount = newFrameCount < 0 ? newColumns * rows : newFrameCount;
    setValue(value);
}

// An empty range gives 0 instead of dividing by zero, and the clamp keeps the frame index within
// the strip when the value is out of range.
double FilmStripKnob::normalisedValue() const
{
    const auto span = maximum - minimum;
    return span != 0.0 ? clampedPosition((value - minimum) / span) : 0.0;
}

void FilmStripKnob::setValue(double newValue)
{
    value = newValue;
    // Adding 0.5 before the cut rounds to the nearest frame. With 101 frames in 10 columns,
    // position 0.47 gives frame 47, in column 7 of row 4. With no frames the result is still 0.
    const auto frame = int((frameCount - 1) * normalisedValue() + 0.5);
    const auto newX = columns > 0 ? (frame % columns) * frameWidth : 0;
    const auto newY = columns > 0 ? (frame / columns) * frameHeight : 0;
    // The readout shows the value itself, so it repaints even when the frame stays.
    if (newX != sourceX || newY != sourceY || isShowingReadout())
    {
        sourceX = newX;
        sourceY = newY;
        repaint();
    }
}

void FilmStripKnob::setRange(double newMinimum, double newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;
    setValue(value);
}

void FilmStripKnob::setDragPixels(int normal, int fine)
{
    dragPixels = normal;
    fineDragPixels = fine;
}

void FilmStripKnob::setStep(double newStep)
{
    // A not-a-number step fails the test too and becomes 0.
    step = newStep > 0.0 ? newStep : 0.0;
}

bool FilmStripKnob::changeTo(double newValue)
{
    // Clamping follows rounding because rounding can overshoot: from 0 to 11 with step 3, 11
    // rounds to 12 and comes back to 11. The minimum must not exceed the maximum.
    const auto stepped = juce::jlimit(minimum, maximum, roundedToStep(newValue, minimum, step));
    // Drag events that stay within the current step end here, without a report.
    if (sameStep(stepped, value, step))
        return false;
    setValue(stepped);
    if (onValueChange)
        onValueChange(value);
    return true;
}

double FilmStripKnob::steppedFrom(double start, double steps) const
{
    // Without a step, one unit is a hundredth of the range. The start is rounded first, so two
    // steps of 1 from 3.2 lead to 5, not 5.2. The result may leave the range; changeTo clamps it.
    const auto unit = step > 0.0 ? step : (maximum - minimum) / 100.0;
    return roundedToStep(start, minimum, step) + steps * unit;
}

bool FilmStripKnob::isShowingReadout() const
{
    // paint relies on this test of valueToText before it calls the function.
    return valueToText && (dragging || hovering || hasKeyboardFocus(false));
}

juce::String FilmStripKnob::getReadoutText() const
{
    return valueToText ? valueToText(value) : juce::String();
}

// Finds the largest centred rectangle with the frame's proportions. A square frame in a 100 x 60
// knob gets 60 x 60 at x = 20. The width and both frame sizes are divisors, so paint checks them
// before calling this.
juce::Rectangle<int> FilmStripKnob::frameArea() const
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto fw = float(frameWidth);
    const auto fh = float(frameHeight);
    int drawnWidth = w;
    int drawnHeight = h;
    if (float(h) / float(w) < fh / fw)
        drawnWidth = int(float(h) * fw / fh);
    else
        drawnHeight = int(float(w) * fh / fw);
    return {(w - drawnWidth) / 2, (h - drawnHeight) / 2, drawnWidth, drawnHeight};
}

void FilmStripKnob::paint(juce::Graphics& g)
{
    if (focusRing)
        paintFocusRing(g, getLocalBounds());
    if (!filmStrip.isValid() || frameWidth <= 0 || frameHeight <= 0 || getWidth() <= 0)
        return;

    const auto area = frameArea();
    g.drawImage(filmStrip, area.getX(), area.getY(), area.getWidth(), area.getHeight(), sourceX, sourceY,
                frameWidth, frameHeight, false);
    if (isShowingReadout())
        paintValueReadout(g, valueToText(value), area.getCentre().toFloat());
}

void FilmStripKnob::mouseDown(const juce::MouseEvent&)
{
    // Each drag event is measured from this position, not from the current value, so moves smaller
    // than a step add up instead of being rounded away.
    dragStartPosition = normalisedValue();
    dragging = true;
    repaint();
}

void FilmStripKnob::mouseDrag(const juce::MouseEvent& e)
{
    // With 200 drag pixels, 50 pixels up from 0.5 gives 0.75.
    const auto position = clampedPosition(draggedPosition(dragStartPosition, e, dragPixels, fineDragPixels));
    changeTo(minimum + (maximum - minimum) * position);
}

void FilmStripKnob::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    repaint();
}

void FilmStripKnob::mouseDoubleClick(const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

void FilmStripKnob::mouseEnter(const juce::MouseEvent&)
{
    hovering = true;
    repaint();
}

void FilmStripKnob::mouseExit(const juce::MouseEvent&)
{
    hovering = false;
    repaint();
}

void FilmStripKnob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // wheelTravel carries the unused part of a smooth scroll over to the next event.
    const auto notches = wheelNotches(wheel, wheelTravel);
    if (notches != 0)
        changeTo(steppedFrom(value, notches * wheelSteps(e.mods)));
}

bool FilmStripKnob::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::homeKey || key == juce::KeyPress::endKey)
    {
        changeTo(key == juce::KeyPress::homeKey ? minimum : maximum);
        // The key counts as handled even when the value was already at that end, so it does not go
        // on to the parent.
        return true;
    }
    const auto steps = keySteps(key);
    if (steps == 0)
        return false;
    changeTo(steppedFrom(value, steps));
    return true;
}

void FilmStripKnob::focusGained(FocusChangeType cause)
{
    focusRing = showsFocusRing(cause);
    repaint();
}

void FilmStripKnob::focusLost(FocusChangeType)
{
    focusRing = false;
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> FilmStripKnob::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::slider, juce::AccessibilityActions(),
        juce::AccessibilityHandler::Interfaces{std::make_unique<KnobValue>(*this)});
}

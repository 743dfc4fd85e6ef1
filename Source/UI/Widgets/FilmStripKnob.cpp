#include "UI/Widgets/FilmStripKnob.h"

#include "UI/Widgets/DragArithmetic.h"

void FilmStripKnob::setFilmStrip(const juce::Image& image, int newColumns, int rows, int newFrameCount)
{
    filmStrip = image;
    columns = newColumns;
    frameWidth = newColumns > 0 ? image.getWidth() / newColumns : 0;
    frameHeight = rows > 0 ? image.getHeight() / rows : 0;
    frameCount = newFrameCount < 0 ? newColumns * rows : newFrameCount;
    setValue(value);
}

double FilmStripKnob::normalisedValue() const
{
    const auto span = maximum - minimum;
    return span != 0.0 ? clampedPosition((value - minimum) / span) : 0.0;
}

void FilmStripKnob::setValue(double newValue)
{
    value = newValue;
    const auto frame = int((frameCount - 1) * normalisedValue() + 0.5);
    sourceX = columns > 0 ? (frame % columns) * frameWidth : 0;
    sourceY = columns > 0 ? (frame / columns) * frameHeight : 0;
    repaint();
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

void FilmStripKnob::paint(juce::Graphics& g)
{
    if (!filmStrip.isValid() || frameWidth <= 0 || frameHeight <= 0 || getWidth() <= 0)
        return;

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

    g.drawImage(filmStrip, (w - drawnWidth) / 2, (h - drawnHeight) / 2, drawnWidth, drawnHeight, sourceX,
                sourceY, frameWidth, frameHeight, false);
}

void FilmStripKnob::mouseDown(const juce::MouseEvent&)
{
    held = true;
    dragStartPosition = normalisedValue();
}

void FilmStripKnob::mouseUp(const juce::MouseEvent&)
{
    held = false;
}

void FilmStripKnob::mouseDrag(const juce::MouseEvent& e)
{
    const auto position = clampedPosition(draggedPosition(dragStartPosition, e, dragPixels, fineDragPixels));
    setValue(minimum + (maximum - minimum) * position);
    if (onValueChange)
        onValueChange(value);
}

void FilmStripKnob::mouseDoubleClick(const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

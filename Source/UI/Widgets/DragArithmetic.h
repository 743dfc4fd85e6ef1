#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

// Vertical drag arithmetic shared by the knob and the edit label.

// `position` clamped to [0, 1]; not-a-number counts as 0.
inline double clampedPosition(double position)
{
    return position >= 0.0 ? std::min(position, 1.0) : 0.0;
}

// The position `startPosition` moved by the drag of `e`: up raises it, by 1 per `pixels` (per
// `finePixels` with Shift held) of whole-pixel vertical distance from the press point. Not clamped.
inline double draggedPosition(double startPosition, const juce::MouseEvent& e, int pixels, int finePixels)
{
    const auto range = std::max(1, e.mods.isShiftDown() ? finePixels : pixels);
    return startPosition - double(e.getDistanceFromDragStartY()) / double(range);
}

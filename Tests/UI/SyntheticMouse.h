/*
 * Builds juce::MouseEvent objects that tests hand straight to a component's mouse handlers, with
 * no real pointer involved. dragEvent works out the position and modifiers and leaves the rest to
 * mouseEventAt. Positions are relative to the target component.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse events for driving components directly in headless tests.
inline juce::MouseEvent mouseEventAt(juce::Component& target, juce::Point<float> position,
                                     juce::Point<float> pressPosition,
                                     juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                     int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    // The target is both the receiving and the original component, and press and event share one
    // time. The last argument marks the event as a drag as soon as it lies away from the press
    // point, so a click needs two equal points.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &target, &target, now, pressPosition, now,
                            clicks, position != pressPosition);
}

// A press at `pressPosition` followed by the event of dragging by (dx, dy) from it.
inline juce::MouseEvent dragEvent(juce::Component& target, juce::Point<float> pressPosition, float dx,
                                  float dy, bool shift = false)
{
    const auto modifiers = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                              (shift ? juce::ModifierKeys::shiftModifier : 0));
    // This builds the drag event alone; the caller delivers mouseDown first. A press at (30, 30)
    // with dy = 20 gives an event at (30, 50), which is downwards.
    return mouseEventAt(target, pressPosition.translated(dx, dy), pressPosition, modifiers);
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How the wheel and the keys step a value, and the rounding every gesture applies: shared by the
// knob and the level field.

// Steps one wheel notch moves, fewer with Shift held.
constexpr int coarseWheelSteps = 5;
constexpr int fineWheelSteps = 1;
// Steps the Page keys move.
constexpr int pageSteps = 10;

// value rounded to a whole number of steps from origin; unchanged when step is 0. Never -0.
double roundedToStep(double value, double origin, double step);
// Whether a and b lie in the same step (equal when step is 0).
bool sameStep(double a, double b, double step);

// Whole wheel notches in this event: a notched wheel gives one per event, a smooth one adds up in
// travel until it has moved a notch's distance. Up is positive.
int wheelNotches(const juce::MouseWheelDetails& wheel, double& travel);
int wheelSteps(const juce::ModifierKeys& modifiers);

// Up and Right +1, Down and Left -1, Page Up +pageSteps, Page Down -pageSteps, others 0.
int keySteps(const juce::KeyPress& key);

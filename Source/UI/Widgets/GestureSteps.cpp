/*
 * Turns wheel and key events into whole steps and rounds values to a grid of steps. Nothing is
 * stored here: the remainder of a smooth scroll lives in the caller's travel variable.
 */
#include "UI/Widgets/GestureSteps.h"

#include <cmath>

namespace
{
// The distance JUCE reports for one notch of a wheel.
constexpr double notchDistance = 50.0 / 256.0;
} // namespace

double roundedToStep(double value, double origin, double step)
{
    // The negated test also catches a not-a-number step.
    if (!(step > 0.0) || !std::isfinite(value))
        return value;
    // Adding 0.0 turns -0 into 0, so that a value never shows as "-0.0".
    return origin + std::round((value - origin) / step) * step + 0.0;
}

bool sameStep(double a, double b, double step)
{
    if (!(step > 0.0))
        return a == b;
    // The tolerance absorbs floating-point error: with step 0.1, 0.3 and 3 * 0.1 count as the
    // same.
    return std::abs(a - b) < step * 1e-3;
}

int wheelNotches(const juce::MouseWheelDetails& wheel, double& travel)
{
    const double delta = wheel.deltaY != 0.0f ? wheel.deltaY : -wheel.deltaX;
    if (delta == 0.0)
        return 0;
    if (!wheel.isSmooth)
    {
        travel = 0.0;
        return delta > 0.0 ? 1 : -1;
    }
    travel += delta;
    // The cut is towards zero, so both directions behave alike. A travel of 0.5 gives 2 notches
    // and leaves 0.109375.
    const auto notches = static_cast<int>(travel / notchDistance);
    travel -= notches * notchDistance;
    return notches;
}

int wheelSteps(const juce::ModifierKeys& modifiers)
{
    return modifiers.isShiftDown() ? fineWheelSteps : coarseWheelSteps;
}

int keySteps(const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        return 1;
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        return -1;
    if (code == juce::KeyPress::pageUpKey)
        return pageSteps;
    if (code == juce::KeyPress::pageDownKey)
        return -pageSteps;
    return 0;
}

#include "SimulatedEditorRig.h"
#include "SyntheticMouse.h"
#include "UI/Widgets/FilmStripKnob.h"
#include "UI/Widgets/SimpleEditLabel.h"

#include <gtest/gtest.h>

// A control turned on the device itself shows in the window, unless the user holds that control.
using DeviceKnobTest = MainComponentTest;

TEST_F(DeviceKnobTest, AKnobTurnedOnTheDeviceMovesTheWindowsKnob)
{
    createConnected();
    auto& knobB = widget<FilmStripKnob>("519");
    rig.device.turnKnob(519, 0.8f);
    ASSERT_TRUE(dispatchUntil([&] { return std::abs(knobB.getValue() - 0.8) < 1e-6; }));

    rig.device.turnKnob(517, -12.5f);
    EXPECT_TRUE(dispatchUntil([&] { return widget<SimpleEditLabel>("517").getText() == "-12.5 dB"; }));
}

TEST_F(DeviceKnobTest, WhileTheUserDragsAKnobItsOwnValueWins)
{
    createConnected();
    auto& knobB = widget<FilmStripKnob>("519");
    const juce::Point<float> press(36.0f, 39.0f);
    knobB.mouseDown(mouseEventAt(knobB, press, press));
    knobB.mouseDrag(dragEvent(knobB, press, 0.0f, -20.0f));
    const double dragged = knobB.getValue();

    rig.device.turnKnob(519, 0.05f);
    // Reports arrive in order: once knob A shows its turn, knob B's was delivered too.
    rig.device.turnKnob(512, 0.25f);
    ASSERT_TRUE(
        dispatchUntil([&] { return std::abs(widget<FilmStripKnob>("512").getValue() - 0.25) < 1e-6; }));
    EXPECT_EQ(knobB.getValue(), dragged);

    // Released, the knob follows the device again, once the drag's own write (and its report to
    // the window) is through: tasks run in order, so a later write's arrival shows it.
    knobB.mouseUp(mouseEventAt(knobB, press.translated(0.0f, -20.0f), press));
    const auto received = rig.device.receivedParameters().size();
    Lowrig::ParameterValue output;
    ASSERT_TRUE(rig.service().getParameterValue(Lowrig::OutputSelect, output).ok);
    ASSERT_TRUE(rig.service().setParameterValue(Lowrig::OutputSelect, output).ok);
    ASSERT_TRUE(dispatchUntil(
        [&]
        {
            const auto all = rig.device.receivedParameters();
            return all.size() > received && all.back().address == Lowrig::OutputSelect;
        }));
    rig.device.turnKnob(519, 0.3f);
    EXPECT_TRUE(dispatchUntil([&] { return std::abs(knobB.getValue() - 0.3) < 1e-6; }));
}

TEST_F(DeviceKnobTest, WhileTheUserTypesALevelTheDevicesLevelWaits)
{
    createConnected();
    auto& level = widget<SimpleEditLabel>("517");
    const juce::String shown = level.getText();
    level.showEditor();
    ASSERT_TRUE(level.isBeingEdited());

    rig.device.turnKnob(517, 6.0f);
    rig.device.turnKnob(512, 0.75f);
    ASSERT_TRUE(
        dispatchUntil([&] { return std::abs(widget<FilmStripKnob>("512").getValue() - 0.75) < 1e-6; }));
    EXPECT_EQ(level.getAcceptedText(), shown);
}

/*
 * Checks the parameter table and the conversions built on it: device floats to typed values and
 * back, positions between 0 and 1, and shown text. Most tests build a map, fetch an entry through
 * infoOf and pass it to the static functions of LowrigParamMap, which need no map of their own.
 * The logarithmic test fills in a ParameterInfo by hand instead.
 */
#include "EditorService/LowrigParamMap.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lowrig;

namespace
{

// The result refers into the map, so the map must outlive it. An unknown ID records a failure and
// yields an empty entry, which lets the test run on without following a null pointer.
const ParameterInfo& infoOf(const LowrigParamMap& map, int id)
{
    const ParameterInfo* info = map.findParameter(static_cast<LowrigParamID>(id));
    EXPECT_NE(info, nullptr) << id;
    // Static because a reference to it is returned; a plain local would be gone by then.
    static const ParameterInfo none;
    return info != nullptr ? *info : none;
}

// Flattens the choices into pairs so that names, values and order are compared in one step. The
// kind is lost in a pair, so it is checked here.
std::vector<std::pair<std::string, double>> choicesOf(const ParameterInfo& info)
{
    std::vector<std::pair<std::string, double>> result;
    for (const Choice& choice : info.choices)
    {
        EXPECT_EQ(choice.value.kind, ParameterValue::Integer);
        result.emplace_back(choice.name, choice.value.value);
    }
    return result;
}

} // namespace

TEST(ParamMap, HoldsTheNineParametersInIDOrderWithKeyAndAddressEqualToTheID)
{
    const LowrigParamMap map;
    ASSERT_EQ(map.entries().size(), 9u);
    // Nine entries counted up from 512 end at 520.
    int expected = 512;
    for (const auto& [id, info] : map.entries())
    {
        EXPECT_EQ(id, expected);
        EXPECT_EQ(info.id, expected);
        EXPECT_EQ(info.key, expected);
        EXPECT_EQ(info.address, expected);
        EXPECT_EQ(info.group, 1);
        ++expected;
    }
}

TEST(ParamMap, FindsNothingOutsideTheTable)
{
    const LowrigParamMap map;
    // 511 and 521 lie directly beside the table's ends, where an off-by-one lookup would show.
    for (int id : {0, 511, 521, 600, -512})
        EXPECT_EQ(map.findParameter(static_cast<LowrigParamID>(id)), nullptr) << id;
}

TEST(ParamMap, DescribesThePercentAndLevelParameters)
{
    const LowrigParamMap map;
    // Percent parameters store a fraction: 1.0 times the display scale of 100 is shown as 100.
    const ParameterInfo& percent = infoOf(map, PercentA);
    EXPECT_EQ(percent.valueType, 1);
    EXPECT_EQ(percent.decimals, 0);
    EXPECT_EQ(percent.displayScale, 100.0);
    EXPECT_EQ(percent.units, std::optional<std::string>("%"));
    EXPECT_EQ(percent.defaultValue, (ParameterValue{ParameterValue::Float, 1.0}));

    const ParameterInfo& level = infoOf(map, LevelDb);
    EXPECT_EQ(level.decimals, 1);
    EXPECT_EQ(level.minimum, (ParameterValue{ParameterValue::Float, -24.0}));
    EXPECT_EQ(level.maximum, (ParameterValue{ParameterValue::Float, 12.0}));
    EXPECT_EQ(level.units, std::optional<std::string>("dB"));

    const ParameterInfo& percentB = infoOf(map, PercentB);
    EXPECT_EQ(percentB.defaultValue, (ParameterValue{ParameterValue::Float, 0.5}));
}

TEST(ParamMap, NamesTheChoicesOfEveryChoiceParameter)
{
    const LowrigParamMap map;
    const std::vector<std::pair<std::string, double>> ampTypes = {
        {"NONE", 0}, {"DI", 1}, {"SOLID STATE", 2}, {"TUBE AMP", 3}, {"SVT", 4}};
    for (int id : {AmpType1, AmpType2, AmpType3})
        EXPECT_EQ(choicesOf(infoOf(map, id)), ampTypes) << id;
    // The three amp parameters share one list of choices but differ in their defaults.
    EXPECT_EQ(infoOf(map, AmpType1).defaultValue, (ParameterValue{ParameterValue::Integer, 1}));
    EXPECT_EQ(infoOf(map, AmpType2).defaultValue, (ParameterValue{ParameterValue::Integer, 2}));
    EXPECT_EQ(infoOf(map, AmpType3).defaultValue, (ParameterValue{ParameterValue::Integer, 3}));

    EXPECT_EQ(choicesOf(infoOf(map, StageSelectA)),
              (std::vector<std::pair<std::string, double>>{
                  {"INPUT", 0}, {"GAIN", 1}, {"DYNA", 2}, {"EQ", 3}, {"BLEND", 4}, {"AMP", 5}, {"CAB", 6}}));

    const ParameterInfo& stageB = infoOf(map, StageSelectB);
    // The names start at 4 although the minimum is 0, so a value such as 2 is within the range and
    // still has no name.
    EXPECT_EQ(choicesOf(stageB),
              (std::vector<std::pair<std::string, double>>{{"BLEND", 4}, {"AMP", 5}, {"CAB", 6}}));
    EXPECT_EQ(stageB.minimum, (ParameterValue{ParameterValue::Integer, 0}));
    EXPECT_EQ(stageB.taper, 3);

    EXPECT_EQ(choicesOf(infoOf(map, OutputSelect)),
              (std::vector<std::pair<std::string, double>>{{"OUT", 0}, {"OUT+XLR", 1}}));
    EXPECT_TRUE(infoOf(map, PercentA).choices.empty());
}

TEST(ParamMap, DecimalsFollowTheStep)
{
    // A step of 0.5 needs one decimal and 100 needs none. 1e-12 would need twelve, but the result
    // stops at 9.
    const std::pair<double, int> cases[] = {{1, 0}, {0.1, 1}, {0.01, 2}, {0.5, 1}, {100, 0}, {1e-12, 9}};
    for (const auto& [step, decimals] : cases)
        EXPECT_EQ(LowrigParamMap::decimalsForStep(step), decimals) << step;
}

TEST(ParamMap, IntegerDeviceValuesRoundHalvesAwayFromZero)
{
    const LowrigParamMap map;
    const ParameterInfo& amp = infoOf(map, AmpType2);
    // 2.5 becomes 3, where rounding to even would give 2, and -2.5 becomes -3. No choice has the
    // value -3, so the conversion does not restrict its result to the choices.
    const std::pair<float, double> cases[] = {{2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {3.0f, 3}, {0.5f, 1}};
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(LowrigParamMap::fromDeviceValue(amp, x),
                  (ParameterValue{ParameterValue::Integer, expected}))
            << x;
}

TEST(ParamMap, FloatDeviceValuesReadBackUnchanged)
{
    const LowrigParamMap map;
    const ParameterInfo& level = infoOf(map, LevelDb);
    // -3.25 is exact in binary, so widening the float to double can be compared for equality.
    EXPECT_EQ(LowrigParamMap::fromDeviceValue(level, -3.25f), (ParameterValue{ParameterValue::Float, -3.25}));
    // 0.1 is not exact, so the double must narrow to the nearest float, which is 0.1f.
    EXPECT_EQ(LowrigParamMap::toDeviceValue({ParameterValue::Float, 0.1}), 0.1f);
    EXPECT_EQ(LowrigParamMap::toDeviceValue({ParameterValue::Integer, 4}), 4.0f);
}

TEST(ParamMap, ShowsValuesWithScaleDecimalsAndUnits)
{
    const LowrigParamMap map;
    EXPECT_EQ(LowrigParamMap::formatValue(infoOf(map, PercentA), 1.0), "100 %");
    EXPECT_EQ(LowrigParamMap::formatValue(infoOf(map, LevelDb), -3.5), "-3.5 dB");
    EXPECT_EQ(LowrigParamMap::formatValue(infoOf(map, PercentB), 0.5), "50 %");
    // Gives the bare number even for a choice parameter: 3 stays "3" and does not become "TUBE
    // AMP".
    EXPECT_EQ(LowrigParamMap::formatValue(infoOf(map, AmpType1), 3), "3");
}

TEST(ParamMap, ConvertsLinearPositionsBothWaysAndClamps)
{
    const LowrigParamMap map;
    const ParameterInfo& level = infoOf(map, LevelDb);
    EXPECT_DOUBLE_EQ(LowrigParamMap::valueFromPosition(level, 0.0), -24.0);
    // Halfway along the 36 dB from -24 to 12: -24 + 0.5 * 36 = -6.
    EXPECT_DOUBLE_EQ(LowrigParamMap::valueFromPosition(level, 0.5), -6.0);
    // Positions outside 0 to 1 are clamped to the ends, as are values outside the range, such as
    // 40 below.
    EXPECT_DOUBLE_EQ(LowrigParamMap::valueFromPosition(level, 1.5), 12.0);
    EXPECT_DOUBLE_EQ(LowrigParamMap::valueFromPosition(level, -1.0), -24.0);
    EXPECT_DOUBLE_EQ(LowrigParamMap::positionFromValue(level, -6.0), 0.5);
    EXPECT_DOUBLE_EQ(LowrigParamMap::positionFromValue(level, 40.0), 1.0);
}

TEST(ParamMap, ConvertsLogarithmicPositionsBothWays)
{
    ParameterInfo info;
    info.valueType = LowrigParamMap::FloatValue;
    info.taper = LowrigParamMap::LogarithmicTaper;
    info.minimum = {ParameterValue::Float, 1.0};
    info.maximum = {ParameterValue::Float, 100.0};
    // Equal steps in position multiply the value by equal factors: 1 * (100 / 1)^0.5 = 10. The
    // minimum must be above zero for that ratio to exist. The tolerance allows for rounding in the
    // floating-point functions.
    EXPECT_NEAR(LowrigParamMap::valueFromPosition(info, 0.5), 10.0, 1e-9);
    EXPECT_NEAR(LowrigParamMap::positionFromValue(info, 10.0), 0.5, 1e-12);
    EXPECT_NEAR(LowrigParamMap::valueFromPosition(info, 1.0), 100.0, 1e-9);
}

/*
 * Checks the text side of the parameters: their captions and command names, values turned into
 * shown text, and typed text turned back into values. Parsing runs from a table of ParseCase
 * entries through one parameterised test. All value tests take their entries from a single map
 * held by infoOf.
 */
#include "EditorService/ParameterText.h"

#include <gtest/gtest.h>

#include <set>

using Lowrig::LowrigParamID;
using Lowrig::LowrigParamMap;
using Lowrig::ParameterInfo;

namespace
{
// The map is static, so the references stay valid for the whole run. The lookup is dereferenced
// unchecked, so the ID must be one of the table's nine.
const ParameterInfo& infoOf(LowrigParamID id)
{
    static const LowrigParamMap map;
    return *map.findParameter(id);
}
} // namespace

TEST(ParameterText, NamesEveryParameterOnceAsThePanelCaptionsAndCommandLinesDo)
{
    const auto& names = Lowrig::parameterNames();
    ASSERT_EQ(names.size(), 9u);
    // A set drops duplicates, so nine IDs in it mean that no parameter is named twice.
    std::set<int> ids;
    for (const auto& name : names)
        ids.insert(name.id);
    EXPECT_EQ(ids.size(), 9u);
    EXPECT_STREQ(Lowrig::parameterName(Lowrig::PercentA).caption, "Percent A");
    EXPECT_STREQ(Lowrig::parameterName(Lowrig::StageSelectB).commandName, "stage-b");
    EXPECT_STREQ(Lowrig::parameterName(Lowrig::AmpType3).caption, "Amp 3");
    // The list has an order of its own, not that of the IDs: output comes fourth although its ID,
    // 520, is the highest.
    EXPECT_EQ(Lowrig::commandNameList(),
              "percent-a, percent-b, level, output, stage-a, stage-b, amp-1, amp-2, amp-3");

    // Command names match in either case, and an ID is accepted in decimal. A caption is not a
    // command name, and 0x208 is refused although it equals 520.
    EXPECT_EQ(Lowrig::findParameterByCommandName("LEVEL"), Lowrig::LevelDb);
    EXPECT_EQ(Lowrig::findParameterByCommandName("520"), Lowrig::OutputSelect);
    EXPECT_EQ(Lowrig::findParameterByCommandName("Level"), Lowrig::LevelDb);
    EXPECT_FALSE(Lowrig::findParameterByCommandName("volume"));
    EXPECT_FALSE(Lowrig::findParameterByCommandName("Percent A"));
    EXPECT_FALSE(Lowrig::findParameterByCommandName("0x208"));
}

// A choice is matched on the integer part of the value, in the window and in lowrig-tool alike.
TEST(ParameterText, ShowsAChoiceByTheIntegerPartOfTheValueAndANumberInItsScaleAndUnits)
{
    struct Case
    {
        LowrigParamID id;
        double value;
        const char* shown;
    };
    // 3.7 shows as TUBE AMP because its fraction is cut off; rounding would reach 4, SVT. Stage B
    // has no choice 2, so the number is shown. 0.004 scales to 0.4 and shows as 0 %. -0.04 rounds
    // to zero and must lose its minus sign, while -12.25 rounds away from zero to -12.3.
    for (const Case& c : {Case{Lowrig::AmpType1, 3.0, "TUBE AMP"}, Case{Lowrig::AmpType1, 3.7, "TUBE AMP"},
                          Case{Lowrig::StageSelectB, 6.0, "CAB"}, Case{Lowrig::StageSelectB, 2.0, "2"},
                          Case{Lowrig::PercentA, 0.5, "50 %"}, Case{Lowrig::PercentA, 0.004, "0 %"},
                          Case{Lowrig::LevelDb, -3.5, "-3.5 dB"}, Case{Lowrig::LevelDb, -0.04, "0.0 dB"},
                          Case{Lowrig::LevelDb, -12.25, "-12.3 dB"}})
        EXPECT_EQ(Lowrig::shownValue(infoOf(c.id), c.value), c.shown) << c.id << " " << c.value;
    EXPECT_EQ(Lowrig::choiceName(infoOf(Lowrig::StageSelectB), 2.0), "");
    EXPECT_EQ(Lowrig::rangeText(infoOf(Lowrig::LevelDb)), "from -24.0 dB to 12.0 dB");
    EXPECT_EQ(Lowrig::rangeText(infoOf(Lowrig::OutputSelect)), "one of \"OUT\", \"OUT+XLR\"");
}

// One text to parse and its expected outcome. When read is false the text must be refused, and
// value and inRange are not looked at. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct ParseCase
{
    const char* name;
    LowrigParamID id;
    const char* text;
    bool read;
    double value;
    bool inRange;
};

class ParameterTextParses : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ParameterTextParses, TextAsShownIntoAClampedValueAndWhetherItWasInRange)
{
    const ParseCase& c = GetParam();
    const auto typed = Lowrig::parseShownValue(infoOf(c.id), c.text);
    // Must stop the test on a mismatch, since the lines below dereference the result.
    ASSERT_EQ(typed.has_value(), c.read) << c.text;
    if (!c.read)
        return;
    // Scaling a percentage back, as 40 / 100, need not be exact, hence the tolerance.
    EXPECT_NEAR(typed->value.value, c.value, 1e-12) << c.text;
    EXPECT_EQ(typed->inRange, c.inRange) << c.text;
    // The kind must follow the parameter's type, not the way the text was written.
    const auto kind = infoOf(c.id).valueType == LowrigParamMap::FloatValue ? Lowrig::ParameterValue::Float
                                                                           : Lowrig::ParameterValue::Integer;
    EXPECT_EQ(typed->value.kind, kind);
}

// Rounding to the shown decimals comes before the range check: 12.04 becomes 12.0 and is in range,
// while 12.1 is clamped to 12.0 and flagged. 1e999 overflows a double but counts as too high, not
// as unreadable. A comma works as the decimal point, and units may be left out but must be the
// parameter's own, so "3 %" is refused for a level. Choices are read by name in either case, not
// by number.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterTextParses,
    testing::Values(ParseCase{"Decimal", Lowrig::LevelDb, "-3.5", true, -3.5, true},
                    ParseCase{"DecimalComma", Lowrig::LevelDb, "-3,5", true, -3.5, true},
                    ParseCase{"WithUnitsAndBlanks", Lowrig::LevelDb, "  -12,25 dB ", true, -12.3, true},
                    ParseCase{"UnitsWithoutBlank", Lowrig::PercentA, "40%", true, 0.4, true},
                    ParseCase{"Exponent", Lowrig::LevelDb, "1e1", true, 10.0, true},
                    ParseCase{"LeadingPoint", Lowrig::LevelDb, ".5", true, 0.5, true},
                    ParseCase{"AboveTheRange", Lowrig::LevelDb, "12.1", true, 12.0, false},
                    ParseCase{"BelowTheRange", Lowrig::PercentB, "-5 %", true, 0.0, false},
                    ParseCase{"RoundsIntoTheRange", Lowrig::LevelDb, "12.04", true, 12.0, true},
                    ParseCase{"Huge", Lowrig::LevelDb, "1e999", true, 12.0, false},
                    ParseCase{"Hexadecimal", Lowrig::LevelDb, "0x2", false, 0, false},
                    ParseCase{"HexadecimalFloat", Lowrig::LevelDb, "0x1p3", false, 0, false},
                    ParseCase{"Infinity", Lowrig::LevelDb, "inf", false, 0, false},
                    ParseCase{"NotANumber", Lowrig::LevelDb, "nan", false, 0, false},
                    ParseCase{"TrailingJunk", Lowrig::LevelDb, "3x", false, 0, false},
                    ParseCase{"TwoNumbers", Lowrig::LevelDb, "3 4", false, 0, false},
                    ParseCase{"OtherUnits", Lowrig::LevelDb, "3 %", false, 0, false},
                    ParseCase{"Empty", Lowrig::LevelDb, "", false, 0, false},
                    ParseCase{"ChoiceByName", Lowrig::AmpType1, "tube amp", true, 3.0, true},
                    ParseCase{"ChoiceWithPairs", Lowrig::StageSelectB, " CAB ", true, 6.0, true},
                    ParseCase{"ChoiceByNumber", Lowrig::AmpType1, "3", false, 0, false},
                    ParseCase{"NoSuchChoice", Lowrig::OutputSelect, "XLR", false, 0, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

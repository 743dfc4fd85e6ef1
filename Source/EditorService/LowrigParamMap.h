#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Lowrig
{

// The device parameters the editor shows and changes. The value is the parameter's key in the
// globals block and its set-parameter address.
enum LowrigParamID : int32_t
{
    PercentA = 512,
    AmpType1 = 513,
    AmpType2 = 514,
    AmpType3 = 515,
    StageSelectA = 516,
    LevelDb = 517,
    StageSelectB = 518,
    PercentB = 519,
    OutputSelect = 520
};

// The editor's description of every device parameter, built once from a built-in table and never
// changed afterwards, so it may be read from any thread without a lock. All functions here are
// pure and thread-safe.
class LowrigParamMap
{
public:
    struct ParameterValue
    {
        enum Kind : int32_t
        {
            Integer = 0,
            Float = 1
        };

        Kind kind = Integer;
        // For Integer a whole number.
        double value = 0.0;

        bool operator==(const ParameterValue& other) const
        {
            return kind == other.kind && value == other.value;
        }
        bool operator!=(const ParameterValue& other) const { return !(*this == other); }
    };

    struct Choice
    {
        std::string name;
        ParameterValue value; // kind Integer
    };

    static constexpr int32_t IntegerValue = 0;
    static constexpr int32_t FloatValue = 1;
    static constexpr int32_t LogarithmicTaper = 2;

    struct ParameterInfo
    {
        LowrigParamID id = PercentA;
        int32_t key = 0;      // key of the value's entry in the globals block
        uint16_t address = 0; // address of the set-parameter message
        int32_t group = 1;    // carried from the table; unused
        int32_t valueType = IntegerValue;
        ParameterValue minimum;
        ParameterValue maximum;
        ParameterValue defaultValue;
        int32_t taper = 0; // LogarithmicTaper, or linear for any other value
        int32_t decimals = 0;
        double displayScale = 1.0;
        std::optional<std::string> units;
        std::vector<Choice> choices; // empty unless a choice parameter
    };

    // Builds the nine built-in parameters.
    LowrigParamMap();

    // The entry for id, or null when id is not in the map. The pointer lives as long as the map.
    const ParameterInfo* findParameter(LowrigParamID id) const;

    const std::map<LowrigParamID, ParameterInfo>& entries() const { return parameters; }

    // Digits after the point shown for a parameter with this step: ceil(-log10(step)) in 0..9.
    static int32_t decimalsForStep(double step);

    // The single-precision float the device holds for value, whatever its kind.
    static float toDeviceValue(const ParameterValue& value);
    // The value of device value x for info: Float as is, Integer rounded (halves away from zero).
    static ParameterValue fromDeviceValue(const ParameterInfo& info, float x);

    // value x displayScale with exactly decimals digits, then " " and the units if any:
    // "100 %", "-3.5 dB".
    static std::string formatValue(const ParameterInfo& info, double value);

    // Control position p (clamped to 0..1) to value and back, by the parameter's taper.
    static double valueFromPosition(const ParameterInfo& info, double position);
    static double positionFromValue(const ParameterInfo& info, double value);

private:
    std::map<LowrigParamID, ParameterInfo> parameters;
};

using ParameterValue = LowrigParamMap::ParameterValue;
using ParameterInfo = LowrigParamMap::ParameterInfo;
using Choice = LowrigParamMap::Choice;

} // namespace Lowrig

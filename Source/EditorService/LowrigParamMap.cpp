#include "EditorService/LowrigParamMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Lowrig
{

namespace
{

struct NamedValue
{
    const char* name;
    int value;
};

struct TableRow
{
    int32_t id;
    int32_t valueType;
    int32_t taper;
    double minimum;
    double maximum;
    double defaultValue;
    double step;
    const char* units; // null when the parameter has none
    double displayScale;
    // Either names counting up from minimum, or explicit pairs.
    std::vector<const char*> names;
    std::vector<NamedValue> pairs;
};

const std::vector<const char*> ampTypes = {"NONE", "DI", "SOLID STATE", "TUBE AMP", "SVT"};

const std::vector<TableRow>& builtInTable()
{
    static const std::vector<TableRow> table = {
        {512, 1, 1, 0, 1, 1, 1, "%", 100, {}, {}},
        {513, 0, 0, 0, 4, 1, 1, nullptr, 1, ampTypes, {}},
        {514, 0, 0, 0, 4, 2, 1, nullptr, 1, ampTypes, {}},
        {515, 0, 0, 0, 4, 3, 1, nullptr, 1, ampTypes, {}},
        {516, 0, 0, 0, 6, 5, 1, nullptr, 1, {"INPUT", "GAIN", "DYNA", "EQ", "BLEND", "AMP", "CAB"}, {}},
        {517, 1, 1, -24, 12, 0, 0.1, "dB", 1, {}, {}},
        {518, 0, 3, 0, 6, 5, 1, nullptr, 1, {}, {{"BLEND", 4}, {"AMP", 5}, {"CAB", 6}}},
        {519, 1, 1, 0, 1, 0.5, 1, "%", 100, {}, {}},
        {520, 0, 0, 0, 1, 1, 1, nullptr, 1, {"OUT", "OUT+XLR"}, {}},
    };
    return table;
}

LowrigParamMap::ParameterValue tableValue(int32_t valueType, double number)
{
    if (valueType == LowrigParamMap::FloatValue)
        return {LowrigParamMap::ParameterValue::Float, static_cast<double>(static_cast<float>(number))};
    return {LowrigParamMap::ParameterValue::Integer, std::trunc(number)};
}

LowrigParamMap::ParameterValue integerValue(double number)
{
    return {LowrigParamMap::ParameterValue::Integer, number};
}

LowrigParamMap::ParameterInfo infoFromRow(const TableRow& row)
{
    LowrigParamMap::ParameterInfo info;
    info.id = static_cast<LowrigParamID>(row.id);
    info.key = row.id;
    info.address = static_cast<uint16_t>(row.id & 0xFFFF);
    info.group = 1;
    info.valueType = row.valueType;
    info.taper = row.taper;
    info.minimum = tableValue(row.valueType, row.minimum);
    info.maximum = tableValue(row.valueType, row.maximum);
    info.defaultValue = tableValue(row.valueType, row.defaultValue);
    info.decimals = LowrigParamMap::decimalsForStep(row.step);
    info.displayScale = row.displayScale;
    if (row.units != nullptr)
        info.units = row.units;

    double next = std::round(row.minimum);
    for (const char* name : row.names)
        info.choices.push_back({name, integerValue(next++)});
    for (const NamedValue& pair : row.pairs)
        info.choices.push_back({pair.name, integerValue(pair.value)});
    return info;
}

} // namespace

LowrigParamMap::LowrigParamMap()
{
    for (const TableRow& row : builtInTable())
        parameters.emplace(static_cast<LowrigParamID>(row.id), infoFromRow(row));
}

const LowrigParamMap::ParameterInfo* LowrigParamMap::findParameter(LowrigParamID id) const
{
    const auto found = parameters.lower_bound(id);
    if (found == parameters.end() || found->first != id)
        return nullptr;
    return &found->second;
}

int32_t LowrigParamMap::decimalsForStep(double step)
{
    // The tolerance keeps steps like 0.1, whose logarithm is not exact, at their intended digits.
    const double digits = std::ceil(-std::log10(step) - 1e-9);
    if (!(digits > 0))
        return 0;
    return static_cast<int32_t>(std::min(digits, 9.0));
}

float LowrigParamMap::toDeviceValue(const ParameterValue& value)
{
    return static_cast<float>(value.value);
}

LowrigParamMap::ParameterValue LowrigParamMap::fromDeviceValue(const ParameterInfo& info, float x)
{
    if (info.valueType == FloatValue)
        return {ParameterValue::Float, static_cast<double>(x)};
    return {ParameterValue::Integer, std::round(static_cast<double>(x))};
}

std::string LowrigParamMap::formatValue(const ParameterInfo& info, double value)
{
    char format[16];
    std::snprintf(format, sizeof(format), "%%.%df", std::clamp(info.decimals, 0, 9));
    char text[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof(text), format, value * info.displayScale);
#pragma GCC diagnostic pop
    std::string shown = text;
    if (info.units)
        shown += " " + *info.units;
    return shown;
}

double LowrigParamMap::valueFromPosition(const ParameterInfo& info, double position)
{
    const double p = std::clamp(position, 0.0, 1.0);
    const double lo = info.minimum.value;
    const double hi = info.maximum.value;
    if (info.taper == LogarithmicTaper)
        return std::exp(std::log(lo) + p * (std::log(hi) - std::log(lo)));
    return lo + p * (hi - lo);
}

double LowrigParamMap::positionFromValue(const ParameterInfo& info, double value)
{
    const double lo = info.minimum.value;
    const double hi = info.maximum.value;
    if (hi == lo)
        return 0.0;
    double p;
    if (info.taper == LogarithmicTaper)
        p = (std::log(value) - std::log(lo)) / (std::log(hi) - std::log(lo));
    else
        p = (value - lo) / (hi - lo);
    return std::clamp(p, 0.0, 1.0);
}

} // namespace Lowrig

/*
 * Stores each global as the bit pattern of the device's float and converts it to a ParameterValue
 * only on reading. setParameter and store therefore fill the map in the same form.
 */
#include "EditorService/DeviceCopy.h"

#include "DeviceData/ByteOrder.h"

namespace Lowrig
{

ParameterValue DeviceCopy::parameterValue(const ParameterInfo& info) const
{
    const auto entry = globals.find(info.key);
    if (entry == globals.end())
        return info.defaultValue;
    return LowrigParamMap::fromDeviceValue(info, Tolvane::floatFromBits(entry->second));
}

void DeviceCopy::setParameter(const ParameterInfo& info, float deviceValue)
{
    globals[info.key] = Tolvane::bitsFromFloat(deviceValue);
}

std::string DeviceCopy::cabinetName(unsigned slot) const
{
    // With three names held, slot 2 gives the third name and slot 3 gives "?".
    return slot < names.size() ? names[slot] : "?";
}

void DeviceCopy::setCabinetName(unsigned slot, const std::string& name)
{
    if (slot < names.size())
        names[slot] = name;
}

void DeviceCopy::store(Tolvane::TolvaneData::GlobalsMap newGlobals, std::vector<std::string> newNames)
{
    // Both are replaced in one call, so globals and names come from the same read.
    globals = std::move(newGlobals);
    names = std::move(newNames);
}

} // namespace Lowrig

#pragma once

#include "DeviceData/TolvaneData.h"
#include "EditorService/LowrigParamMap.h"

#include <string>
#include <vector>

namespace Lowrig
{

// The service's copy of what the device holds: its versions, globals and cabinet names. It holds
// no lock of its own; the service core guards it.
class DeviceCopy
{
public:
    // The value held for the parameter, or its default when the device did not send it.
    ParameterValue parameterValue(const ParameterInfo& info) const;
    void setParameter(const ParameterInfo& info, float deviceValue);
    // "?" before the names were read, and for a slot above them.
    std::string cabinetName(unsigned slot) const;
    // Only for a slot whose name has been read.
    void setCabinetName(unsigned slot, const std::string& name);
    void store(Tolvane::TolvaneData::GlobalsMap newGlobals, std::vector<std::string> newNames);

    Tolvane::TolvaneData::FirmwareVersionInfo version;

private:
    Tolvane::TolvaneData::GlobalsMap globals;
    std::vector<std::string> names;
};

} // namespace Lowrig

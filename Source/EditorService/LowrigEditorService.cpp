#include "EditorService/LowrigEditorService.h"

#include <cstring>

namespace Lowrig
{

using Tolvane::Result;
using Tolvane::TolvaneData::FirmwareVersionInfo;

namespace
{
ServiceConfig configFrom(const ServiceConfig* config)
{
    return config != nullptr ? *config : ServiceConfig{};
}
} // namespace

LowrigEditorService::LowrigEditorService(const ServiceConfig* serviceConfig)
    : config(configFrom(serviceConfig))
{
}

LowrigEditorService::~LowrigEditorService()
{
    disconnect();
}

LowrigEditorService::State LowrigEditorService::getState()
{
    std::lock_guard<std::mutex> guard(stateLock);
    return state;
}

std::string LowrigEditorService::getErrorMessage()
{
    std::lock_guard<std::mutex> guard(stateLock);
    return errorMessage;
}

bool LowrigEditorService::getFirmwareVersionInfo(FirmwareVersionInfo& out)
{
    std::lock_guard<std::mutex> guard(stateLock);
    out = deviceVersion;
    return protocol != nullptr;
}

std::string LowrigEditorService::getCabinetName(unsigned slot)
{
    std::lock_guard<std::mutex> guard(stateLock);
    if (slot >= cabinetNames.size())
        return "?";
    return cabinetNames[slot];
}

Result LowrigEditorService::getParameterInfo(LowrigParamID id, ParameterInfo& out)
{
    const ParameterInfo* info = parameterMap.findParameter(id);
    if (info == nullptr)
        return TOLVANE_ERROR("Parameter info not found");
    out = *info;
    return Result::success;
}

Result LowrigEditorService::getParameterValue(LowrigParamID id, ParameterValue& out)
{
    std::lock_guard<std::mutex> guard(stateLock);
    const ParameterInfo* info = parameterMap.findParameter(id);
    if (info == nullptr)
        return TOLVANE_ERROR("No scope for parameter");
    const auto entry = globalsCache.find(info->key);
    if (entry == globalsCache.end())
    {
        out = info->defaultValue;
        return Result::success;
    }
    float x;
    std::memcpy(&x, &entry->second, sizeof(x));
    out = LowrigParamMap::fromDeviceValue(*info, x);
    return Result::success;
}

} // namespace Lowrig

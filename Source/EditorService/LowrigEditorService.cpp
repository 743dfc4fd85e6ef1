#include "EditorService/LowrigEditorService.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;
using Tolvane::TolvaneData::FirmwareVersionInfo;

namespace
{

ServiceConfig configFrom(const ServiceConfig* config)
{
    return config != nullptr ? *config : ServiceConfig{};
}

uint32_t bigEndianWord(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return (uint32_t(b0) << 24) | (uint32_t(b1) << 16) | (uint32_t(b2) << 8) | uint32_t(b3);
}

uint32_t bigEndianWord(const std::array<uint8_t, 4>& bytes)
{
    return bigEndianWord(bytes[0], bytes[1], bytes[2], bytes[3]);
}

bool isBelowMinimum(uint32_t version, uint32_t minimum)
{
    return minimum != 0 && version < minimum;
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

Result LowrigEditorService::connect(TolvaneProtocol* newProtocol)
{
    logMessage(Tolvane::Debug, "connect");
    if (newProtocol == nullptr)
        return TOLVANE_ERROR("No protocol to connect");

    TolvaneProtocol* previous;
    bool deviceCameBack;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        previous = protocol;
        protocol = newProtocol;
        deviceCameBack = updateInProgress;
        updateInProgress = false;
    }
    // The protocol calls connectionStateChanged with its own lock held, which takes stateLock.
    if (previous != nullptr)
        previous->setHandler(nullptr);
    newProtocol->setHandler(this);

    if (deviceCameBack)
        return Result::success;
    setState(Idle);
    return beginRefreshAll(true);
}

Result LowrigEditorService::disconnect()
{
    logMessage(Tolvane::Debug, "disconnect");
    TolvaneProtocol* previous;
    bool updating;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        previous = protocol;
        protocol = nullptr;
        updating = updateInProgress;
        if (!updating)
        {
            ++connectionNumber;
            taskQueue.cancelAll();
        }
    }
    if (previous != nullptr)
        previous->setHandler(nullptr);
    if (!updating)
        setState(NotConnected);

    std::unique_lock<std::mutex> guard(stateLock);
    callsDone.wait(guard, [this] { return callsInFlight == 0; });
    return Result::success;
}

void LowrigEditorService::addListener(Listener* listener)
{
    std::lock_guard<std::mutex> guard(listenerLock);
    listeners.push_back(listener);
}

void LowrigEditorService::removeListener(Listener* listener)
{
    std::lock_guard<std::mutex> guard(listenerLock);
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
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

Result LowrigEditorService::cancelAll()
{
    logMessage(Tolvane::Debug, "LowrigEditorService: cancelAll");
    std::lock_guard<std::mutex> guard(stateLock);
    taskQueue.cancelAll();
    return Result::success;
}

void LowrigEditorService::notifyReceived(const uint8_t*, size_t) {}

void LowrigEditorService::connectionStateChanged(int linkState)
{
    {
        std::lock_guard<std::mutex> guard(stateLock);
        if (updateInProgress)
            return;
    }
    if (linkState != Tolvane::Failed)
        return;
    reportError("A communication error occurred");
    cancelAll();
}

Result LowrigEditorService::refusalLocked(bool allowed)
{
    if (protocol == nullptr)
        return TOLVANE_ERROR("Cannot start task while not connected");
    if (!allowed)
        return TOLVANE_ERROR("Cannot start task while busy");
    return Result::success;
}

void LowrigEditorService::queueLocked(TaskBody body)
{
    const uint64_t connection = connectionNumber;
    taskQueue.addTask(
        [body = std::move(body), connection](Tolvane::TaskQueue::Task& task)
        {
            TaskRun run{task, connection};
            return body(run);
        });
}

Result LowrigEditorService::startTask(State busyState, TaskBody body)
{
    {
        std::lock_guard<std::mutex> guard(stateLock);
        const Result refusal = refusalLocked(state == Idle);
        if (!refusal.ok)
            return refusal;
        changeStateLocked(busyState);
        queueLocked(std::move(body));
    }
    reportStateChanges();
    return Result::success;
}

void LowrigEditorService::applyState(const TaskRun* run, State newState, const char* errorText)
{
    {
        std::lock_guard<std::mutex> guard(stateLock);
        if (run != nullptr && run->connection != connectionNumber)
            return;
        if (newState == ErrorState)
        {
            logMessage(Tolvane::Error, "EdSvc error: %s", errorText != nullptr ? errorText : "");
            errorMessage = errorText != nullptr ? errorText : "";
        }
        changeStateLocked(newState);
    }
    reportStateChanges();
}

void LowrigEditorService::setState(State newState)
{
    applyState(nullptr, newState, nullptr);
}

void LowrigEditorService::reportError(const char* text)
{
    applyState(nullptr, ErrorState, text);
}

void LowrigEditorService::setState(TaskRun& run, State newState)
{
    applyState(&run, newState, nullptr);
}

void LowrigEditorService::reportError(TaskRun& run, const char* text)
{
    applyState(&run, ErrorState, text);
}

Result LowrigEditorService::taskFailure(TaskRun& run, Result failure)
{
    reportError(run, failure.message);
    return failure;
}

bool LowrigEditorService::isCurrent(const TaskRun& run)
{
    std::lock_guard<std::mutex> guard(stateLock);
    return run.connection == connectionNumber;
}

Result LowrigEditorService::callProtocol(TaskRun& run, const ProtocolCall& call)
{
    TolvaneProtocol* current;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        if (protocol == nullptr || run.connection != connectionNumber)
            return TOLVANE_ERROR("Device not connected");
        current = protocol;
        ++callsInFlight;
    }
    const Result result = call(*current);
    {
        std::lock_guard<std::mutex> guard(stateLock);
        --callsInFlight;
    }
    callsDone.notify_all();
    return result;
}

void LowrigEditorService::pause(TaskRun& run, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const auto slice = std::chrono::milliseconds(10);
    while (!run.task.cancelled)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(slice, end - now));
    }
}

bool LowrigEditorService::meetsMinimumVersion(const FirmwareVersionInfo& version) const
{
    const uint32_t system =
        bigEndianWord(version.systemMajor, version.systemMinor, version.systemPatch, version.reserved1);
    const uint32_t dsp =
        bigEndianWord(version.dspMajor, version.dspMinor, version.dspPatch, version.reserved2);
    return !isBelowMinimum(system, bigEndianWord(config.minSystemVersion)) &&
           !isBelowMinimum(dsp, bigEndianWord(config.minDspVersion));
}

void LowrigEditorService::changeStateLocked(State newState)
{
    state = newState;
    undeliveredStates.push_back(newState);
}

void LowrigEditorService::reportStateChanges()
{
    // listenerLock first: whoever holds it delivers every change queued so far, so a change queued
    // later cannot reach a listener before an earlier one.
    std::lock_guard<std::mutex> deliveryGuard(listenerLock);
    deliveringStates.clear();
    {
        std::lock_guard<std::mutex> guard(stateLock);
        deliveringStates.swap(undeliveredStates);
    }
    for (const State changed : deliveringStates)
    {
        for (Listener* listener : listeners)
        {
            if (listener->stateChanged)
                listener->stateChanged(changed);
        }
    }
}

void LowrigEditorService::notifyDataRefreshed()
{
    callListeners(
        [](Listener& listener)
        {
            if (listener.dataRefreshed)
                listener.dataRefreshed();
        });
}

} // namespace Lowrig

#include "EditorService/LowrigEditorService.h"

#include <algorithm>

namespace Lowrig
{

using Tolvane::logMessage;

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

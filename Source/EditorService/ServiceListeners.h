#pragma once

#include "EditorService/ServiceTypes.h"

#include <mutex>
#include <vector>

namespace Lowrig
{

// The service's listeners and the delivery of its reports to them. Any thread may call any
// function; the listeners run on the calling thread, under the list's lock, so a listener must not
// add or remove one.
class ServiceListeners
{
public:
    void add(ServiceTypes::Listener* listener);
    void remove(ServiceTypes::Listener* listener);

    // Hands every state change queued so far to the listeners, oldest first. takeQueued moves them
    // out of the caller's queue; it runs under the list's lock, so that a change queued later
    // cannot reach a listener before an earlier one.
    template <typename TakeQueued>
    void deliverStates(TakeQueued takeQueued)
    {
        std::lock_guard<std::mutex> guard(lock);
        delivering.clear();
        takeQueued(delivering);
        for (const ServiceTypes::State changed : delivering)
            for (ServiceTypes::Listener* listener : listeners)
                if (listener->stateChanged)
                    listener->stateChanged(changed);
    }

    void dataRefreshed();
    void parameterChanged(LowrigParamID id, const ParameterValue& value);
    void unopenedDeviceChanged();
    void retryPendingChanged();
    void taskEnded(const ServiceTypes::TaskEnd& end);

private:
    template <typename Call>
    void each(Call call)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (ServiceTypes::Listener* listener : listeners)
            call(*listener);
    }

    std::mutex lock;
    std::vector<ServiceTypes::Listener*> listeners;
    // The changes being delivered now; kept to reuse its storage.
    std::vector<ServiceTypes::State> delivering;
};

} // namespace Lowrig

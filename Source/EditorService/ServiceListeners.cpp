/*
 * Keeps a list of borrowed listener pointers and passes each report to them in the order they were
 * added. The reports below go through each(), which holds the lock for the whole round, so once
 * remove returns, no call to that listener is still running and its owner may destroy it. A
 * callback must not send another report from its own thread either, because the mutex is not
 * recursive.
 */
#include "EditorService/ServiceListeners.h"

#include <algorithm>

namespace Lowrig
{

void ServiceListeners::add(ServiceTypes::Listener* listener)
{
    std::lock_guard<std::mutex> guard(lock);
    // The pointer must not be null, since reports dereference it; a listener added twice is called
    // twice.
    listeners.push_back(listener);
}

void ServiceListeners::remove(ServiceTypes::Listener* listener)
{
    std::lock_guard<std::mutex> guard(lock);
    // Drops every entry for this listener; an unknown pointer changes nothing.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void ServiceListeners::dataRefreshed()
{
    each(
        [](ServiceTypes::Listener& listener)
        {
            if (listener.dataRefreshed)
                listener.dataRefreshed();
        });
}

void ServiceListeners::parameterChanged(LowrigParamID id, const ParameterValue& value)
{
    // Capturing value by reference is enough, as each() returns after the last listener has run.
    each(
        [id, &value](ServiceTypes::Listener& listener)
        {
            if (listener.parameterChanged)
                listener.parameterChanged(id, value);
        });
}

void ServiceListeners::unopenedDeviceChanged()
{
    each(
        [](ServiceTypes::Listener& listener)
        {
            if (listener.unopenedDeviceChanged)
                listener.unopenedDeviceChanged();
        });
}

void ServiceListeners::retryPendingChanged()
{
    each(
        [](ServiceTypes::Listener& listener)
        {
            if (listener.retryPendingChanged)
                listener.retryPendingChanged();
        });
}

void ServiceListeners::taskEnded(const ServiceTypes::TaskEnd& end)
{
    each(
        [&end](ServiceTypes::Listener& listener)
        {
            if (listener.taskEnded)
                listener.taskEnded(end);
        });
}

} // namespace Lowrig

/*
 * Passes parameter values from callers to the worker thread through the map queued. write stores
 * the value and, unless a live task for that parameter is already waiting, queues one whose body
 * is send. send takes the value out, converts it, calls the device, and after a success updates
 * the service's copy and tells the listeners. The task number in a map entry decides which task
 * may take its value, and both sides touch the map under the core's lock.
 */
#include "EditorService/ParameterWriter.h"

#include "DeviceProtocol/TolvaneProtocol.h"
#include "EditorService/ServiceCore.h"
#include "EditorService/TaskContext.h"

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;

ParameterWriter::ParameterWriter(ServiceCore& serviceCore) : core(serviceCore) {}

ServiceTypes::TaskTicket ParameterWriter::write(LowrigParamID id, const ParameterValue& value)
{
    logMessage(Tolvane::Debug, "LowrigEditorService: setParameterValue(%d,%f)", static_cast<int>(id),
               static_cast<double>(static_cast<float>(value.value)));
    // Capturing value by reference is enough, because startWork runs this lambda before it
    // returns.
    return core.startWork([](ServiceTypes::State current) { return current == ServiceTypes::Idle; },
                          ServiceTypes::Idle,
                          [this, id, &value](ServiceTypes::State)
                          {
                              const uint64_t cancels = core.cancelCountLocked();
                              const auto entry = queued.find(id);
                              // After a cancel the counts differ, and joining the entry would
                              // leave the new value with a dropped task. Queued at count 4 and
                              // written again at count 5, the parameter gets a new task.
                              if (entry != queued.end() && entry->second.cancelCount == cancels)
                              {
                                  entry->second.value = value;
                                  return entry->second.task;
                              }
                              const ServiceTypes::TaskNumber task =
                                  core.queueLocked(ServiceTypes::Job::ParameterWrite,
                                                   [this, id](TaskContext& run) { return send(run, id); });
                              queued[id] = Queued{value, task, cancels};
                              return task;
                          });
}

Result ParameterWriter::send(TaskContext& task, LowrigParamID id)
{
    ParameterValue value;
    bool found = false;
    core.withGuardedIfCurrent(task.connection(),
                              [&](ServiceCore::Guarded&)
                              {
                                  const auto entry = queued.find(id);
                                  // The entry may by now belong to a later task, which must find
                                  // its value still there.
                                  if (entry == queued.end() || entry->second.task != task.number())
                                      return;
                                  value = entry->second.value;
                                  // Removed before the device call, so that a value written during
                                  // the send queues a task of its own.
                                  queued.erase(entry);
                                  found = true;
                              });
    if (!found)
        return TOLVANE_ERROR("Task cancelled");
    const ParameterInfo* info = core.parameterMap.findParameter(id);
    if (info == nullptr)
        return TOLVANE_ERROR("Parameter not found");
    const float x = LowrigParamMap::toDeviceValue(value);
    const Result sent =
        task.call([info, x](TolvaneProtocol& device) { return device.setParameter(info->address, x); });
    if (!sent.ok)
        return sent;
    core.withGuarded([&](ServiceCore::Guarded& guarded) { guarded.copy.setParameter(*info, x); });
    core.listeners.parameterChanged(id, value);
    return Result::success;
}

} // namespace Lowrig

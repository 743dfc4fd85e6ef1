#pragma once

#include "Core/Result.h"
#include "EditorService/LowrigEditorService.h"

#include <juce_core/juce_core.h>

#include <functional>

// A backup: reads the whole device through the service and writes it as a bundle, replacing the
// target only after the bundle is completely written. Prints nothing.
//
// Threads: start on the thread that drives the service; written on the service's worker thread.

namespace Commands
{

namespace DeviceBackup
{
// The device was read completely; result says whether the bundle was written. Not called when the
// read fails: the service reports that, and nothing is written.
using WrittenFunction = std::function<void(const Tolvane::Result& result)>;

// Starts the backup into target; fails as the service's beginBackup does. progress may be empty.
Lowrig::LowrigEditorService::TaskTicket start(Lowrig::LowrigEditorService& service, const juce::File& target,
                                              Lowrig::LowrigEditorService::ProgressFunction progress,
                                              WrittenFunction written);
} // namespace DeviceBackup

} // namespace Commands

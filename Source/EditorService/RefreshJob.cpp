/*
 * Brings the service's copy in line with the device, as the body of one worker task. After an
 * attach, connectCheck goes first: it pings the device, queries the versions and compares them
 * with the configured minimums. Its Result tells whether the check could be carried out, while
 * firmwareCurrent carries the verdict, so outdated firmware ends the job early but successfully.
 * Otherwise the job reads the device state, goes to Idle, tells the listeners, deals with a
 * pending refresh and sends the notify message last.
 */
#include "EditorService/RefreshJob.h"

#include "DeviceProtocol/TolvaneProtocol.h"
#include "EditorService/DeviceReads.h"
#include "EditorService/ServiceCore.h"
#include "EditorService/TaskContext.h"

#include <array>
#include <cstdint>

namespace Lowrig
{

using Tolvane::logMessage;
using Tolvane::Result;
using Tolvane::TolvaneProtocol;
using Tolvane::TolvaneData::FirmwareVersionInfo;

namespace
{
// Puts the most significant part on top, so that comparing two words compares the versions part by
// part: 1.2.3 with a last byte of 0 gives 0x01020300, which is above 0x010200ff. The casts come
// before the shifts because a uint8_t would be promoted to int, where a large b0 shifted by 24
// does not fit.
uint32_t bigEndianWord(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return (uint32_t(b0) << 24) | (uint32_t(b1) << 16) | (uint32_t(b2) << 8) | uint32_t(b3);
}

uint32_t bigEndianWord(const std::array<uint8_t, 4>& bytes)
{
    return bigEndianWord(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// The first query and two retries.
constexpr int versionQueryAttempts = 3;

bool isBelowMinimum(uint32_t version, uint32_t minimum)
{
    // A minimum of 0 switches the test off; a version equal to the minimum passes.
    return minimum != 0 && version < minimum;
}
} // namespace

RefreshJob::RefreshJob(ServiceCore& serviceCore, bool afterAttach, int settleWaitMs)
    : core(serviceCore), connecting(afterAttach), settleMs(settleWaitMs)
{
}

Result RefreshJob::operator()(TaskContext& task) const
{
    logMessage(Tolvane::Debug, "Starting refresh");
    task.setState(ServiceCore::Refreshing);

    if (connecting)
    {
        bool firmwareCurrent = false;
        const Result checked = connectCheck(task, firmwareCurrent);
        if (!checked.ok)
            return checked;
        if (!firmwareCurrent)
        {
            task.setState(ServiceCore::FirmwareUpdateRequired);
            return Result::success;
        }
    }

    // After an attach, connectCheck has already waited for the link report.
    if (!connecting)
        task.awaitLinkReport();
    if (!readDeviceState(core, task).ok)
        return task.fail(TOLVANE_ERROR("Failed to refresh current state"));
    task.setState(ServiceCore::Idle);
    core.listeners.dataRefreshed();
    refreshIfPending(core, task);
    return task.call([](TolvaneProtocol& device) { return device.sendNotify(); });
}

Result RefreshJob::connectCheck(TaskContext& task, bool& firmwareCurrent) const
{
    task.pause(settleMs);
    // The connection may have gone during the pause; nothing is sent to the device then.
    if (!task.isCurrent())
        return TOLVANE_ERROR("Task cancelled");
    task.awaitLinkReport();

    // The ping's short timeout first: a device that answers nothing (another board with the same
    // ids, or hung firmware) is then told within seconds, not after the version request's minute.
    bool alive = false;
    if (const Result failed =
            task.callOrReport([&alive](TolvaneProtocol& device) { return device.ping(alive); },
                              [] { return TOLVANE_ERROR("Failed to connect (1)"); });
        !failed.ok)
        return failed;
    // The call can succeed and still leave alive false, so both outcomes are tested.
    if (!alive)
        return task.fail(TOLVANE_ERROR(notAnsweringMessage));

    FirmwareVersionInfo version;
    const Result versionRead = queryVersions(task, version);
    if (versionRead.ok)
    {
        logMessage(Tolvane::Debug, "LowrigEditorService: System version: %d.%d.%d", version.systemMajor,
                   version.systemMinor, version.systemPatch);
        logMessage(Tolvane::Debug, "LowrigEditorService: DSP version: %d.%d.%d", version.dspMajor,
                   version.dspMinor, version.dspPatch);
        logMessage(Tolvane::Debug, "LowrigEditorService: Device subtype: %d", version.deviceSubtype);
    }
    else
    {
        logMessage(Tolvane::Warning, "Failed to get version information - assuming invalid version");
        // Replaces whatever the failed queries left in version. The job goes on with this default,
        // and the minimum test below decides what follows.
        version = FirmwareVersionInfo{};
    }
    // The versions are stored before the verdict, so the copy holds them even when the job ends in
    // FirmwareUpdateRequired.
    if (!core.withGuardedIfCurrent(task.connection(), [&version](ServiceCore::Guarded& guarded)
                                   { guarded.copy.version = version; }))
        return TOLVANE_ERROR("Task cancelled");

    firmwareCurrent = meetsMinimumVersion(version);
    return Result::success;
}

Result RefreshJob::queryVersions(TaskContext& task, FirmwareVersionInfo& version) const
{
    Result read = Result::success;
    for (int attempt = 1; attempt <= versionQueryAttempts; ++attempt)
    {
        if (attempt > 1)
            logMessage(Tolvane::Warning, "The version query failed (%s); asking again", read.message);
        read =
            task.call([&version](TolvaneProtocol& device) { return device.getFirmwareVersionInfo(version); });
        // A failure on a connection that is gone is not retried. If the first query fails and the
        // second succeeds, the loop ends after two queries and one warning.
        if (read.ok || !task.isCurrent())
            return read;
        // One lost, late, garbled or refused reply must not make a current device look outdated;
        // a garbled one leaves the link failed, and the next query or the ping needs it.
        task.clearLinkError();
    }
    return read;
}

bool RefreshJob::meetsMinimumVersion(const FirmwareVersionInfo& version) const
{
    const uint32_t system =
        bigEndianWord(version.systemMajor, version.systemMinor, version.systemPatch, version.reserved1);
    const uint32_t dsp =
        bigEndianWord(version.dspMajor, version.dspMinor, version.dspPatch, version.reserved2);
    // Both parts must reach their minimum: a current system version does not make up for an old
    // DSP version.
    return !isBelowMinimum(system, bigEndianWord(core.config.minSystemVersion)) &&
           !isBelowMinimum(dsp, bigEndianWord(core.config.minDSPVersion));
}

} // namespace Lowrig

/*
 * Runs the service against a simulated device on a simulated bus and gathers what it reports.
 * ServiceTest holds the bus, the device and a DeviceApplication, whose own thread scans for
 * devices and so makes and drops connections. The service's callbacks fill a ListenerRecord under
 * its lock, and the await functions poll that record from the test thread until a condition holds
 * or time runs out. Two locks are at work: one inside the record, and appLock, which keeps the
 * test thread's access to the stack apart from the scans.
 */
#include "ServiceHarness.h"

#include "Await.h"
#include "HostFirmwareGuard.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"
#include "SimulatedDevice/DeviceWire.h"
#include "TestBusBackend.h"

#include <cmath>
#include <cstring>

namespace ServiceTesting
{

// The callbacks capture this, so the record must stay in place and outlive the service that calls
// them. They lock because the test thread may be reading at the same moment.
ListenerRecord::ListenerRecord()
{
    listener.stateChanged = [this](State state)
    {
        std::lock_guard<std::mutex> guard(lock);
        stateList.push_back(state);
    };
    listener.dataRefreshed = [this]
    {
        std::lock_guard<std::mutex> guard(lock);
        ++refreshes;
    };
    listener.parameterChanged = [this](Lowrig::LowrigParamID id, const Lowrig::ParameterValue& value)
    {
        std::lock_guard<std::mutex> guard(lock);
        changes.emplace_back(id, value);
    };
    listener.taskEnded = [this](const LowrigEditorService::TaskEnd& end)
    {
        std::lock_guard<std::mutex> guard(lock);
        ends.push_back(end);
    };
}

std::optional<LowrigEditorService::TaskEnd> ListenerRecord::endOf(LowrigEditorService::TaskNumber task)
{
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& end : ends)
        if (end.task == task)
            return end;
    return std::nullopt;
}

// The reports are kept in the order they arrived, so of several tasks queued by the same one this
// gives the first to end.
std::optional<LowrigEditorService::TaskEnd>
ListenerRecord::endOfTaskStartedBy(LowrigEditorService::TaskNumber task)
{
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& end : ends)
        if (end.startedBy == task)
            return end;
    return std::nullopt;
}

std::vector<LowrigEditorService::TaskEnd> ListenerRecord::connectRefreshEnds()
{
    std::lock_guard<std::mutex> guard(lock);
    std::vector<LowrigEditorService::TaskEnd> found;
    for (const auto& end : ends)
        if (end.job == LowrigEditorService::Job::ConnectRefresh)
            found.push_back(end);
    return found;
}

std::vector<State> ListenerRecord::states()
{
    std::lock_guard<std::mutex> guard(lock);
    return stateList;
}

int ListenerRecord::dataRefreshedCount()
{
    std::lock_guard<std::mutex> guard(lock);
    return refreshes;
}

std::vector<std::pair<Lowrig::LowrigParamID, Lowrig::ParameterValue>> ListenerRecord::parameterChanges()
{
    std::lock_guard<std::mutex> guard(lock);
    return changes;
}

// Looks through all states since construction or the last clear(), so one that has been left again
// still counts.
bool ListenerRecord::heard(State state)
{
    std::lock_guard<std::mutex> guard(lock);
    return std::find(stateList.begin(), stateList.end(), state) != stateList.end();
}

// Work still running can add new entries right after this, so clear only when the service is at
// rest, for instance after startAndAwait.
void ListenerRecord::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    stateList.clear();
    refreshes = 0;
    changes.clear();
    ends.clear();
}

// entered is set before the wait, so reached() tells the test that the worker has got here. The
// gate doesn't close again: once opened, later calls return at once.
void Gate::pass()
{
    entered = true;
    while (!opened)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

DeviceApplication::DeviceApplication(Simulation::SimulatedHIDBus& bus, const Lowrig::ServiceConfig& config,
                                     Tolvane::ProtocolTimeouts timeouts)
    : stack(std::make_unique<TestBusBackend>(bus))
{
    Lowrig::ConnectionOptions connection = shortTimings().connection;
    connection.protocolTimeouts = timeouts;
    stack.begin(config, connection);
    // Started last, because scanLoop uses the stack's connections at once and begin() has to be
    // done by then.
    scanThread = std::thread([this] { scanLoop(); });
}

DeviceApplication::~DeviceApplication()
{
    stopping = true;
    // Joined before appLock is taken: the loop needs that lock for each scan, so joining while
    // holding it could wait forever.
    scanThread.join();
    std::lock_guard<std::mutex> guard(appLock);
    stack.end();
}

void DeviceApplication::destroyService()
{
    scanning = false;
    // Clearing the flag doesn't stop a scan already under way; taking the lock waits for it, so
    // the service isn't destroyed in the middle of one.
    std::lock_guard<std::mutex> guard(appLock);
    stack.endService();
}

bool DeviceApplication::hasConnection()
{
    std::lock_guard<std::mutex> guard(appLock);
    return stack.getConnections()->getDeviceInUse() != nullptr;
}

int DeviceApplication::linkState()
{
    std::lock_guard<std::mutex> guard(appLock);
    return stack.getConnections()->getLinkState();
}

void DeviceApplication::scanLoop()
{
    while (!stopping)
    {
        if (scanning)
        {
            std::lock_guard<std::mutex> guard(appLock);
            stack.getConnections()->scan();
            // A new device object is made while the old one still exists, or after a scan that saw
            // none in use, so a change of the pointer is a new device in use.
            Tolvane::IUSBHIDDevice* now = stack.getConnections()->getDeviceInUse();
            // A removal stores null without counting, so an attach, a removal and a return make 2.
            if (now != nullptr && now != deviceInUse)
                ++connections;
            deviceInUse = now;
        }
        // Sleeps with the lock released, so that calls from the test thread can get in between two
        // scans.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The listener is in place before the device is attached, so the record holds the attach from its
// first state. prepare also has to come first, because a refresh may begin as soon as a scan finds
// the device.
void ServiceTest::start(Simulation::SimulatedLowrigConfig deviceConfig, const Lowrig::ServiceConfig& config,
                        const Preparation& prepare)
{
    startApplication(config);
    device = std::make_unique<Simulation::SimulatedLowrigDevice>(withHostFirmwareGuard(deviceConfig));
    if (prepare)
        prepare(*device);
    device->attach(bus);
}

void ServiceTest::startApplication(const Lowrig::ServiceConfig& config)
{
    app = std::make_unique<DeviceApplication>(bus, config);
    app->service().addListener(&record.listener);
}

void ServiceTest::startAndAwait(State endState, Simulation::SimulatedLowrigConfig deviceConfig,
                                const Lowrig::ServiceConfig& config, const Preparation& prepare)
{
    start(deviceConfig, config, prepare);
    // A failed ASSERT_TRUE leaves only this function; the calling test is marked failed but goes
    // on with its next line.
    ASSERT_TRUE(awaitAttachRefreshEnd(endState)) << "state " << service().getState();
    // So that a fault in either side's byte layouts fails every test that starts this way.
    if (endState == LowrigEditorService::Idle)
        expectServiceHoldsTheDevicesParameters();
}

// Walks the whole range of IDs, ends included. A key that the device doesn't hold, or for which
// the service gives no info, is skipped and not counted as a failure.
void ServiceTest::expectServiceHoldsTheDevicesParameters()
{
    const Simulation::GlobalsMap held = device->globals();
    for (int32_t key = Lowrig::PercentA; key <= Lowrig::OutputSelect; ++key)
    {
        Lowrig::ParameterInfo info;
        Lowrig::ParameterValue value;
        if (held.count(key) == 0 ||
            !service().getParameterInfo(static_cast<Lowrig::LowrigParamID>(key), info).ok)
            continue;
        ASSERT_TRUE(service().getParameterValue(info.id, value).ok);
        // The device's entries are read as the bits of a float, whatever the parameter's type. A
        // 2.5 held for an integer parameter is thus expected as 3, and -2.5 as -3.
        const float deviceValue = Simulation::Wire::floatOf(held.at(key));
        // Integer parameters read as the nearest whole number, halves away from zero.
        const double expected =
            info.valueType == Lowrig::LowrigParamMap::FloatValue ? deviceValue : std::round(deviceValue);
        EXPECT_EQ(value.value, expected) << "parameter " << key;
    }
}

// Both the last state heard and the service's own must match, so on true the listener has caught
// up with the service. A state passed through between two polls can be missed; heard() finds
// those.
bool ServiceTest::awaitState(State state, std::chrono::milliseconds timeout)
{
    return awaitCondition(
        [&]
        {
            const auto heard = record.states();
            return !heard.empty() && heard.back() == state && service().getState() == state;
        },
        timeout);
}

bool ServiceTest::awaitEnd(const LowrigEditorService::TaskTicket& ticket, std::chrono::milliseconds timeout)
{
    if (!ticket.ok || ticket.task == 0)
        return false;
    return awaitCondition([&] { return record.endOf(ticket.task).has_value(); }, timeout);
}

// Waits for the follow-up task, whose end comes later than that of the ticket's own. If the
// ticket's task ends without queuing another, this returns false after 10 seconds.
bool ServiceTest::awaitEndOfTaskStartedBy(const LowrigEditorService::TaskTicket& ticket)
{
    if (!ticket.ok || ticket.task == 0)
        return false;
    return awaitCondition([&] { return record.endOfTaskStartedBy(ticket.task).has_value(); },
                          std::chrono::milliseconds(10000));
}

// Ends from earlier attaches stay in the record until clear(), so waiting for a later attach needs
// a clear() before it.
bool ServiceTest::awaitAttachRefreshEnd(State state)
{
    // The end is reported after every state change and data report of the refresh.
    return awaitCondition([&]
                          { return !record.connectRefreshEnds().empty() && service().getState() == state; },
                          std::chrono::milliseconds(10000));
}

// The gate comes first because a worker waiting in pass() loops until it is opened. The
// application then goes while the device still exists; bus and record are members and outlive
// both.
void ServiceTest::TearDown()
{
    gate.open();
    app.reset();
    device.reset();
}

// googletest allows one capture of standard output at a time, so the lifetimes of two such objects
// must not overlap before text() is called.
CapturedLog::CapturedLog()
{
    testing::internal::CaptureStdout();
}

// Ends the capture when a test leaves early, as after a failed ASSERT; otherwise output would stay
// redirected.
CapturedLog::~CapturedLog()
{
    text();
}

std::string CapturedLog::text()
{
    if (!capturing)
        return {};
    // Cleared so that a later call, the destructor's included, gets an empty string and doesn't
    // try to end a capture that is over.
    capturing = false;
    return testing::internal::GetCapturedStdout();
}

std::vector<uint8_t> firmwareImage(uint8_t major, uint8_t minor, uint8_t patch, size_t payloadSize)
{
    std::vector<uint8_t> payload(payloadSize);
    // The cast keeps the low 8 bits: the bytes run 3, 10, 17 and so on to 255 at i = 36, then 262
    // wraps to 6. As 7 is odd, no value repeats within 256 bytes, so the default 200 all differ.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 7 + 3);
    return Simulation::buildDeviceFirmwareImage(major, minor, patch, payload);
}

Tolvane::TolvaneData::LowrigArchive archiveWith(std::vector<uint8_t> image)
{
    Tolvane::TolvaneData::LowrigArchive archive;
    archive.firmwareImage = std::make_unique<std::vector<uint8_t>>(std::move(image));
    return archive;
}

// memcpy reads the bits without breaking the aliasing rules, as a pointer cast would; 1.0f gives
// 0x3F800000.
uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

size_t positionOf(const std::string& text, const std::string& part)
{
    return text.find(part);
}

const char* stateName(State state)
{
    // With no default case, a compiler that warns about unhandled enumerators can point out a new
    // state. A value outside the list gives "?".
    switch (state)
    {
    case LowrigEditorService::NotConnected:
        return "NotConnected";
    case LowrigEditorService::Idle:
        return "Idle";
    case LowrigEditorService::Refreshing:
        return "Refreshing";
    case LowrigEditorService::BackingUp:
        return "BackingUp";
    case LowrigEditorService::Restoring:
        return "Restoring";
    case LowrigEditorService::UpdatingFirmware:
        return "UpdatingFirmware";
    case LowrigEditorService::AwaitingReconnect:
        return "AwaitingReconnect";
    case LowrigEditorService::FirmwareUpdateRequired:
        return "FirmwareUpdateRequired";
    case LowrigEditorService::ErrorState:
        return "ErrorState";
    case LowrigEditorService::Busy:
        return "Busy";
    case LowrigEditorService::Sending:
        return "Sending";
    case LowrigEditorService::Receiving:
        return "Receiving";
    }
    return "?";
}

} // namespace ServiceTesting

// googletest finds this by argument-dependent lookup, so it has to stand in Lowrig, the namespace
// of the class that declares State, and not in ServiceTesting.
void Lowrig::PrintTo(LowrigEditorService::State state, std::ostream* os)
{
    *os << ServiceTesting::stateName(state);
}

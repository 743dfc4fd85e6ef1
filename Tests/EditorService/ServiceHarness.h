#pragma once

#include "DeviceProtocol/TolvaneProtocol.h"
#include "EditorService/LowrigEditorService.h"
#include "Launch/DeviceStack.h"
#include "ShortTimings.h"
#include "SimulatedDevice/SimulatedHIDBus.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace ServiceTesting
{

using Lowrig::LowrigEditorService;
using State = LowrigEditorService::State;

// Everything the service told its listener, safe to read from the test thread.
class ListenerRecord
{
public:
    ListenerRecord();
    Lowrig::LowrigEditorService::Listener listener;

    std::vector<State> states();
    int dataRefreshedCount();
    std::vector<std::pair<Lowrig::LowrigParamID, Lowrig::ParameterValue>> parameterChanges();
    bool heard(State state);
    // The report of the end of task, if heard.
    std::optional<LowrigEditorService::TaskEnd> endOf(LowrigEditorService::TaskNumber task);
    // The report of the end of the first task queued by task, if heard.
    std::optional<LowrigEditorService::TaskEnd> endOfTaskStartedBy(LowrigEditorService::TaskNumber task);
    // The reports of the ends of the refreshes that followed an attach, oldest first.
    std::vector<LowrigEditorService::TaskEnd> connectRefreshEnds();
    void clear();

private:
    std::mutex lock;
    std::vector<State> stateList;
    int refreshes = 0;
    std::vector<std::pair<Lowrig::LowrigParamID, Lowrig::ParameterValue>> changes;
    std::vector<LowrigEditorService::TaskEnd> ends;
};

// A latch that a task's callback waits on until the test opens it.
class Gate
{
public:
    // Called on the worker thread.
    void pass();
    void open() { opened = true; }
    bool reached() const { return entered; }

private:
    std::atomic<bool> entered{false};
    std::atomic<bool> opened{false};
};

// Plays the application's part: the application's device stack over the simulated bus, scanned on a
// thread of its own that stands for the GUI thread.
class DeviceApplication
{
public:
    DeviceApplication(Simulation::SimulatedHIDBus& bus, const Lowrig::ServiceConfig& config,
                      Tolvane::ProtocolTimeouts timeouts = shortTimings().connection.protocolTimeouts);
    ~DeviceApplication();

    LowrigEditorService& service() { return *stack.getService(); }

    // Scanning every few milliseconds on the application's thread; on from construction.
    void setScanning(bool on) { scanning = on; }
    // Stops scanning and destroys the service now, as at shut-down, while the connection is up.
    void destroyService();

    // Not from the service's worker thread: a scan may be waiting for it.
    bool hasConnection();
    // The link state of the connection's protocol, or -1 without a connection.
    int linkState();
    // How many times a device became the device in use.
    int connectionsMade() const { return connections; }

private:
    void scanLoop();

    // Guards the members below against the test thread; held by every scan.
    std::mutex appLock;
    Lowrig::DeviceStack stack;
    Tolvane::IUSBHIDDevice* deviceInUse = nullptr;
    std::atomic<int> connections{0};
    std::atomic<bool> scanning{true};
    std::atomic<bool> stopping{false};
    std::thread scanThread;
};

// Captures standard output for the lifetime of the object; text() ends the capture.
class CapturedLog
{
public:
    CapturedLog();
    ~CapturedLog();
    std::string text();

private:
    bool capturing = true;
};

// A firmware image the simulated device accepts, installing DSP version major.minor.patch.
std::vector<uint8_t> firmwareImage(uint8_t major, uint8_t minor, uint8_t patch, size_t payloadSize = 200);
// An archive holding only that image.
Tolvane::TolvaneData::LowrigArchive archiveWith(std::vector<uint8_t> image);
// The bit pattern a globals entry holds for value.
uint32_t bitsOf(float value);

// A device attached to a simulated bus and the application around the service, for one test.
class ServiceTest : public ::testing::Test
{
protected:
    using Preparation = std::function<void(Simulation::SimulatedLowrigDevice&)>;
    // Starts the application and its service with config, then attaches a device of deviceConfig,
    // after prepare (if any) has set up what the device holds.
    void start(Simulation::SimulatedLowrigConfig deviceConfig = {},
               const Lowrig::ServiceConfig& config = shortTimings().service, const Preparation& prepare = {});
    // Starts the application and its service with no device attached.
    void startApplication(const Lowrig::ServiceConfig& config = shortTimings().service);
    // Starts and waits until the attach refresh has ended in endState.
    void startAndAwait(State endState, Simulation::SimulatedLowrigConfig deviceConfig = {},
                       const Lowrig::ServiceConfig& config = shortTimings().service,
                       const Preparation& prepare = {});
    LowrigEditorService& service() { return app->service(); }
    bool awaitState(State state, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // Waits for the report that the task of ticket has ended; false when it was not queued.
    bool awaitEnd(const LowrigEditorService::TaskTicket& ticket,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // Waits for the end of the first task that the task of ticket queued (the refresh after an update).
    bool awaitEndOfTaskStartedBy(const LowrigEditorService::TaskTicket& ticket);
    // Waits until the refresh after the attach has ended, with the service in state.
    bool awaitAttachRefreshEnd(State state);
    // Every parameter the device holds reads from the service as the device's value.
    void expectServiceHoldsTheDevicesParameters();
    // Opens the gate, then takes everything down in the application's order.
    void TearDown() override;

    Simulation::SimulatedHIDBus bus;
    ListenerRecord record;
    Gate gate;
    std::unique_ptr<Simulation::SimulatedLowrigDevice> device;
    std::unique_ptr<DeviceApplication> app;
};

// The state's name, as test listings and failure messages show it.
const char* stateName(State state);

bool contains(const std::string& text, const std::string& part);
// Index of the first occurrence, or npos.
size_t positionOf(const std::string& text, const std::string& part);

} // namespace ServiceTesting

namespace Lowrig
{
void PrintTo(LowrigEditorService::State state, std::ostream* os);
} // namespace Lowrig

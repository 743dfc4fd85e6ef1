#include "ServiceHarness.h"

#include "Await.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"

#include <cstring>

namespace ServiceTesting
{

Lowrig::ServiceConfig shortServiceConfig()
{
    Lowrig::ServiceConfig config;
    config.minDspVersion = {1, 2, 0, 0};
    config.settleMs = 10;
    config.reconnectPollMs = 10;
    config.reconnectPolls = 1000;
    config.readyWaitMs = 10;
    return config;
}

Tolvane::ProtocolTimeouts shortProtocolTimeouts()
{
    Tolvane::ProtocolTimeouts timeouts;
    timeouts.transactionMs = 1000;
    timeouts.pingMs = 500;
    return timeouts;
}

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

bool ListenerRecord::heard(State state)
{
    std::lock_guard<std::mutex> guard(lock);
    return std::find(stateList.begin(), stateList.end(), state) != stateList.end();
}

void ListenerRecord::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    stateList.clear();
    refreshes = 0;
    changes.clear();
}

void Gate::pass()
{
    entered = true;
    while (!opened)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

DeviceApplication::DeviceApplication(Simulation::SimulatedHidBus& bus, const Lowrig::ServiceConfig& config,
                                     Tolvane::ProtocolTimeouts protocolTimeouts)
    : timeouts(protocolTimeouts), editorService(std::make_unique<LowrigEditorService>(&config)),
      deviceManager(std::make_unique<Tolvane::USBDeviceManager>(
          this, std::vector<uint32_t>{0x003F04D8, 0x003C04D8}, bus)),
      scanThread([this] { scanLoop(); })
{
}

DeviceApplication::~DeviceApplication()
{
    stopping = true;
    scanThread.join();
    std::lock_guard<std::mutex> guard(appLock);
    editorService.reset();
    connection.reset();
    connectionPresent = false;
    deviceManager.reset();
}

void DeviceApplication::destroyService()
{
    std::lock_guard<std::mutex> guard(appLock);
    editorService.reset();
}

int DeviceApplication::linkState()
{
    std::lock_guard<std::mutex> guard(appLock);
    return connection ? connection->protocol->getLinkState() : -1;
}

std::vector<std::string> DeviceApplication::events()
{
    std::lock_guard<std::mutex> guard(eventLock);
    return eventList;
}

bool DeviceApplication::heardEvent(const std::string& event)
{
    const auto list = events();
    return std::find(list.begin(), list.end(), event) != list.end();
}

void DeviceApplication::addEvent(const std::string& event)
{
    std::lock_guard<std::mutex> guard(eventLock);
    eventList.push_back(event);
}

void DeviceApplication::scanLoop()
{
    while (!stopping)
    {
        if (scanning)
        {
            std::lock_guard<std::mutex> guard(appLock);
            deviceManager->scan();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void DeviceApplication::deviceAdded(Tolvane::IUSBHIDDevice* device)
{
    if (connection)
        return;
    connection = std::make_unique<Connection>();
    connection->device = device;
    connection->packetIO = std::make_unique<Tolvane::TolvaneUSBPacketIO>(device, 20);
    connection->protocol =
        std::make_unique<Tolvane::TolvaneProtocol>(connection->packetIO.get(), 2, timeouts);
    connectionPresent = true;
    ++connections;
    if (editorService)
        editorService->connect(connection->protocol.get());
}

void DeviceApplication::deviceRemoved(Tolvane::IUSBHIDDevice* device)
{
    if (connection && connection->device == device)
    {
        addEvent("disconnect entered");
        if (editorService)
            editorService->disconnect();
        addEvent("disconnect returned");
        connection.reset();
        connectionPresent = false;
        addEvent("connection destroyed");
    }
    device->close();
}

void ServiceTest::start(Simulation::SimulatedLowrigConfig deviceConfig, const Lowrig::ServiceConfig& config,
                        const Preparation& prepare)
{
    startApplication(config);
    device = std::make_unique<Simulation::SimulatedLowrigDevice>(deviceConfig);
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
    ASSERT_TRUE(awaitAttachRefreshEnd(endState)) << "state " << service().getState();
}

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

bool ServiceTest::awaitAttachRefreshEnd(State state)
{
    return awaitCondition(
        [&]
        {
            const auto heard = record.states();
            return heard.size() >= 4 && heard.back() == state && service().getState() == state;
        },
        std::chrono::milliseconds(10000));
}

void ServiceTest::TearDown()
{
    gate.open();
    app.reset();
    device.reset();
}

CapturedLog::CapturedLog()
{
    testing::internal::CaptureStdout();
}

CapturedLog::~CapturedLog()
{
    text();
}

std::string CapturedLog::text()
{
    if (!capturing)
        return {};
    capturing = false;
    return testing::internal::GetCapturedStdout();
}

std::vector<uint8_t> firmwareImage(uint8_t major, uint8_t minor, uint8_t patch, size_t payloadSize)
{
    std::vector<uint8_t> payload(payloadSize);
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

void Lowrig::PrintTo(LowrigEditorService::State state, std::ostream* os)
{
    *os << ServiceTesting::stateName(state);
}

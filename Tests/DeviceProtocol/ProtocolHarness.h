#pragma once

#include "Await.h"
#include "DeviceData/ByteOrder.h"
#include "DeviceLink/TolvaneUSBPacketIO.h"
#include "DeviceLink/USBDeviceManager.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "DeviceProtocol/TolvaneProtocol.h"
#include "HostFirmwareGuard.h"
#include "RecordedList.h"
#include "SimulatedDevice/SimulatedHIDBus.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <vector>

// Records what the protocol hands its handler, on the reader thread.
class RecordingHandler : public Tolvane::TolvaneProtocol::IHandler
{
public:
    struct Parameter
    {
        uint16_t address;
        float value;
    };

    void parameterChanged(uint16_t address, const float& value) override
    {
        parameterList.add({address, value});
    }
    void connectionStateChanged(int state) override { stateList.add(state); }
    void notifyReceived(const uint8_t* data, size_t length) override
    {
        notifyList.add({data, data + length});
    }

    std::vector<Parameter> parameters() const { return parameterList.all(); }
    std::vector<int> states() const { return stateList.all(); }
    std::vector<std::vector<uint8_t>> notifies() const { return notifyList.all(); }

private:
    RecordedList<Parameter> parameterList;
    RecordedList<int> stateList;
    RecordedList<std::vector<uint8_t>> notifyList;
};

constexpr int shortReadTimeoutMs = 20;

// A simulated Lowrig on a simulated bus, opened by the real device object, transport and
// protocol, with short timeouts.
class ProtocolHarness
{
public:
    explicit ProtocolHarness(Tolvane::ProtocolTimeouts timeouts = {2000, 200}, unsigned deviceType = 2,
                             Simulation::SimulatedLowrigConfig config = {})
        : device(withHostFirmwareGuard(config))
    {
        deviceId = device.attach(bus);
        const std::string path = device.currentPath();
        hidDevice = std::make_unique<Tolvane::USBDeviceManager::HIDDevice>(
            bus, bus.openPath(path.c_str()), path, config.vendorID, config.productId);
        io = std::make_unique<Tolvane::TolvaneUSBPacketIO>(hidDevice.get(), shortReadTimeoutMs);
        expectGlobalsReadAsTheDeviceHoldsThem(deviceType);
        protocol = std::make_unique<Tolvane::TolvaneProtocol>(io.get(), deviceType, timeouts);
        protocol->setHandler(&handler);
        // The transport may first report Disconnected, until its reader thread runs.
        EXPECT_TRUE(awaitCondition([this] { return protocol->getLinkState() == Tolvane::Connected; }));
    }

    ~ProtocolHarness()
    {
        protocol.reset();
        io.reset();
        hidDevice.reset();
    }

    // Every message the host wrote since the harness was ready, without the report id.
    std::vector<std::vector<uint8_t>> sentMessages() const
    {
        const auto reports = bus.writtenReports(deviceId);
        std::vector<std::vector<uint8_t>> messages;
        for (size_t i = reportsBeforeTest; i < reports.size(); ++i)
            messages.emplace_back(reports[i].begin() + 1, reports[i].end());
        return messages;
    }

    std::vector<std::vector<uint8_t>> sentMessages(uint8_t type) const
    {
        std::vector<std::vector<uint8_t>> selected;
        for (auto& message : sentMessages())
        {
            if (!message.empty() && message[0] == type)
                selected.push_back(message);
        }
        return selected;
    }

    // A packet from the device exactly as given.
    void receive(const std::vector<uint8_t>& packet)
    {
        bus.queueInputReport(deviceId, packet.data(), packet.size());
    }

    // Waits until a transaction is registered, so that an injected reply is not missed.
    bool awaitWaitingTransaction() const
    {
        return awaitCondition([this] { return protocol->getWaitingTransactionCount() == 1; });
    }

    // A full round trip: once it returns, every packet queued before it has been dispatched.
    void roundTrip()
    {
        bool alive = false;
        ASSERT_TRUE(protocol->ping(alive).ok);
        ASSERT_TRUE(alive);
    }

private:
    // Before any test runs over the link, the host reads the device's globals through a protocol of
    // its own with the shipped waits, so that a fault in either side's byte layouts fails every test.
    void expectGlobalsReadAsTheDeviceHoldsThem(unsigned deviceType)
    {
        Tolvane::TolvaneProtocol reader(io.get(), deviceType);
        ASSERT_TRUE(awaitCondition([&] { return reader.getLinkState() == Tolvane::Connected; }));
        Tolvane::TolvaneData::GlobalsMap read;
        ASSERT_TRUE(reader.getGlobals(read).ok);
        EXPECT_EQ(read, device.globals()) << "the host does not read the device's globals as it holds them";
        reportsBeforeTest = bus.writtenReports(deviceId).size();
    }

    size_t reportsBeforeTest = 0;

public:
    Simulation::SimulatedHIDBus bus;
    Simulation::SimulatedLowrigDevice device;
    Simulation::DeviceID deviceId = -1;
    std::unique_ptr<Tolvane::USBDeviceManager::HIDDevice> hidDevice;
    std::unique_ptr<Tolvane::TolvaneUSBPacketIO> io;
    std::unique_ptr<Tolvane::TolvaneProtocol> protocol;
    RecordingHandler handler;
};

inline std::string messageOf(const Tolvane::Result& result)
{
    return result.message != nullptr ? result.message : "";
}

// Runs a command on a thread of its own, as the service's worker would.
template <typename Command>
auto runAsync(Command command)
{
    return std::async(std::launch::async, std::move(command));
}

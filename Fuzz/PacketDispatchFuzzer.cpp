// The protocol's packet dispatch and the commands built on it, over a device whose every answer
// comes from the input. The fake transport answers each packet the protocol sends, at once and
// on the same thread, with the next burst of packets of the input; with timeouts of 0 a
// transaction whose answer is not in its burst ends at once, so no input waits.
//
// Input: one byte choosing the cabinet name form (bit 0 set: the short one), then for each
// command one byte choosing it, followed by the packets the device sends while it runs. A packet is a header
// byte (bits 0..6: its length modulo 65; bit 7: another packet follows in the same burst) and that many
// bytes.

#include "DeviceProtocol/TolvaneProtocol.h"
#include "FuzzInput.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace Tolvane;

namespace
{
class ScriptedDevice : public IDevicePacketIO
{
public:
    explicit ScriptedDevice(FuzzInput& script) : input(script) {}

    Result setHandler(IHandler* newHandler) override
    {
        handler = newHandler;
        if (handler != nullptr)
            handler->stateChanged(Connected);
        return Result::success;
    }

    Result sendPacket(const uint8_t* data, size_t length) override
    {
        FUZZ_CHECK(data != nullptr && length >= 2 && length <= 64 && data[1] + 2u == length);
        if (handler == nullptr)
            return Result::success;
        if (input.empty())
        {
            // The device is gone: every wait ends.
            handler->stateChanged(Disconnected);
            return Result::success;
        }
        bool more = true;
        while (more && !input.empty())
        {
            const uint8_t header = input.byte();
            more = (header & 0x80) != 0;
            const uint8_t* packet = nullptr;
            const size_t taken = input.take((header & 0x7F) % 65, packet);
            // The transport's packets live in its own buffer, no larger than the packet.
            const std::vector<uint8_t> copy(packet, packet + taken);
            handler->packetReceived(copy.data(), copy.size());
        }
        return Result::success;
    }

    Result reset() override { return Result::success; }

    // A new link after a failure, as a replaced transport would report.
    void reconnect()
    {
        if (handler != nullptr)
            handler->stateChanged(Connected);
    }

private:
    FuzzInput& input;
    IHandler* handler = nullptr;
};

class CheckingHandler : public TolvaneProtocol::IHandler
{
public:
    void parameterChanged(uint16_t, const float& value) override { sink += std::isnan(value) ? 1 : 0; }
    void connectionStateChanged(int state) override
    {
        FUZZ_CHECK(state >= 0 && state <= static_cast<int>(Failed));
    }
    void notifyReceived(const uint8_t* data, size_t length) override
    {
        FUZZ_CHECK(length <= 62);
        for (size_t i = 0; i < length; ++i)
            sink += data[i];
    }

    unsigned sink = 0;
};

void runCommand(TolvaneProtocol& protocol, uint8_t choice)
{
    using namespace TolvaneData;
    const uint32_t slot = choice >> 4;
    switch (choice % 12)
    {
    case 0:
    {
        GlobalsMap map;
        if (protocol.getGlobals(map).ok)
            FUZZ_CHECK(map.size() <= globalsEntryCount);
        return;
    }
    case 1:
    {
        std::string name;
        if (protocol.getCabinetName(slot, name).ok)
            FUZZ_CHECK(name.size() <= longCabinetNameMaxLength);
        return;
    }
    case 2:
    {
        float samples[cabinetHalfSampleCount];
        protocol.getCabinetData(slot, samples);
        return;
    }
    case 3:
    {
        FirmwareVersionInfo info;
        if (protocol.getFirmwareVersionInfo(info).ok)
            FUZZ_CHECK(info.deviceSubtype >= -1 && info.deviceSubtype <= 2);
        return;
    }
    case 4:
    {
        bool alive = false;
        protocol.ping(alive);
        return;
    }
    case 5:
    {
        uint8_t buffer[100];
        size_t bytesRead = 0;
        protocol.readData(choice >> 4, slot, buffer, choice & 0x40 ? sizeof(buffer) : 0, bytesRead);
        return;
    }
    case 6:
        protocol.setGlobals({{1, 0x3f800000u}, {7, 2}});
        return;
    case 7:
        protocol.setCabinetName(slot, "Fuzzed cabinet");
        return;
    case 8:
    {
        float samples[cabinetHalfSampleCount] = {1.0f};
        protocol.setCabinetData(slot, samples);
        return;
    }
    case 9:
    {
        const std::vector<uint8_t> image(choice, 0x5A);
        protocol.sendFirmware(image, [](double fraction) { FUZZ_CHECK(fraction >= 0.0 && fraction <= 1.0); });
        return;
    }
    case 10:
        protocol.setParameter(choice, 0.5f);
        protocol.sendNotify();
        return;
    default:
        protocol.clearError();
        return;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    ScriptedDevice device(input);
    CheckingHandler handler;
    {
        const unsigned deviceType = (input.byte() & 1) != 0 ? 1 : TolvaneData::longNameDeviceType;
        TolvaneProtocol protocol(&device, deviceType, ProtocolTimeouts{0, 0});
        protocol.setHandler(&handler);
        while (!input.empty())
        {
            device.reconnect();
            runCommand(protocol, input.byte());
            FUZZ_CHECK(protocol.getWaitingTransactionCount() == 0);
        }
    }
    return 0;
}

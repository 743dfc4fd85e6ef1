#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include "DeviceData/ByteOrder.h"
#include "DeviceProtocol/FirmwareGuard.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace Simulation
{

using namespace Tolvane;

namespace
{
// The nine parameters (key = address) at their defaults.
const std::pair<int32_t, float> defaultParameters[] = {
    {512, 1.0f}, {513, 1.0f}, {514, 2.0f}, {515, 3.0f}, {516, 5.0f},
    {517, 0.0f}, {518, 5.0f}, {519, 0.5f}, {520, 1.0f},
};

constexpr size_t garbageLength = maxPacketSize;
constexpr size_t overlongLength = 80;
constexpr uint8_t garbageType = 0xEE;

struct Reply
{
    uint8_t bytes[maxPacketSize] = {};
    bool present = false;

    void set(uint8_t type, const uint8_t* payload = nullptr, size_t length = 0)
    {
        std::memset(bytes, 0, sizeof(bytes));
        bytes[0] = type;
        bytes[1] = static_cast<uint8_t>(length);
        if (length > 0)
            std::memcpy(bytes + messageHeaderSize, payload, length);
        present = true;
    }
};
} // namespace

class SimulatedLowrigDevice::Core : public DeviceSide, public std::enable_shared_from_this<Core>
{
public:
    explicit Core(SimulatedLowrigConfig configuration)
        : config(std::move(configuration)), dsp(config.dspVersion)
    {
        TolvaneData::GlobalsMap map;
        for (const auto& parameter : defaultParameters)
            map[parameter.first] = bitsFromFloat(parameter.second);
        TolvaneData::encodeGlobals(map, globalsBlock);
        for (unsigned slot = 0; slot < TolvaneData::cabinetSlotCount; ++slot)
        {
            samples[slot].fill(0.0f);
            samples[slot][0] = 1.0f;
            names[slot] = "USER " + std::to_string(slot + 1);
        }
    }

    void outputReport(SimulatedHidBus& busOfReport, DeviceId device, const uint8_t* report,
                      size_t length) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (&busOfReport != bus || device != id || mode == Mode::Restarting)
            return;
        Reply reply;
        // report[0] is the report id.
        const uint8_t* message = report + 1;
        const size_t messageLength = length > 0 ? length - 1 : 0;
        if (messageLength < messageHeaderSize || messageLength < message[1] + messageHeaderSize)
        {
            mode = Mode::Idle;
            reply.set(NACK);
            deliver(reply, 0);
            return;
        }
        const uint8_t type = message[0];
        const Fault fault = takeFault(type);
        if (fault.present && fault.action == FaultAction::Nack)
        {
            mode = Mode::Idle;
            reply.set(NACK);
            deliver(reply, 0);
            return;
        }
        if (fault.present && fault.action == FaultAction::Detach)
        {
            leaveBus();
            return;
        }
        const bool restartAfterReply = handle(type, message + messageHeaderSize, message[1], reply);
        if (!fault.present)
            deliver(reply, 0);
        else if (fault.action == FaultAction::DelayReply)
            deliver(reply, fault.delayMs);
        else if (fault.action != FaultAction::DropReply)
            sendBadPacket(fault.action, reply.bytes[0]);
        if (restartAfterReply)
        {
            mode = Mode::Restarting;
            restartPending = true;
            wake.notify_all();
        }
    }

    // Runs on the device's own thread until stop().
    void runRestarts()
    {
        std::unique_lock<std::mutex> guard(mutex);
        for (;;)
        {
            wake.wait(guard, [this] { return stopping || restartPending; });
            if (stopping)
                return;
            if (wake.wait_for(guard, std::chrono::milliseconds(config.detachAfterFirmwareMs),
                              [this] { return stopping; }))
                return;
            leaveBus();
            if (wake.wait_for(guard, std::chrono::milliseconds(config.restartDelayMs),
                              [this] { return stopping; }))
                return;
            dsp = pendingDsp;
            ++restarts;
            restartPending = false;
            mode = Mode::Idle;
            joinBus();
        }
    }

    void stop()
    {
        std::lock_guard<std::mutex> guard(mutex);
        stopping = true;
        wake.notify_all();
    }

    DeviceId attachTo(SimulatedHidBus& target)
    {
        std::lock_guard<std::mutex> guard(mutex);
        bus = &target;
        joinBus();
        return id;
    }

    DeviceId reattach()
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (bus != nullptr && id < 0)
        {
            mode = Mode::Idle;
            joinBus();
        }
        return id;
    }

    void detach()
    {
        std::lock_guard<std::mutex> guard(mutex);
        leaveBus();
    }

    DeviceId currentId() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return id;
    }

    std::string currentPath() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return path;
    }

    TolvaneData::GlobalsMap globals() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        TolvaneData::GlobalsMap map;
        TolvaneData::decodeGlobals(globalsBlock, sizeof(globalsBlock), map);
        return map;
    }

    void setGlobals(const TolvaneData::GlobalsMap& map)
    {
        std::lock_guard<std::mutex> guard(mutex);
        TolvaneData::encodeGlobals(map, globalsBlock);
    }

    CabinetSamples cabinetSamples(unsigned slot) const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return samples.at(slot);
    }

    void setCabinetSamples(unsigned slot, const CabinetSamples& values)
    {
        std::lock_guard<std::mutex> guard(mutex);
        samples.at(slot) = values;
    }

    std::string cabinetName(unsigned slot) const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return names.at(slot);
    }

    void setCabinetName(unsigned slot, const std::string& name)
    {
        std::lock_guard<std::mutex> guard(mutex);
        names.at(slot) = name.substr(0, TolvaneData::longCabinetNameMaxLength);
    }

    FirmwareVersion dspVersion() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return dsp;
    }

    void defineBlock(uint8_t type, uint16_t index, const std::vector<uint8_t>& bytes)
    {
        std::lock_guard<std::mutex> guard(mutex);
        const size_t size = std::min(bytes.size(), sizeof(outgoing));
        findDefinedBlock(type, index)
            .assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    }

    std::vector<uint8_t> definedBlock(uint8_t type, uint16_t index) const
    {
        std::lock_guard<std::mutex> guard(mutex);
        for (const DefinedBlock& block : definedBlocks)
        {
            if (block.type == type && block.index == index)
                return block.bytes;
        }
        return {};
    }

    int notifyCount() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return notifies;
    }

    std::vector<ReceivedParameter> receivedParameters() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return parameters;
    }

    int restartCount() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return restarts;
    }

    void sendParameterChanged(uint16_t address, float value)
    {
        std::lock_guard<std::mutex> guard(mutex);
        storeParameter(address, value);
        uint8_t payload[setParameterPayloadSize] = {};
        writeUInt16LE(payload, address);
        writeFloatLE(payload + 4, value);
        Reply message;
        message.set(PARAMETER_CHANGED, payload, sizeof(payload));
        deliver(message, 0);
    }

    void sendNotify(const std::vector<uint8_t>& payload)
    {
        std::lock_guard<std::mutex> guard(mutex);
        Reply message;
        message.set(NOTIFY, payload.data(), std::min(payload.size(), maxPayloadSize));
        deliver(message, 0);
    }

    void injectFault(uint8_t messageType, FaultAction action, unsigned occurrence, int delayMs)
    {
        std::lock_guard<std::mutex> guard(mutex);
        faults.push_back(Fault{messageType, std::max(occurrence, 1u), action, delayMs, true});
    }

    void clearFaults()
    {
        std::lock_guard<std::mutex> guard(mutex);
        faults.clear();
    }

    void setReadsFail(bool fail)
    {
        std::lock_guard<std::mutex> guard(mutex);
        readsFail = fail;
        if (bus != nullptr && id >= 0)
            bus->setReadFails(id, fail);
    }

    void setReplyLatencyMs(int latencyMs)
    {
        std::lock_guard<std::mutex> guard(mutex);
        config.replyLatencyMs = latencyMs;
    }

private:
    enum class Mode
    {
        Idle,
        Reading,
        Writing,
        ReceivingFirmware,
        Restarting,
    };

    struct DefinedBlock
    {
        uint8_t type;
        uint16_t index;
        std::vector<uint8_t> bytes;
    };

    std::vector<uint8_t>& findDefinedBlock(uint8_t type, uint16_t index)
    {
        for (DefinedBlock& block : definedBlocks)
        {
            if (block.type == type && block.index == index)
                return block.bytes;
        }
        definedBlocks.push_back(DefinedBlock{type, index, {}});
        return definedBlocks.back().bytes;
    }

    const DefinedBlock* lookUpDefinedBlock(uint8_t type, uint16_t index) const
    {
        for (const DefinedBlock& block : definedBlocks)
        {
            if (block.type == type && block.index == index)
                return &block;
        }
        return nullptr;
    }

    struct Fault
    {
        uint8_t messageType = 0;
        unsigned remaining = 0;
        FaultAction action = FaultAction::Nack;
        int delayMs = 0;
        bool present = false;
    };

    // Attaching and detaching run under mutex: the bus never calls the device with its own lock
    // held, so the order device, then bus, is the only one.
    void joinBus()
    {
        path = attachCount == 0 ? config.path : config.path + "#" + std::to_string(attachCount);
        ++attachCount;
        id = bus->attach(config.vendorId, config.productId, path, shared_from_this());
        if (readsFail)
            bus->setReadFails(id, true);
    }

    void leaveBus()
    {
        if (bus != nullptr && id >= 0)
            bus->detach(id);
        id = -1;
    }

    Fault takeFault(uint8_t type)
    {
        Fault taken;
        for (auto it = faults.begin(); it != faults.end(); ++it)
        {
            if (it->messageType == type && --it->remaining == 0)
            {
                taken = *it;
                faults.erase(it);
                break;
            }
        }
        return taken;
    }

    void deliver(const Reply& reply, int extraDelayMs)
    {
        if (reply.present && id >= 0)
            bus->queueInputReport(id, reply.bytes, sizeof(reply.bytes),
                                  2 * config.replyLatencyMs + extraDelayMs);
    }

    void sendBadPacket(FaultAction action, uint8_t replyType)
    {
        uint8_t bytes[overlongLength] = {};
        size_t length = 1;
        bytes[0] = replyType;
        if (action == FaultAction::GarbagePacket)
        {
            uint32_t noise = 0x2545F491u;
            for (size_t i = 0; i < garbageLength; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                bytes[i] = static_cast<uint8_t>(noise >> 24);
            }
            bytes[0] = garbageType;
            bytes[1] = static_cast<uint8_t>(maxPayloadSize);
            length = garbageLength;
        }
        else if (action == FaultAction::OverlongPacket)
        {
            bytes[1] = static_cast<uint8_t>(overlongLength - messageHeaderSize);
            length = overlongLength;
        }
        if (id >= 0)
            bus->queueInputReport(id, bytes, length, 2 * config.replyLatencyMs);
    }

    void storeParameter(uint16_t address, float value)
    {
        for (size_t offset = 0; offset < TolvaneData::globalsBlockSize;
             offset += TolvaneData::globalsEntrySize)
        {
            const auto key = static_cast<int32_t>(readUInt32LE(globalsBlock + offset));
            if (key == TolvaneData::emptyGlobalsKey)
                return;
            if (key == address)
            {
                writeFloatLE(globalsBlock + offset + 4, value);
                return;
            }
        }
    }

    // Acts on one well-framed host message; fills reply when the message gets one. Returns true
    // when the device must restart after the reply.
    bool handle(uint8_t type, const uint8_t* payload, size_t length, Reply& reply)
    {
        switch (type)
        {
        case PING:
            reply.set(ACK);
            return false;
        case VERSION_REQUEST:
            answerVersion(reply);
            return false;
        case READ_REQUEST:
            startRead(payload, length, reply);
            return false;
        case ACK:
            continueRead(reply);
            return false;
        case TRANSFER_START:
            mode = Mode::Writing;
            incomingSize = 0;
            reply.set(ACK);
            return false;
        case TRANSFER_DATA:
            receiveData(payload, length, reply);
            return false;
        case TRANSFER_END:
            finishWrite(payload, length, reply);
            return false;
        case SET_PARAMETER:
            if (length >= setParameterPayloadSize)
            {
                const ReceivedParameter received{readUInt16LE(payload), readFloatLE(payload + 4)};
                parameters.push_back(received);
                storeParameter(received.address, received.value);
                if (config.logsParameters)
                    Tolvane::logMessage(Tolvane::Debug, "Simulated device: parameter %u set to %g",
                                        static_cast<unsigned>(received.address), received.value);
            }
            return false;
        case NOTIFY:
            ++notifies;
            return false;
        case FIRMWARE_START:
            startFirmware(payload, length, reply);
            return false;
        case FIRMWARE_DATA:
            return receiveFirmware(payload, length, reply);
        default:
            refuse(reply);
            return false;
        }
    }

    void refuse(Reply& reply)
    {
        mode = Mode::Idle;
        reply.set(NACK);
    }

    void answerVersion(Reply& reply)
    {
        const uint8_t payload[] = {VERSION_REQUEST,
                                   config.systemVersion.major,
                                   config.systemVersion.minor,
                                   config.systemVersion.patch,
                                   dsp.major,
                                   dsp.minor,
                                   dsp.patch,
                                   config.subtype.value_or(0)};
        reply.set(ACK, payload, config.subtype ? sizeof(payload) : versionReplyPayloadSize);
    }

    // Copies the addressed block into outgoing and sets outgoingSize; false for an unknown block.
    bool loadBlock(uint8_t blockType, uint16_t index)
    {
        if (const DefinedBlock* defined = lookUpDefinedBlock(blockType, index))
        {
            outgoingSize = defined->bytes.size();
            if (outgoingSize > 0)
                std::memcpy(outgoing, defined->bytes.data(), outgoingSize);
            return true;
        }
        if (blockType == TolvaneData::globalsBlockType && index == 0)
        {
            std::memcpy(outgoing, globalsBlock, sizeof(globalsBlock));
            outgoingSize = sizeof(globalsBlock);
            return true;
        }
        if (index >= TolvaneData::cabinetSlotCount)
            return false;
        if (blockType == TolvaneData::cabinetNameBlockType)
        {
            TolvaneData::encodeCabinetName(names[index], TolvaneData::CabinetNameForm::Long, outgoing);
            outgoingSize = TolvaneData::longCabinetNameRecordSize;
            return true;
        }
        if (blockType == TolvaneData::cabinetSamplesBlockType)
        {
            TolvaneData::samplesToDeviceBlock(samples[index].data(), outgoing);
            outgoingSize = TolvaneData::cabinetBlockSize;
            return true;
        }
        return false;
    }

    void startRead(const uint8_t* payload, size_t length, Reply& reply)
    {
        if (length < readRequestPayloadSize || !loadBlock(payload[0], readUInt16LE(payload + 1)))
        {
            refuse(reply);
            return;
        }
        outgoingType = payload[0];
        outgoingIndex = readUInt16LE(payload + 1);
        outgoingPosition = 0;
        mode = Mode::Reading;
        reply.set(TRANSFER_START);
    }

    void continueRead(Reply& reply)
    {
        if (mode != Mode::Reading)
        {
            refuse(reply);
            return;
        }
        if (outgoingPosition < outgoingSize)
        {
            const size_t chunk = std::min(outgoingSize - outgoingPosition, maxPayloadSize);
            reply.set(TRANSFER_DATA, outgoing + outgoingPosition, chunk);
            outgoingPosition += chunk;
            return;
        }
        uint8_t end[transferEndPayloadSize];
        end[0] = outgoingType;
        writeUInt16LE(end + 1, outgoingIndex);
        writeUInt16LE(end + 3, static_cast<uint16_t>(outgoingSize / 4));
        writeUInt16LE(end + 5, TolvaneData::bsdChecksum(outgoing, outgoingSize));
        reply.set(TRANSFER_END, end, sizeof(end));
        mode = Mode::Idle;
    }

    void receiveData(const uint8_t* payload, size_t length, Reply& reply)
    {
        if (mode != Mode::Writing || incomingSize + length > sizeof(incoming))
        {
            refuse(reply);
            return;
        }
        if (length > 0)
            std::memcpy(incoming + incomingSize, payload, length);
        incomingSize += length;
        reply.set(ACK);
    }

    void finishWrite(const uint8_t* payload, size_t length, Reply& reply)
    {
        if (mode != Mode::Writing || length < transferEndPayloadSize || !storeBlock(payload))
        {
            refuse(reply);
            return;
        }
        mode = Mode::Idle;
        reply.set(ACK);
    }

    // Stores the received block when the end message names a known block of that size and its
    // word count and checksum match what arrived.
    bool storeBlock(const uint8_t* end)
    {
        const uint8_t blockType = end[0];
        const uint16_t index = readUInt16LE(end + 1);
        const size_t words = readUInt16LE(end + 3);
        const uint16_t checksum = readUInt16LE(end + 5);
        if (words * 4 != incomingSize || checksum != TolvaneData::bsdChecksum(incoming, incomingSize))
            return false;
        if (lookUpDefinedBlock(blockType, index) != nullptr)
        {
            findDefinedBlock(blockType, index).assign(incoming, incoming + incomingSize);
            return true;
        }
        if (blockType == TolvaneData::globalsBlockType && index == 0 && incomingSize == sizeof(globalsBlock))
        {
            std::memcpy(globalsBlock, incoming, sizeof(globalsBlock));
            return true;
        }
        if (index >= TolvaneData::cabinetSlotCount)
            return false;
        if (blockType == TolvaneData::cabinetNameBlockType)
        {
            if (incomingSize == TolvaneData::longCabinetNameRecordSize)
                return TolvaneData::decodeCabinetName(incoming, TolvaneData::CabinetNameForm::Long,
                                                      names[index])
                    .ok;
            if (incomingSize == TolvaneData::shortCabinetNameRecordSize)
                return TolvaneData::decodeCabinetName(incoming, TolvaneData::CabinetNameForm::Short,
                                                      names[index])
                    .ok;
            return false;
        }
        if (blockType == TolvaneData::cabinetSamplesBlockType &&
            incomingSize == TolvaneData::cabinetBlockSize)
        {
            TolvaneData::samplesFromDeviceBlock(incoming, samples[index].data());
            return true;
        }
        return false;
    }

    void startFirmware(const uint8_t* payload, size_t length, Reply& reply)
    {
        if (length < firmwareStartPayloadSize || payload[0] != 0 ||
            !std::equal(firmwareGuard.begin(), firmwareGuard.end(), payload + 1))
        {
            refuse(reply);
            return;
        }
        mode = Mode::ReceivingFirmware;
        firmwareReceived = 0;
        firmwareCrc = 0;
        reply.set(ACK);
    }

    // Takes one chunk of the image; returns true when the image is complete and good.
    bool receiveFirmware(const uint8_t* payload, size_t length, Reply& reply)
    {
        if (mode != Mode::ReceivingFirmware)
        {
            refuse(reply);
            return false;
        }
        size_t used = 0;
        if (firmwareReceived < deviceFirmwareHeaderSize)
        {
            used = std::min(length, deviceFirmwareHeaderSize - firmwareReceived);
            std::memcpy(firmwareHeaderBytes + firmwareReceived, payload, used);
            firmwareReceived += used;
            if (firmwareReceived == deviceFirmwareHeaderSize &&
                !readDeviceFirmwareHeader(firmwareHeaderBytes, sizeof(firmwareHeaderBytes), firmwareHeader))
            {
                refuse(reply);
                return false;
            }
        }
        const size_t rest = length - used;
        if (rest > 0)
        {
            if (firmwareReceived - deviceFirmwareHeaderSize + rest > firmwareHeader.payloadLength)
            {
                refuse(reply);
                return false;
            }
            firmwareCrc = crc32(payload + used, rest, firmwareCrc);
            firmwareReceived += rest;
        }
        const bool complete = firmwareReceived >= deviceFirmwareHeaderSize &&
                              firmwareReceived - deviceFirmwareHeaderSize == firmwareHeader.payloadLength;
        if (!complete)
        {
            reply.set(ACK);
            return false;
        }
        if (firmwareCrc != firmwareHeader.payloadCrc)
        {
            refuse(reply);
            return false;
        }
        pendingDsp =
            FirmwareVersion{firmwareHeader.dspMajor, firmwareHeader.dspMinor, firmwareHeader.dspPatch};
        reply.set(ACK);
        return true;
    }

    mutable std::mutex mutex;
    std::condition_variable wake;
    SimulatedLowrigConfig config;
    SimulatedHidBus* bus = nullptr;
    DeviceId id = -1;
    std::string path;
    int attachCount = 0;
    bool readsFail = false;

    FirmwareVersion dsp;
    uint8_t globalsBlock[TolvaneData::globalsBlockSize] = {};
    std::array<CabinetSamples, TolvaneData::cabinetSlotCount> samples;
    std::array<std::string, TolvaneData::cabinetSlotCount> names;

    int notifies = 0;
    std::vector<ReceivedParameter> parameters;
    int restarts = 0;
    std::vector<Fault> faults;
    std::vector<DefinedBlock> definedBlocks;

    Mode mode = Mode::Idle;
    uint8_t outgoing[TolvaneData::cabinetBlockSize] = {};
    size_t outgoingSize = 0;
    size_t outgoingPosition = 0;
    uint8_t outgoingType = 0;
    uint16_t outgoingIndex = 0;
    uint8_t incoming[TolvaneData::cabinetBlockSize] = {};
    size_t incomingSize = 0;

    uint8_t firmwareHeaderBytes[deviceFirmwareHeaderSize] = {};
    DeviceFirmwareHeader firmwareHeader;
    size_t firmwareReceived = 0;
    uint32_t firmwareCrc = 0;
    FirmwareVersion pendingDsp;
    bool restartPending = false;
    bool stopping = false;
};

SimulatedLowrigDevice::SimulatedLowrigDevice(SimulatedLowrigConfig config)
    : core(std::make_shared<Core>(std::move(config)))
{
    restartThread = std::thread([target = core] { target->runRestarts(); });
}

SimulatedLowrigDevice::~SimulatedLowrigDevice()
{
    core->stop();
    restartThread.join();
    core->detach();
}

DeviceId SimulatedLowrigDevice::attach(SimulatedHidBus& bus)
{
    return core->attachTo(bus);
}

DeviceId SimulatedLowrigDevice::reattach()
{
    return core->reattach();
}

void SimulatedLowrigDevice::detach()
{
    core->detach();
}

DeviceId SimulatedLowrigDevice::currentDeviceId() const
{
    return core->currentId();
}

std::string SimulatedLowrigDevice::currentPath() const
{
    return core->currentPath();
}

TolvaneData::GlobalsMap SimulatedLowrigDevice::globals() const
{
    return core->globals();
}

void SimulatedLowrigDevice::setGlobals(const TolvaneData::GlobalsMap& map)
{
    core->setGlobals(map);
}

CabinetSamples SimulatedLowrigDevice::cabinetSamples(unsigned slot) const
{
    return core->cabinetSamples(slot);
}

void SimulatedLowrigDevice::setCabinetSamples(unsigned slot, const CabinetSamples& samples)
{
    core->setCabinetSamples(slot, samples);
}

std::string SimulatedLowrigDevice::cabinetName(unsigned slot) const
{
    return core->cabinetName(slot);
}

void SimulatedLowrigDevice::setCabinetName(unsigned slot, const std::string& name)
{
    core->setCabinetName(slot, name);
}

FirmwareVersion SimulatedLowrigDevice::dspVersion() const
{
    return core->dspVersion();
}

void SimulatedLowrigDevice::defineBlock(uint8_t type, uint16_t index, const std::vector<uint8_t>& bytes)
{
    core->defineBlock(type, index, bytes);
}

std::vector<uint8_t> SimulatedLowrigDevice::definedBlock(uint8_t type, uint16_t index) const
{
    return core->definedBlock(type, index);
}

int SimulatedLowrigDevice::notifyCount() const
{
    return core->notifyCount();
}

std::vector<ReceivedParameter> SimulatedLowrigDevice::receivedParameters() const
{
    return core->receivedParameters();
}

int SimulatedLowrigDevice::restartCount() const
{
    return core->restartCount();
}

void SimulatedLowrigDevice::sendParameterChanged(uint16_t address, float value)
{
    core->sendParameterChanged(address, value);
}

void SimulatedLowrigDevice::turnKnob(uint16_t address, float value)
{
    core->sendParameterChanged(address, value);
}

void SimulatedLowrigDevice::sendNotify(const std::vector<uint8_t>& payload)
{
    core->sendNotify(payload);
}

void SimulatedLowrigDevice::injectFault(uint8_t messageType, FaultAction action, unsigned occurrence,
                                        int delayMs)
{
    core->injectFault(messageType, action, occurrence, delayMs);
}

void SimulatedLowrigDevice::clearFaults()
{
    core->clearFaults();
}

void SimulatedLowrigDevice::setReadsFail(bool fail)
{
    core->setReadsFail(fail);
}

void SimulatedLowrigDevice::setReplyLatencyMs(int latencyMs)
{
    core->setReplyLatencyMs(latencyMs);
}

} // namespace Simulation

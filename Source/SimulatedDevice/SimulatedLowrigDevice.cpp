/*
 * Simulates a USB device that speaks the Wire protocol: it serves and accepts memory blocks in
 * chunks, takes parameters and a firmware image, and can misbehave on request. The bus calls
 * Core::outputReport on the host's writing thread; handle acts on the message according to mode,
 * and deliver queues the reply as an input report. A second thread, in runRestarts, takes the
 * device off the bus and back on after a good firmware image. One mutex guards the state that both
 * threads and the callers share. SimulatedLowrigDevice owns the thread and forwards its calls to
 * Core.
 */
#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include "Core/Result.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"
#include "SimulatedDevice/DeviceStateFile.h"
#include "SimulatedDevice/DeviceWire.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace Simulation
{

using namespace Wire;

namespace
{
// Garbage fills exactly one report, while an overlong packet exceeds the 64 bytes of one.
// garbageType is none of the message types in Wire.
constexpr size_t garbageLength = reportSize;
constexpr size_t overlongLength = 80;
constexpr uint8_t garbageType = 0xEE;

// A reply under construction, sent as a full 64-byte report with its unused bytes zero. While
// present is false deliver sends nothing, which is how messages without an answer stay silent.
struct Reply
{
    uint8_t bytes[reportSize] = {};
    bool present = false;

    // length must not exceed maxPayload (62), or the copy would run past bytes; the callers keep
    // to that.
    void set(uint8_t type, const uint8_t* payload = nullptr, size_t length = 0)
    {
        std::memset(bytes, 0, sizeof(bytes));
        bytes[0] = type;
        bytes[1] = static_cast<uint8_t>(length);
        if (length > 0)
            std::memcpy(bytes + headerSize, payload, length);
        present = true;
    }
};
} // namespace

// Held by shared_ptr because joinBus hands the bus a share through shared_from_this, and the bus
// keeps that share after a detach. Core may therefore outlive the SimulatedLowrigDevice that made
// it.
class SimulatedLowrigDevice::Core : public IDeviceSide, public std::enable_shared_from_this<Core>
{
public:
    // memory is initialised from config, which works because config is declared before it. The
    // factory contents come first, and a good state file replaces them. A refusedRead of 3 gives
    // the third read request a nack; refusedWrite does the same for transfer starts.
    explicit Core(SimulatedLowrigConfig configuration)
        : config(std::move(configuration)), memory(factoryMemory(config.systemVersion, config.dspVersion))
    {
        if (!config.stateFile.empty())
            loadMemory();
        if (config.refusedRead > 0)
            faults.push_back(Fault{readRequest, config.refusedRead, FaultAction::Nack, 0, true});
        if (config.refusedWrite > 0)
            faults.push_back(Fault{transferStart, config.refusedWrite, FaultAction::Nack, 0, true});
    }

    // Handles one host report in a fixed order: is it for this attachment, is it well framed, does
    // the device answer it, does a fault strike, and then the message itself. All of it runs under
    // mutex, so messages are handled one at a time even when several threads write.
    void outputReport(SimulatedHIDBus& busOfReport, DeviceID device, const uint8_t* report,
                      size_t length) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Drops reports meant for an earlier attachment, and whatever arrives between a good
        // firmware image and the return to the bus.
        if (&busOfReport != bus || device != id || mode == Mode::Restarting)
            return;
        Reply reply;
        // report[0] is the report id.
        const uint8_t* message = report + 1;
        const size_t messageLength = length > 0 ? length - 1 : 0;
        // A 65-byte report leaves a 64-byte message: a payload length of 62 fits, 63 would need 65
        // bytes and is refused. Surplus bytes after the payload are accepted as padding. The
        // header test comes first so that message[1] is not read from a message without one.
        if (messageLength < headerSize || messageLength < message[1] + headerSize)
        {
            mode = Mode::Idle;
            reply.set(nack);
            deliver(reply, 0);
            return;
        }
        const uint8_t type = message[0];
        if (!answers(type))
            return;
        // Taken after answers(), so that a message the device ignores does not use up an
        // occurrence.
        const Fault fault = takeFault(type);
        // The message is not acted on, and a transfer in progress ends just as when the device
        // itself refuses.
        if (fault.present && fault.action == FaultAction::Nack)
        {
            mode = Mode::Idle;
            reply.set(nack);
            deliver(reply, 0);
            return;
        }
        if (fault.present && fault.action == FaultAction::Detach)
        {
            leaveBus();
            return;
        }
        // From here on the message takes effect whatever the fault. DropReply on a data chunk, for
        // example, leaves its bytes in incoming; only the ack goes missing.
        const bool restartAfterReply = handle(type, message + headerSize, message[1], reply);
        if (!fault.present)
            deliver(reply, 0);
        else if (fault.action == FaultAction::DelayReply)
            deliver(reply, fault.delayMs);
        else if (fault.action != FaultAction::DropReply)
            sendBadPacket(fault.action, reply.bytes[0]);
        // Restarting makes the device deaf at once, while the other thread does the waiting, so
        // the host's write is not held up.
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
            // wait_for returns the predicate, true only after stop(); running into the timeout is
            // the normal path. The device stays on the bus this long because a detach clears
            // unread reports, and the final ack would be lost with them.
            if (wake.wait_for(guard, std::chrono::milliseconds(config.detachAfterFirmwareMs),
                              [this] { return stopping; }))
                return;
            leaveBus();
            if (wake.wait_for(guard, std::chrono::milliseconds(config.restartDelayMs),
                              [this] { return stopping; }))
                return;
            // Version, count and new attachment change under one hold of mutex, so a caller that
            // sees the new restart count also sees the new version.
            memory.dspVersion = pendingDSP;
            saveMemory();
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

    // The bus is kept as a plain pointer, so it must outlive the attachment.
    DeviceID attachTo(SimulatedHIDBus& target)
    {
        std::lock_guard<std::mutex> guard(mutex);
        bus = &target;
        joinBus();
        return id;
    }

    // Joins again only when the device has been given a bus and is off it now. Otherwise it just
    // returns the present id, which is -1 before the first attachTo.
    DeviceID reattach()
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

    DeviceID currentId() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return id;
    }

    std::string currentPath() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return path;
    }

    GlobalsMap globals() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return Blocks::readGlobals(memory.globals.data(), memory.globals.size());
    }

    void setGlobals(const GlobalsMap& map)
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (Blocks::writeGlobals(map, memory.globals.data()))
            saveMemory();
    }

    CabinetSamples cabinetSamples(unsigned slot) const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return memory.samples.at(slot);
    }

    void setCabinetSamples(unsigned slot, const CabinetSamples& values)
    {
        std::lock_guard<std::mutex> guard(mutex);
        memory.samples.at(slot) = values;
        saveMemory();
    }

    std::string cabinetName(unsigned slot) const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return memory.names.at(slot);
    }

    void setCabinetName(unsigned slot, const std::string& name)
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Cut before it is stored, so cabinetName returns the shortened name as well.
        memory.names.at(slot) = name.substr(0, Blocks::longNameLength);
        saveMemory();
    }

    FirmwareVersion dspVersion() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return memory.dspVersion;
    }

    // Adds a block or replaces its bytes. The cut to the size of outgoing is what lets loadBlock
    // copy the block without a check of its own. Defined blocks are not part of the state file.
    void defineBlock(uint8_t type, uint16_t index, const std::vector<uint8_t>& bytes)
    {
        std::lock_guard<std::mutex> guard(mutex);
        const size_t size = std::min(bytes.size(), sizeof(outgoing));
        findDefinedBlock(type, index)
            .assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    }

    // An empty result means either an unknown block or one defined with no bytes.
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

    // Acts like a change made on the device: stores the value, then reports it to the host. It is
    // not entered in parameters, which holds what the host sent. The message goes out even for an
    // address that has no stored value.
    void turnKnob(uint16_t address, float value)
    {
        std::lock_guard<std::mutex> guard(mutex);
        storeParameter(address, value);
        uint8_t payload[parameterPayload] = {};
        putU16(payload, address);
        putFloat(payload + 4, value);
        Reply message;
        message.set(parameterChanged, payload, sizeof(payload));
        deliver(message, 0);
    }

    void sendNotify(const std::vector<uint8_t>& payload)
    {
        std::lock_guard<std::mutex> guard(mutex);
        Reply message;
        message.set(notify, payload.data(), std::min(payload.size(), maxPayload));
        deliver(message, 0);
    }

    // An occurrence of 1 means the next message of that type. 0 is raised to 1 because takeFault
    // decrements before it compares, and an unsigned 0 would wrap round to a huge count.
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

    // Remembered in readsFail as well, because the bus holds the setting per attachment and
    // joinBus must apply it to each new id.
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
        // Applies to replies queued from now on; those already on the bus keep their due time.
        config.replyLatencyMs = latencyMs;
    }

private:
    // The transfer in progress, one at a time. Pings, version requests, parameters and
    // notifications leave it alone; an accepted transferStart, readRequest or firmwareStart
    // replaces whatever was running; a refusal goes back to Idle.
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

    // Creates an empty entry when there is none, so a mere test for existence must use
    // lookUpDefinedBlock. The reference holds only until the next block is added to the vector.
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

    // remaining is the number of matching messages up to and including the one to strike. present
    // tells a real fault from the blank one that takeFault returns when none is due.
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
        // The first attachment uses config.path itself, the second gets "#1" appended, the third
        // "#2", so each one can be told apart by its path.
        path = attachCount == 0 ? config.path : config.path + "#" + std::to_string(attachCount);
        ++attachCount;
        id = bus->attach(config.vendorID, config.productId, path, shared_from_this());
        if (readsFail)
            bus->setReadFails(id, true);
    }

    // Does no harm when the device is already off the bus. The bus numbers its devices from 1, so
    // -1 matches none of them.
    void leaveBus()
    {
        if (bus != nullptr && id >= 0)
            bus->detach(id);
        id = -1;
    }

    bool answers(uint8_t type) const
    {
        switch (config.answers)
        {
        case Answers::All:
            return true;
        case Answers::VersionOnly:
            return type == versionRequest || type == ping;
        case Answers::None:
            break;
        }
        return false;
    }

    // Counts this message against the queued faults of its type and removes the first one to reach
    // zero. With counts of 2 and 1 queued for one type, the first message lowers the first fault
    // to 1 and takes the second; the next message takes the first. The search stops at the fault
    // taken, so entries behind it are not counted down by that message.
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
        // The latency counts twice: 3 ms with an extra delay of 50 makes the reply readable after
        // 56 ms.
        if (reply.present && id >= 0)
            bus->queueInputReport(id, reply.bytes, sizeof(reply.bytes),
                                  2 * config.replyLatencyMs + extraDelayMs);
    }

    // Sends a malformed packet in place of the reply. An action other than the two handled below
    // leaves length at 1: a type byte with no length byte after it.
    void sendBadPacket(FaultAction action, uint8_t replyType)
    {
        uint8_t bytes[overlongLength] = {};
        size_t length = 1;
        bytes[0] = replyType;
        if (action == FaultAction::GarbagePacket)
        {
            // A fixed seed gives the same noise each time. The unsigned arithmetic wraps by design
            // of the type, and the top byte of each step is used.
            uint32_t noise = 0x2545F491u;
            for (size_t i = 0; i < garbageLength; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                bytes[i] = static_cast<uint8_t>(noise >> 24);
            }
            // Overwrites the first two noise bytes: the length field becomes a valid 62, so the
            // framing holds and it is the type that is unknown.
            bytes[0] = garbageType;
            bytes[1] = static_cast<uint8_t>(maxPayload);
            length = garbageLength;
        }
        else if (action == FaultAction::OverlongPacket)
        {
            // The length field says 78, which matches the 80 bytes sent but lies above the 62 that
            // a message may carry.
            bytes[1] = static_cast<uint8_t>(overlongLength - headerSize);
            length = overlongLength;
        }
        if (id >= 0)
            bus->queueInputReport(id, bytes, length, 2 * config.replyLatencyMs);
    }

    // A parameter's address is its globals key.
    void storeParameter(uint16_t address, float value)
    {
        // An address without an entry in the globals is ignored. Each stored change rewrites the
        // whole state file.
        if (uint8_t* stored = Blocks::findGlobalsValue(memory.globals.data(), address))
        {
            putFloat(stored, value);
            saveMemory();
        }
    }

    // Runs only from the constructor, before another thread can reach Core, so it takes no lock.
    // When the file is missing or damaged, memory still holds the factory state set up there.
    void loadMemory()
    {
        std::string problem;
        switch (loadStateFile(config.stateFile, memory, problem))
        {
        case StateFileLoad::Loaded:
            Tolvane::logMessage(Tolvane::Info, "Simulated device: state loaded from %s",
                                config.stateFile.c_str());
            break;
        case StateFileLoad::Missing:
            Tolvane::logMessage(Tolvane::Info,
                                "Simulated device: no state file at %s, starting from the factory state",
                                config.stateFile.c_str());
            break;
        case StateFileLoad::Damaged:
            Tolvane::logMessage(
                Tolvane::Warning,
                "Simulated device: state file %s is damaged (%s), starting from the factory state",
                config.stateFile.c_str(), problem.c_str());
            break;
        }
    }

    // Callers hold mutex, which keeps this device's saves from overlapping. A failed save is only
    // logged; the device carries on with the new state in memory.
    void saveMemory()
    {
        std::string problem;
        if (!config.stateFile.empty() && !saveStateFile(config.stateFile, memory, problem))
            Tolvane::logMessage(Tolvane::Warning, "Simulated device: cannot save its state to %s (%s)",
                                config.stateFile.c_str(), problem.c_str());
    }

    // Acts on one well-framed host message; fills reply when the message gets one. Returns true
    // when the device must restart after the reply.
    bool handle(uint8_t type, const uint8_t* payload, size_t length, Reply& reply)
    {
        switch (type)
        {
        case ping:
            reply.set(ack);
            return false;
        case versionRequest:
            answerVersion(reply);
            return false;
        case readRequest:
            startRead(payload, length, reply);
            return false;
        // From the host an ack asks for the next part of the block being read.
        case ack:
            continueRead(reply);
            return false;
        case transferStart:
            // Starts afresh from whatever mode, dropping a transfer in progress. Which block is
            // being written becomes known only with transferEnd.
            mode = Mode::Writing;
            incomingSize = 0;
            reply.set(ack);
            return false;
        case transferData:
            receiveData(payload, length, reply);
            return false;
        case transferEnd:
            finishWrite(payload, length, reply);
            return false;
        case setParameter:
            // A parameter gets no reply, so one with too short a payload is dropped without a sign
            // to the host. A complete one is recorded even if the globals have no such address.
            if (length >= parameterPayload)
            {
                const ReceivedParameter received{getU16(payload), getFloat(payload + 4)};
                parameters.push_back(received);
                storeParameter(received.address, received.value);
                if (config.logsParameters)
                    Tolvane::logMessage(Tolvane::Debug, "Simulated device: parameter %u set to %g",
                                        static_cast<unsigned>(received.address), received.value);
            }
            return false;
        case notify:
            ++notifies;
            return false;
        case firmwareStart:
            startFirmware(payload, length, reply);
            return false;
        case firmwareData:
            return receiveFirmware(payload, length, reply);
        default:
            refuse(reply);
            return false;
        }
    }

    // Also ends the transfer that was running, so the host must begin it again from its first
    // message.
    void refuse(Reply& reply)
    {
        mode = Mode::Idle;
        reply.set(nack);
    }

    void answerVersion(Reply& reply)
    {
        const uint8_t payload[] = {versionRequest,
                                   memory.systemVersion.major,
                                   memory.systemVersion.minor,
                                   memory.systemVersion.patch,
                                   memory.dspVersion.major,
                                   memory.dspVersion.minor,
                                   memory.dspVersion.patch,
                                   config.subtype.value_or(0)};
        // Without a subtype the last byte is left off: 7 payload bytes instead of 8.
        reply.set(ack, payload, config.subtype ? sizeof(payload) : versionPayload);
    }

    // Copies the addressed block into outgoing and sets outgoingSize; false for an unknown block.
    bool loadBlock(uint8_t blockType, uint16_t index)
    {
        // Looked up first, so a defined block hides a built-in one with the same type and index.
        if (const DefinedBlock* defined = lookUpDefinedBlock(blockType, index))
        {
            outgoingSize = defined->bytes.size();
            if (outgoingSize > 0)
                std::memcpy(outgoing, defined->bytes.data(), outgoingSize);
            return true;
        }
        if (blockType == Blocks::globalsType && index == 0)
        {
            std::memcpy(outgoing, memory.globals.data(), memory.globals.size());
            outgoingSize = memory.globals.size();
            return true;
        }
        // From here on index selects a cabinet slot; this test guards the unchecked [] accesses
        // below.
        if (index >= cabinetSlotCount)
            return false;
        if (blockType == Blocks::cabinetNameType)
        {
            Blocks::writeName(memory.names[index], outgoing, Blocks::longNameSize);
            outgoingSize = Blocks::longNameSize;
            return true;
        }
        if (blockType == Blocks::cabinetSamplesType)
        {
            Blocks::writeSamples(memory.samples[index], outgoing);
            outgoingSize = Blocks::samplesSize;
            return true;
        }
        return false;
    }

    void startRead(const uint8_t* payload, size_t length, Reply& reply)
    {
        // The length test comes first because the arguments of loadBlock read the payload.
        // loadBlock takes a copy, so later changes to memory alter neither the running read nor
        // its checksum.
        if (length < readRequestPayload || !loadBlock(payload[0], getU16(payload + 1)))
        {
            refuse(reply);
            return;
        }
        outgoingType = payload[0];
        outgoingIndex = getU16(payload + 1);
        outgoingPosition = 0;
        mode = Mode::Reading;
        reply.set(transferStart);
    }

    // Each host ack draws one message: a data chunk while bytes remain, then the end message. The
    // 1024-byte globals block goes out as 16 chunks of 62 bytes and one of 32, and the 18th ack
    // gets the end message with a word count of 256. An empty block goes straight to the end
    // message.
    void continueRead(Reply& reply)
    {
        if (mode != Mode::Reading)
        {
            refuse(reply);
            return;
        }
        if (outgoingPosition < outgoingSize)
        {
            const size_t chunk = std::min(outgoingSize - outgoingPosition, maxPayload);
            reply.set(transferData, outgoing + outgoingPosition, chunk);
            outgoingPosition += chunk;
            return;
        }
        uint8_t end[transferEndPayload];
        end[0] = outgoingType;
        putU16(end + 1, outgoingIndex);
        putU16(end + 3, static_cast<uint16_t>(outgoingSize / 4));
        putU16(end + 5, Blocks::checksum(outgoing, outgoingSize));
        reply.set(transferEnd, end, sizeof(end));
        // The read is over once the end message is queued; a further ack is refused.
        mode = Mode::Idle;
    }

    void receiveData(const uint8_t* payload, size_t length, Reply& reply)
    {
        // The room left in incoming is checked before the copy. A refusal sets Idle, so the chunks
        // that follow are refused too, until a new transferStart.
        if (mode != Mode::Writing || incomingSize + length > sizeof(incoming))
        {
            refuse(reply);
            return;
        }
        if (length > 0)
            std::memcpy(incoming + incomingSize, payload, length);
        incomingSize += length;
        reply.set(ack);
    }

    void finishWrite(const uint8_t* payload, size_t length, Reply& reply)
    {
        // storeBlock stands last, so it runs only for a complete end message in a running write.
        // When it fails, the stored blocks are as they were.
        if (mode != Mode::Writing || length < transferEndPayload || !storeBlock(payload))
        {
            refuse(reply);
            return;
        }
        mode = Mode::Idle;
        reply.set(ack);
    }

    // Stores the received block when the end message names a known block of that size and its
    // word count and checksum match what arrived.
    bool storeBlock(const uint8_t* end)
    {
        const uint8_t blockType = end[0];
        const uint16_t index = getU16(end + 1);
        const size_t words = getU16(end + 3);
        // For 1024 received bytes the end message must say 256 words. The count catches a lost or
        // repeated chunk, the checksum altered bytes.
        if (words * 4 != incomingSize || getU16(end + 5) != Blocks::checksum(incoming, incomingSize))
            return false;
        // A defined block accepts whatever size arrived, and returns before saveMemory because the
        // state file does not hold it.
        if (lookUpDefinedBlock(blockType, index) != nullptr)
        {
            findDefinedBlock(blockType, index).assign(incoming, incoming + incomingSize);
            return true;
        }
        if (!storeInMemory(blockType, index))
            return false;
        saveMemory();
        return true;
    }

    bool storeInMemory(uint8_t blockType, uint16_t index)
    {
        if (blockType == Blocks::globalsType && index == 0 && incomingSize == memory.globals.size())
        {
            std::memcpy(memory.globals.data(), incoming, incomingSize);
            return true;
        }
        if (index >= cabinetSlotCount)
            return false;
        // The host may write a name in either record size; loadBlock sends the long one.
        if (blockType == Blocks::cabinetNameType &&
            (incomingSize == Blocks::longNameSize || incomingSize == Blocks::shortNameSize))
        {
            memory.names[index] = Blocks::readName(incoming, incomingSize);
            return true;
        }
        if (blockType == Blocks::cabinetSamplesType && incomingSize == Blocks::samplesSize)
        {
            memory.samples[index] = Blocks::readSamples(incoming);
            return true;
        }
        return false;
    }

    void startFirmware(const uint8_t* payload, size_t length, Reply& reply)
    {
        // The DSP number must be 0 and the bytes after it must equal the configured guard;
        // otherwise no firmware data will be accepted.
        if (length < firmwareStartPayload || payload[0] != 0 ||
            !std::equal(config.firmwareGuard.begin(), config.firmwareGuard.end(), payload + 1))
        {
            refuse(reply);
            return;
        }
        mode = Mode::ReceivingFirmware;
        firmwareReceived = 0;
        firmwareCRC = 0;
        reply.set(ack);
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
        // The header may be spread over several chunks, and the chunk that completes it may carry
        // image bytes as well. With 2 header bytes still to come, a 62-byte chunk gives used 2 and
        // leaves a rest of 60.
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
        // Above 0 only once the header is complete, because used takes up everything the header
        // still lacks. The subtraction below therefore cannot wrap, and firmwareHeader has been
        // read.
        const size_t rest = length - used;
        if (rest > 0)
        {
            if (firmwareReceived - deviceFirmwareHeaderSize + rest > firmwareHeader.payloadLength)
            {
                refuse(reply);
                return false;
            }
            // The previous result goes back in, so the CRC covers the whole payload however it was
            // cut into chunks.
            firmwareCRC = crc32(payload + used, rest, firmwareCRC);
            firmwareReceived += rest;
        }
        // The first test keeps the unsigned subtraction from wrapping while the header is still
        // incomplete.
        const bool complete = firmwareReceived >= deviceFirmwareHeaderSize &&
                              firmwareReceived - deviceFirmwareHeaderSize == firmwareHeader.payloadLength;
        if (!complete)
        {
            reply.set(ack);
            return false;
        }
        if (firmwareCRC != firmwareHeader.payloadCRC)
        {
            refuse(reply);
            return false;
        }
        // Only remembered here: memory.dspVersion keeps the old version until runRestarts has
        // taken the device off the bus.
        pendingDSP =
            FirmwareVersion{firmwareHeader.dspMajor, firmwareHeader.dspMinor, firmwareHeader.dspPatch};
        reply.set(ack);
        return true;
    }

    mutable std::mutex mutex;
    std::condition_variable wake;
    SimulatedLowrigConfig config;
    // Null until attachTo; kept after a detach so that reattach and the restart know where to go.
    SimulatedHIDBus* bus = nullptr;
    DeviceID id = -1;
    std::string path;
    int attachCount = 0;
    bool readsFail = false;

    DeviceMemory memory;

    int notifies = 0;
    std::vector<ReceivedParameter> parameters;
    int restarts = 0;
    std::vector<Fault> faults;
    std::vector<DefinedBlock> definedBlocks;

    Mode mode = Mode::Idle;
    uint8_t outgoing[Blocks::maxBlockSize] = {};
    size_t outgoingSize = 0;
    size_t outgoingPosition = 0;
    uint8_t outgoingType = 0;
    uint16_t outgoingIndex = 0;
    uint8_t incoming[Blocks::maxBlockSize] = {};
    size_t incomingSize = 0;

    uint8_t firmwareHeaderBytes[deviceFirmwareHeaderSize] = {};
    DeviceFirmwareHeader firmwareHeader;
    // Counts header and payload bytes together.
    size_t firmwareReceived = 0;
    uint32_t firmwareCRC = 0;
    FirmwareVersion pendingDSP;
    // Set by outputReport to start a restart, and cleared by runRestarts just before the device
    // rejoins the bus.
    bool restartPending = false;
    bool stopping = false;
};

// Core must be made by make_shared, or shared_from_this would fail in joinBus. The thread starts
// in the body, when core exists, and holds a share of its own.
SimulatedLowrigDevice::SimulatedLowrigDevice(SimulatedLowrigConfig config)
    : core(std::make_shared<Core>(std::move(config)))
{
    restartThread = std::thread([target = core] { target->runRestarts(); });
}

// The order matters: without stop the join would wait for a loop that does not end, and a detach
// before the join could be undone by a restart that rejoins the bus.
SimulatedLowrigDevice::~SimulatedLowrigDevice()
{
    core->stop();
    restartThread.join();
    core->detach();
}

DeviceID SimulatedLowrigDevice::attach(SimulatedHIDBus& bus)
{
    return core->attachTo(bus);
}

DeviceID SimulatedLowrigDevice::reattach()
{
    return core->reattach();
}

void SimulatedLowrigDevice::detach()
{
    core->detach();
}

DeviceID SimulatedLowrigDevice::currentDeviceID() const
{
    return core->currentId();
}

std::string SimulatedLowrigDevice::currentPath() const
{
    return core->currentPath();
}

GlobalsMap SimulatedLowrigDevice::globals() const
{
    return core->globals();
}

void SimulatedLowrigDevice::setGlobals(const GlobalsMap& map)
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

void SimulatedLowrigDevice::turnKnob(uint16_t address, float value)
{
    core->turnKnob(address, value);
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

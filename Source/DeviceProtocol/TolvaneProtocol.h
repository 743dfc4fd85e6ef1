#pragma once

#include "Core/FunctionRef.h"
#include "Core/Result.h"
#include "DeviceData/TolvaneData.h"
#include "DeviceLink/IDevicePacketIO.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace Tolvane
{

// Shipped timeouts; tests pass shorter ones.
struct ProtocolTimeouts
{
    unsigned transactionMs = 60000;
    unsigned pingMs = 3000;
};

// The device's message protocol over one packet transport: dispatch of received messages,
// request/acknowledge transactions, block transfers and the device commands.
//
// Threads: construction, destruction and setHandler on the GUI thread; commands on one worker
// thread (never on the transport's reader thread, nor inside an IHandler callback, as they wait
// for replies that only that thread delivers); stateChanged and packetReceived on the
// transport's reader thread, which also acknowledges the chunks of a read transfer. Lock order:
// commandLock, the transport's handler lock, lock, the transport's write lock; lock is never held
// while sending.
class TolvaneProtocol : public IDevicePacketIO::IHandler
{
public:
    // Unsolicited messages and link-state changes, called on the transport's reader thread.
    // Callbacks must return quickly and must not call protocol commands.
    class IHandler
    {
    public:
        virtual ~IHandler() = default;
        virtual void parameterChanged(uint16_t address, const float& value) = 0;
        // Called with the protocol's lock held.
        virtual void connectionStateChanged(int state) = 0;
        // The payload bytes are valid only during the call.
        virtual void notifyReceived(const uint8_t* data, size_t length) = 0;
    };

    // Where a transaction puts its reply: the whole message, type and length bytes included.
    struct MessageBuffer
    {
        MessageBuffer() : data(storage) {}
        MessageBuffer(const MessageBuffer&) = delete;
        MessageBuffer& operator=(const MessageBuffer&) = delete;

        uint8_t* data;
        size_t capacity = sizeof(storage);
        uint8_t storage[64] = {};
    };

    // The reply types a transaction takes (up to four), held inline so that a transaction never
    // allocates.
    class AcceptedTypes
    {
    public:
        AcceptedTypes(std::initializer_list<uint8_t> list);
        bool contains(uint8_t type) const;

    private:
        static constexpr size_t maxCount = 4;
        uint8_t types[maxCount] = {};
        size_t count = 0;
    };

    // Builds and sends the request; called once per transaction with attempt 0. Borrowed.
    using SendFunction = FunctionRef<Result(int attempt)>;
    // Fraction of a firmware image sent, 0 to 1; may be empty.
    using ProgressFunction = std::function<void(double)>;

    // io is borrowed and must outlive the protocol; deviceType selects the cabinet name form
    // (the Lowrig is 2). Installs itself as io's handler, which reports the transport's state at
    // once: a transport whose reader has not started yet reads Disconnected until it reports
    // Connected, and transactions fail with "Invalid state" until then.
    TolvaneProtocol(IDevicePacketIO* io, unsigned deviceType, ProtocolTimeouts timeouts = {});
    // Uninstalls itself from io first. No command may be running.
    ~TolvaneProtocol() override;
    TolvaneProtocol(const TolvaneProtocol&) = delete;
    TolvaneProtocol& operator=(const TolvaneProtocol&) = delete;

    // handler is borrowed, may be null. Always succeeds.
    Result setHandler(IHandler* handler);
    // A failure of an exchange (a bad packet, a refused or unanswered message) becomes Connected;
    // a failure the transport reported stays, as does any other state. Nothing is notified.
    void clearError();

    // The current LinkState (Disconnected, Connected or Failed); any thread.
    int getLinkState() const;
    // Waits up to timeoutMs while the link reads Disconnected, as it does until a new transport's
    // reader reports; returns the LinkState then. Any thread but the transport's reader.
    int awaitLinkReport(unsigned timeoutMs) const;
    // Transactions or read transfers waiting for a reply right now (0 or 1); any thread, for
    // observation.
    size_t getWaitingTransactionCount() const;

    // The longest read transfer accepted: the largest block the device holds (a cabinet's samples).
    static constexpr size_t maxReadTransferBytes =
        std::max({TolvaneData::globalsBlockSize, TolvaneData::longCabinetNameRecordSize,
                  TolvaneData::cabinetBlockSize});

    // Transactions and transfers; the caller holds commandLock (the commands below do).
    // Success with received false means that no accepted reply came within timeoutMs.
    Result doPacketTransactionWithTimeout(MessageBuffer& reply, AcceptedTypes acceptedTypes,
                                          unsigned timeoutMs, bool& received, SendFunction send);
    // With the transaction timeout; no reply is the failure "Timeout".
    Result doPacketTransaction(MessageBuffer& reply, AcceptedTypes acceptedTypes, SendFunction send);
    // Stores at most bufferSize bytes of the block; bytesRead is what the device sent. A block
    // longer than maxReadTransferBytes fails with "Read transfer too long". During a transfer any
    // message that no one takes (but NOTIFY and PARAMETER_CHANGED) fails the link and ends the
    // waiting step with "Disconnect/error while waiting". The reader thread acknowledges each chunk
    // as it arrives; each step has the transaction timeout.
    Result readData(uint32_t type, uint32_t index, uint8_t* buffer, size_t bufferSize, size_t& bytesRead);
    Result sendData(uint32_t type, uint32_t index, const uint8_t* data, size_t size);

    // Device commands: each takes commandLock for its whole run (sendNotify does not).
    Result getGlobals(TolvaneData::GlobalsMap& map);
    Result setGlobals(const TolvaneData::GlobalsMap& map);
    Result getCabinetName(uint32_t slot, std::string& name);
    Result setCabinetName(uint32_t slot, const std::string& name);
    // samples: TolvaneData::cabinetHalfSampleCount floats.
    Result getCabinetData(uint32_t slot, float* samples);
    Result setCabinetData(uint32_t slot, const float* samples);
    // Sent without waiting for a reply, whatever the link state.
    Result setParameter(uint32_t address, const float& value);
    Result sendNotify();
    // alive is true only when the device answered ACK within the ping timeout.
    Result ping(bool& alive);
    Result getFirmwareVersionInfo(TolvaneData::FirmwareVersionInfo& info);
    // Downloads a device-form image to DSP 0 (sendFirmware) or to dsp. progress runs on the
    // calling thread with commandLock held; it must not call protocol commands.
    Result sendFirmware(const std::vector<uint8_t>& image, const ProgressFunction& progress);
    Result sendFirmwareForSingleDSP(unsigned dsp, const uint8_t* data, size_t size,
                                    const ProgressFunction& progress);

    // IDevicePacketIO::IHandler, on the transport's reader thread.
    void stateChanged(unsigned state) override;
    void packetReceived(const uint8_t* data, size_t length) override;

private:
    struct Listener
    {
        const void* owner;
        std::function<bool(const uint8_t*, size_t)> accepts;
    };
    struct PendingTransaction;
    struct ReadSteps;
    // Marks a block transfer or firmware download for the dispatch, for as long as it runs.
    class TransferScope
    {
    public:
        explicit TransferScope(TolvaneProtocol& owner) : protocol(owner) { mark(true); }
        ~TransferScope() { mark(false); }
        TransferScope(const TransferScope&) = delete;
        TransferScope& operator=(const TransferScope&) = delete;

    private:
        void mark(bool on)
        {
            std::lock_guard<std::mutex> guard(protocol.lock);
            protocol.transferring = on;
        }
        TolvaneProtocol& protocol;
    };
    enum class NackEffect
    {
        FailsLink,
        KeepsLink
    };

    // Fails the link and wakes the waiting transaction, which then ends on the failed link.
    void setErrorState();
    // The check of a reply that must be of one of the expected types: a failed exchange is returned
    // as it is, a NACK as nackFailure(), any other type as "Internal error". Every failure fails
    // the link except a NACK with NackEffect::KeepsLink.
    Result checkReply(const Result& exchanged, const MessageBuffer& reply, AcceptedTypes expected,
                      FunctionRef<Result()> nackFailure, NackEffect nackEffect);
    Result sendMessage(uint8_t type, const uint8_t* payload, size_t payloadLength);
    // On the reader thread: a chunk or the end of the running read transfer is taken, under lock;
    // acknowledge says whether the next ACK is owed, which acknowledgeReadStep sends without it.
    bool offerReadStepLocked(const uint8_t* message, bool& acknowledge);
    void acknowledgeReadStep();

    mutable std::mutex lock;
    std::mutex commandLock;
    mutable std::condition_variable stateSignal;
    IDevicePacketIO* io;
    std::vector<Listener> listeners;
    IHandler* handler = nullptr;
    int state = Connected;
    // The transport reported the failure: only a new transport ends it.
    bool transportFailed = false;
    // A block transfer or firmware download runs: a stray message there means the exchange is lost.
    bool transferring = false;
    // The chunks of the read transfer running now, taken and acknowledged on the reader thread so
    // that the worker is not woken for each of them; null when none.
    ReadSteps* readSteps = nullptr;
    unsigned deviceType;
    ProtocolTimeouts timeouts;
};

} // namespace Tolvane

#include "DeviceData/ByteOrder.h"
#include "DeviceData/TolvaneData.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "DeviceProtocol/TolvaneProtocol.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace Tolvane
{

// Shared between a waiting transaction and its listener on the reader thread; every field is
// written and read under the protocol's lock.
struct TolvaneProtocol::PendingTransaction
{
    MessageBuffer& reply;
    const AcceptedTypes& acceptedTypes;
    bool& received;
    std::condition_variable& signal;
    bool waiting = true;
    Result result{false, nullptr};

    bool offer(const uint8_t* message, size_t length)
    {
        if (!acceptedTypes.contains(message[0]))
            return false;
        if (length > reply.capacity)
        {
            result = TOLVANE_ERROR("Buffer too small: %d > %d", static_cast<int>(length),
                                   static_cast<int>(reply.capacity));
        }
        else
        {
            std::memcpy(reply.data, message, length);
            result = Result::success;
        }
        waiting = false;
        received = true;
        signal.notify_all();
        return true;
    }
};

// A read transfer's chunks as they arrive, stored on the reader thread; every field is written and
// read under the protocol's lock.
struct TolvaneProtocol::ReadSteps
{
    uint8_t* position;
    size_t room;
    size_t total = 0;
    // The reader owes the device the ACK that asks for the next chunk.
    bool acknowledge = false;
    bool ended = false;
    Result result{false, nullptr};
    // When the last step was answered: each step has the transaction timeout of its own.
    std::chrono::steady_clock::time_point lastStep = std::chrono::steady_clock::now();

    void end(const Result& outcome)
    {
        ended = true;
        result = outcome;
    }

    bool offer(const uint8_t* message)
    {
        switch (message[0])
        {
        case TRANSFER_DATA:
        {
            const size_t chunk = message[1];
            total += chunk;
            // A device that never ends the transfer would otherwise be read for ever.
            if (total > maxReadTransferBytes)
            {
                end(TOLVANE_ERROR("Read transfer too long"));
                return true;
            }
            const size_t stored = std::min(chunk, room);
            if (stored > 0)
                std::memcpy(position, message + messageHeaderSize, stored);
            position += stored;
            room -= stored;
            lastStep = std::chrono::steady_clock::now();
            acknowledge = true;
            return true;
        }
        case TRANSFER_END:
            end(Result::success);
            return true;
        case NACK:
            end(TOLVANE_ERROR("Got unexpected NACK during read transfer"));
            return true;
        default:
            return false;
        }
    }
};

bool TolvaneProtocol::offerReadStepLocked(const uint8_t* message, bool& acknowledge)
{
    acknowledge = false;
    if (readSteps == nullptr || readSteps->ended || !readSteps->offer(message))
        return false;
    acknowledge = std::exchange(readSteps->acknowledge, false);
    if (readSteps->ended)
        stateSignal.notify_all();
    return true;
}

void TolvaneProtocol::acknowledgeReadStep()
{
    const Result sent = sendMessage(ACK, nullptr, 0);
    if (sent.ok)
        return;
    std::lock_guard<std::mutex> guard(lock);
    if (readSteps != nullptr && !readSteps->ended)
        readSteps->end(sent);
    stateSignal.notify_all();
}

Result TolvaneProtocol::doPacketTransactionWithTimeout(MessageBuffer& reply, AcceptedTypes acceptedTypes,
                                                       unsigned timeoutMs, bool& received, SendFunction send)
{
    received = false;
    PendingTransaction pending{reply, acceptedTypes, received, stateSignal};

    std::unique_lock<std::mutex> guard(lock);
    if (state != Connected)
        return TOLVANE_ERROR("Invalid state");
    PendingTransaction* target = &pending;
    listeners.push_back(Listener{target, [target](const uint8_t* message, size_t length)
                                 {
                                     return target->offer(message, length);
                                 }});
    guard.unlock();

    const Result sent = send(0);

    guard.lock();
    Result result = pending.result;
    if (!sent.ok)
    {
        result = sent;
    }
    else
    {
        const auto timeout = std::chrono::milliseconds(timeoutMs);
        while (pending.waiting)
        {
            if (state != Connected)
            {
                result = TOLVANE_ERROR("Disconnect/error while waiting");
                break;
            }
            if (timeoutMs == 0)
            {
                result = Result::success;
                break;
            }
            const auto waitStart = std::chrono::steady_clock::now();
            stateSignal.wait_for(guard, timeout);
            if (pending.waiting && std::chrono::steady_clock::now() - waitStart >= timeout)
            {
                result = Result::success;
                break;
            }
        }
        if (!pending.waiting)
            result = pending.result;
    }

    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [target](const Listener& listener) { return listener.owner == target; }),
                    listeners.end());
    return result;
}

Result TolvaneProtocol::doPacketTransaction(MessageBuffer& reply, AcceptedTypes acceptedTypes,
                                            SendFunction send)
{
    bool received = false;
    const Result result =
        doPacketTransactionWithTimeout(reply, acceptedTypes, timeouts.transactionMs, received, send);
    if (!result.ok)
        return result;
    if (!received)
        return TOLVANE_ERROR("Timeout");
    return Result::success;
}

Result TolvaneProtocol::checkReply(const Result& exchanged, const MessageBuffer& reply,
                                   AcceptedTypes expected, FunctionRef<Result()> nackFailure,
                                   NackEffect nackEffect)
{
    if (exchanged.ok && expected.contains(reply.data[0]))
        return Result::success;
    Result failure = exchanged;
    if (exchanged.ok && reply.data[0] == NACK)
    {
        failure = nackFailure();
        if (nackEffect == NackEffect::KeepsLink)
            return failure;
    }
    else if (exchanged.ok)
    {
        failure = TOLVANE_ERROR("Internal error");
    }
    setErrorState();
    return failure;
}

Result TolvaneProtocol::readData(uint32_t type, uint32_t index, uint8_t* buffer, size_t bufferSize,
                                 size_t& bytesRead)
{
    const TransferScope transfer(*this);
    MessageBuffer reply;
    Result result = doPacketTransaction(reply, {TRANSFER_START, NACK},
                                        [&](int)
                                        {
                                            uint8_t payload[readRequestPayloadSize] = {};
                                            payload[0] = static_cast<uint8_t>(type);
                                            writeUInt16LE(payload + 1, static_cast<uint16_t>(index));
                                            return sendMessage(READ_REQUEST, payload, sizeof(payload));
                                        });
    result = checkReply(
        result, reply, {TRANSFER_START}, [] { return TOLVANE_ERROR("Got NACK waiting for TRANSFER_START"); },
        NackEffect::FailsLink);
    if (!result.ok)
        return result;

    // The first chunk is asked for here, every further one by the reader as the one before arrives.
    ReadSteps steps{buffer, bufferSize};
    {
        std::lock_guard<std::mutex> guard(lock);
        readSteps = &steps;
    }
    result = sendMessage(ACK, nullptr, 0);
    {
        std::unique_lock<std::mutex> guard(lock);
        const auto timeout = std::chrono::milliseconds(timeouts.transactionMs);
        while (result.ok && !steps.ended)
        {
            if (state != Connected)
                result = TOLVANE_ERROR("Disconnect/error while waiting");
            else if (std::chrono::steady_clock::now() >= steps.lastStep + timeout)
                result = TOLVANE_ERROR("Timeout");
            else
                stateSignal.wait_until(guard, steps.lastStep + timeout);
        }
        if (result.ok)
            result = steps.result;
        readSteps = nullptr;
    }
    if (!result.ok)
    {
        setErrorState();
        return result;
    }
    bytesRead = steps.total;
    return Result::success;
}

Result TolvaneProtocol::sendData(uint32_t type, uint32_t index, const uint8_t* data, size_t size)
{
    // The end message states the size in 16 bits of 32-bit words.
    if (size / 4 > 0xFFFF)
        return TOLVANE_ERROR("Block too large");

    const TransferScope transfer(*this);
    MessageBuffer reply;
    Result result =
        doPacketTransaction(reply, {ACK, NACK}, [&](int) { return sendMessage(TRANSFER_START, nullptr, 0); });
    result = checkReply(
        result, reply, {ACK}, [] { return TOLVANE_ERROR("Got NACK waiting for TRANSFER_START"); },
        NackEffect::KeepsLink);
    if (!result.ok)
        return result;

    uint16_t checksum = 0;
    const uint8_t* position = data;
    size_t remainder = size;
    bool finished = false;
    while (!finished)
    {
        result = doPacketTransaction(reply, {ACK, NACK},
                                     [&](int)
                                     {
                                         if (remainder != 0)
                                         {
                                             const size_t chunk = std::min(remainder, maxPayloadSize);
                                             checksum = TolvaneData::bsdChecksum(position, chunk, checksum);
                                             const Result chunkSent =
                                                 sendMessage(TRANSFER_DATA, position, chunk);
                                             if (chunkSent.ok)
                                             {
                                                 position += chunk;
                                                 remainder -= chunk;
                                             }
                                             return chunkSent;
                                         }
                                         finished = true;
                                         uint8_t payload[transferEndPayloadSize];
                                         payload[0] = static_cast<uint8_t>(type);
                                         writeUInt16LE(payload + 1, static_cast<uint16_t>(index));
                                         writeUInt16LE(payload + 3, static_cast<uint16_t>(size / 4));
                                         writeUInt16LE(payload + 5, checksum);
                                         return sendMessage(TRANSFER_END, payload, sizeof(payload));
                                     });
        result = checkReply(
            result, reply, {ACK}, [] { return TOLVANE_ERROR("Got NACK during write transfer"); },
            NackEffect::FailsLink);
        if (!result.ok)
            return result;
    }
    return Result::success;
}

} // namespace Tolvane

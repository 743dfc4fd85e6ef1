#include "DeviceProtocol/TolvaneProtocol.h"

#include "DeviceData/ByteOrder.h"
#include "DeviceProtocol/TolvaneMessages.h"

#include <chrono>

namespace Tolvane
{

TolvaneProtocol::AcceptedTypes::AcceptedTypes(std::initializer_list<uint8_t> list)
{
    for (uint8_t type : list)
    {
        if (count < maxCount)
            types[count++] = type;
    }
}

bool TolvaneProtocol::AcceptedTypes::contains(uint8_t type) const
{
    for (size_t i = 0; i < count; ++i)
    {
        if (types[i] == type)
            return true;
    }
    return false;
}

TolvaneProtocol::TolvaneProtocol(IDevicePacketIO* packetIO, unsigned type, ProtocolTimeouts protocolTimeouts)
    : io(packetIO), deviceType(type), timeouts(protocolTimeouts)
{
    // Room for the one waiting transaction, so that registering it never allocates.
    listeners.reserve(1);
    io->setHandler(this);
}

TolvaneProtocol::~TolvaneProtocol()
{
    io->setHandler(nullptr);
}

Result TolvaneProtocol::setHandler(IHandler* newHandler)
{
    std::lock_guard<std::mutex> guard(lock);
    handler = newHandler;
    return Result::success;
}

void TolvaneProtocol::clearError()
{
    std::lock_guard<std::mutex> command(commandLock);
    std::lock_guard<std::mutex> guard(lock);
    if (state == Failed && !transportFailed)
        state = Connected;
}

int TolvaneProtocol::getLinkState() const
{
    std::lock_guard<std::mutex> guard(lock);
    return state;
}

int TolvaneProtocol::awaitLinkReport(unsigned timeoutMs) const
{
    std::unique_lock<std::mutex> guard(lock);
    stateSignal.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                         [this] { return state != Disconnected; });
    return state;
}

size_t TolvaneProtocol::getWaitingTransactionCount() const
{
    std::lock_guard<std::mutex> guard(lock);
    return listeners.size() + (readSteps != nullptr ? 1 : 0);
}

void TolvaneProtocol::setErrorState()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (state == Connected)
            state = Failed;
        stateSignal.notify_all();
    }
    io->reset();
}

void TolvaneProtocol::stateChanged(unsigned reported)
{
    const int newState = reported == Connected ? Connected : reported == Disconnected ? Disconnected : Failed;
    std::lock_guard<std::mutex> guard(lock);
    state = newState;
    transportFailed = newState == Failed;
    stateSignal.notify_all();
    if (handler != nullptr)
        handler->connectionStateChanged(newState);
}

void TolvaneProtocol::packetReceived(const uint8_t* data, size_t length)
{
    if (length < messageHeaderSize)
    {
        TOLVANE_ERROR("Short packet/msg!");
        setErrorState();
        return;
    }
    const size_t messageLength = data[1] + messageHeaderSize;
    if (length < messageLength)
    {
        TOLVANE_ERROR("Packet/msg length mismatch! (%d != %d)", static_cast<int>(length),
                      static_cast<int>(messageLength));
        setErrorState();
        return;
    }

    const uint8_t type = data[0];
    const size_t payloadLength = data[1];
    const bool forHandler =
        type == NOTIFY || (type == PARAMETER_CHANGED && payloadLength >= setParameterPayloadSize);
    bool consumed = false;
    bool acknowledge = false;
    bool strayInTransfer = false;
    IHandler* target = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        consumed = offerReadStepLocked(data, acknowledge);
        for (auto listener = listeners.begin(); !consumed && listener != listeners.end(); ++listener)
            consumed = listener->accepts(data, messageLength);
        strayInTransfer = !consumed && !forHandler && transferring;
        target = handler;
    }

    if (acknowledge)
        acknowledgeReadStep();
    else if (strayInTransfer)
    {
        TOLVANE_ERROR("Unexpected packet during transfer (type 0x%02X)", type);
        setErrorState();
    }
    else if (type == NOTIFY)
    {
        if (target != nullptr)
            target->notifyReceived(data + messageHeaderSize, payloadLength);
    }
    else if (forHandler)
    {
        if (target != nullptr)
        {
            const float value = readFloatLE(data + 6);
            target->parameterChanged(readUInt16LE(data + 2), value);
        }
    }
    else if (!consumed)
    {
        logMessage(Warning, "Unhandled packet!");
    }
}

Result TolvaneProtocol::sendMessage(uint8_t type, const uint8_t* payload, size_t payloadLength)
{
    if (payloadLength > maxPayloadSize)
        return TOLVANE_ERROR("Payload too big");
    uint8_t message[maxPacketSize];
    message[0] = type;
    message[1] = static_cast<uint8_t>(payloadLength);
    for (size_t i = 0; i < payloadLength; ++i)
        message[messageHeaderSize + i] = payload[i];
    return io->sendPacket(message, payloadLength + messageHeaderSize);
}

} // namespace Tolvane

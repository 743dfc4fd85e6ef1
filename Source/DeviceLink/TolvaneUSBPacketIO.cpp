/*
 * Moves packets between a HID device and one handler: a reader thread polls the device and passes
 * on packets and state changes, while sendPacket writes on the caller's thread. Callbacks run
 * under one lock and writes under another, so a handler can send from inside a callback. The
 * device must stay valid until the reader has stopped.
 */
#include "DeviceLink/TolvaneUSBPacketIO.h"

#include <cstring>

namespace Tolvane
{

TolvaneUSBPacketIO::TolvaneUSBPacketIO(IUSBHIDDevice* hidDevice, int timeoutMs, std::vector<uint8_t> wake)
    : device(hidDevice), readTimeoutMs(timeoutMs), wakeRequest(std::move(wake))
{
    start();
}

TolvaneUSBPacketIO::~TolvaneUSBPacketIO()
{
    stop();
}

void TolvaneUSBPacketIO::start()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (running)
            return;
    }
    // A reader that ended by itself (after a read error) is joined before a new one starts.
    if (readerThread.joinable())
        readerThread.join();
    // Held while the thread is created, so the reader's first report, Connected, waits until
    // readerThread is assigned.
    std::lock_guard<std::mutex> guard(lock);
    running = true;
    readerThread = std::thread(&TolvaneUSBPacketIO::readerLoop, this);
}

void TolvaneUSBPacketIO::stop()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        running = false;
    }
    // A thread cannot join itself, so a stop from inside a reader callback only clears the flag.
    if (!readerThread.joinable() || readerThread.get_id() == std::this_thread::get_id())
        return;
    // An answer to this request lets a waiting read return early; without one the join lasts until
    // the read ends by itself.
    if (!wakeRequest.empty() && !failed)
        sendPacket(wakeRequest.data(), wakeRequest.size());
    readerThread.join();
}

Result TolvaneUSBPacketIO::setHandler(IHandler* newHandler)
{
    // Callbacks hold this lock too, so once this returns no call into the previous handler is
    // still running.
    std::lock_guard<std::mutex> guard(lock);
    handler = newHandler;
    if (handler != nullptr)
        handler->stateChanged(state);
    return Result::success;
}

Result TolvaneUSBPacketIO::sendPacket(const uint8_t* data, size_t length)
{
    if (length > maxPacketLength)
        return TOLVANE_ERROR("Packet too large");
    uint8_t report[maxPacketLength + 1];
    report[0] = 0;
    if (length > 0)
        std::memcpy(report + 1, data, length);
    int written;
    {
        std::lock_guard<std::mutex> guard(writeLock);
        written = device->write(report, static_cast<unsigned>(length + 1));
    }
    if (written < 0)
        return TOLVANE_ERROR("hid_write failed with %d", written);
    // The count includes the report id: a 64-byte packet needs 65 bytes written.
    if (static_cast<size_t>(written) > length)
        return Result::success;
    return TOLVANE_ERROR("hid_write incomplete");
}

Result TolvaneUSBPacketIO::reset()
{
    return Result::success;
}

void TolvaneUSBPacketIO::reportState(unsigned newState)
{
    std::lock_guard<std::mutex> guard(lock);
    state = newState;
    if (handler != nullptr)
        handler->stateChanged(newState);
}

void TolvaneUSBPacketIO::readerLoop()
{
    reportState(Connected);
    uint8_t buffer[maxPacketLength];
    while (running)
    {
        const int received = device->read(buffer, sizeof(buffer), readTimeoutMs);
        if (received < 0)
        {
            TOLVANE_ERROR("HID read error: %d", received);
            // The flags and the state change under one lock, and the return below keeps Failed
            // from being followed by Disconnected.
            std::lock_guard<std::mutex> guard(lock);
            running = false;
            failed = true;
            state = Failed;
            if (handler != nullptr)
                handler->stateChanged(Failed);
            return;
        }
        // A timeout leads back to the running test, and a packet read after stop is dropped.
        if (received == 0 || !running)
            continue;
        const size_t length = static_cast<size_t>(received) < sizeof(buffer) ? received : sizeof(buffer);
        std::lock_guard<std::mutex> guard(lock);
        if (handler != nullptr)
            handler->packetReceived(buffer, length);
    }
    reportState(Disconnected);
}

} // namespace Tolvane

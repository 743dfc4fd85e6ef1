#pragma once

#include "DeviceLink/IDevicePacketIO.h"
#include "DeviceLink/IUSBHIDDevice.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace Tolvane
{

// Packets of up to 64 bytes as HID reports over one open device, with a reader thread of its own.
// Created and destroyed on the GUI thread; sendPacket from any thread. The handler's callbacks
// run with the transport's lock held (see IDevicePacketIO::Handler).
class TolvaneUSBPacketIO final : public IDevicePacketIO
{
public:
    static constexpr size_t maxPacketLength = 64;

    // device is borrowed and must outlive the transport (destroy the transport before closing the
    // device). Each read waits at most readTimeoutMs, which bounds how long stop() takes.
    // Starts reading at once.
    explicit TolvaneUSBPacketIO(IUSBHIDDevice* device, int readTimeoutMs = 1000);
    // Stops and joins the reader; a working reader reports Disconnected first.
    ~TolvaneUSBPacketIO() override;
    TolvaneUSBPacketIO(const TolvaneUSBPacketIO&) = delete;
    TolvaneUSBPacketIO& operator=(const TolvaneUSBPacketIO&) = delete;

    // Starts the reader thread unless it is running.
    void start();
    // Asks the reader to stop and joins it; may take up to one read timeout.
    void stop();
    // True once a read failed: the reader has ended for good. Any thread.
    bool hasFailed() const { return failed; }

    Result setHandler(Handler* handler) override;
    // Fails with "Packet too large", "hid_write failed with %d" or "hid_write incomplete".
    Result sendPacket(const uint8_t* data, size_t length) override;
    Result reset() override;

private:
    void readerLoop();
    void reportState(unsigned newState);

    IUSBHIDDevice* const device;
    const int readTimeoutMs;
    std::mutex lock;
    std::thread readerThread;
    std::atomic<bool> running{false};
    std::atomic<bool> failed{false};
    Handler* handler = nullptr;
    unsigned state = Disconnected;
};

} // namespace Tolvane

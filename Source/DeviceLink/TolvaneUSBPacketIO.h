#pragma once

#include "DeviceLink/IDevicePacketIO.h"
#include "DeviceLink/IUSBHIDDevice.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace Tolvane
{

// Packets of up to 64 bytes as HID reports over one open device, with a reader thread of its own.
// Created and destroyed on the GUI thread; sendPacket from any thread, the handler's callbacks
// included. The handler's callbacks run with the handler lock held (see IDevicePacketIO::IHandler);
// writes are serialised by a lock of their own, taken after it.
class TolvaneUSBPacketIO final : public IDevicePacketIO
{
public:
    static constexpr size_t maxPacketLength = 64;

    // device is borrowed and must outlive the transport (destroy the transport before closing the
    // device). Each read waits at most readTimeoutMs, which bounds how long stop() takes. A read
    // returns early only when the device sends something: wakeRequest, when not empty, is a packet
    // the device answers at once, which stop() sends so that it need not wait out the read.
    // Starts reading at once.
    explicit TolvaneUSBPacketIO(IUSBHIDDevice* device, int readTimeoutMs = 1000,
                                std::vector<uint8_t> wakeRequest = {});
    // Stops and joins the reader; a working reader reports Disconnected first.
    ~TolvaneUSBPacketIO() override;
    TolvaneUSBPacketIO(const TolvaneUSBPacketIO&) = delete;
    TolvaneUSBPacketIO& operator=(const TolvaneUSBPacketIO&) = delete;

    // Starts the reader thread unless it is running.
    void start();
    // Asks the reader to stop and joins it; may take up to one read timeout. What arrives from then
    // on is dropped.
    void stop();
    // True once a read failed: the reader has ended for good. Any thread.
    bool hasFailed() const { return failed; }

    Result setHandler(IHandler* handler) override;
    // Fails with "Packet too large", "hid_write failed with %d" or "hid_write incomplete".
    Result sendPacket(const uint8_t* data, size_t length) override;
    Result reset() override;

private:
    void readerLoop();
    void reportState(unsigned newState);

    IUSBHIDDevice* const device;
    const int readTimeoutMs;
    const std::vector<uint8_t> wakeRequest;
    // Guards handler and state; held while the handler is called.
    std::mutex lock;
    std::mutex writeLock;
    std::thread readerThread;
    std::atomic<bool> running{false};
    std::atomic<bool> failed{false};
    IHandler* handler = nullptr;
    unsigned state = Disconnected;
};

} // namespace Tolvane

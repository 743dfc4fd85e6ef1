/*
 * Presents a simulated device to the kernel as a uhid device and relays reports both ways. run()
 * puts the device on a simulated bus, then pairs each stay there with one kernel device and one
 * Attachment. Output events travel from the transport to the bus on run()'s thread, while the
 * Attachment's own thread carries the device's reports back. run() compares attachment ids on each
 * pass to notice a restart, and it needs the transport that open() opens.
 */
#include "SimulatedDevice/UhidLowrigDevice.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace Simulation
{

namespace
{
// How often run() looks for what has no event of its own: the hidraw node appearing, and the
// simulated device coming back after a restart.
constexpr int lookAgainMs = 10;
constexpr size_t largestReport = 4096;
} // namespace

// One stay of the simulated device on its bus, mirrored by one kernel device: a handle open on
// the bus and the thread that forwards what the device sends.
class UhidLowrigDevice::Attachment
{
public:
    Attachment(SimulatedHIDBus& busToUse, UhidTransport& kernel, DeviceID id, const std::string& path)
        : bus(busToUse), transport(kernel), deviceId(id), handle(bus.openPath(path.c_str()))
    {
        // Made before the thread starts, because forward() ends by writing to it. On failure both
        // ends are -1, so isOpen() is false and the destructor closes neither.
        if (::pipe2(departed, O_CLOEXEC) != 0)
            departed[0] = departed[1] = -1;
        if (handle != nullptr)
            forwarder = std::thread([this] { forward(); });
    }

    ~Attachment()
    {
        // Comes before the join: the forwarder reads without a timeout, so joining first could
        // wait forever while the device is attached.
        if (handle != nullptr)
            bus.close(handle);
        if (forwarder.joinable())
            forwarder.join();
        for (int end : departed)
        {
            if (end >= 0)
                ::close(end);
        }
    }

    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    bool isOpen() const { return handle != nullptr && departed[0] >= 0; }
    DeviceID id() const { return deviceId; }
    // Readable once the device has left the bus.
    int departureFD() const { return departed[0]; }

    void output(const std::vector<uint8_t>& report)
    {
        if (!report.empty())
            bus.write(handle, report.data(), report.size());
    }

private:
    void forward()
    {
        unsigned char report[largestReport];
        for (;;)
        {
            const int length = bus.readTimeout(handle, report, sizeof(report), -1);
            if (length < 0)
                break;
            if (length > 0)
                transport.sendInput(report, static_cast<size_t>(length));
        }
        // Nothing reads this byte, so departureFD() stays readable until the pipe is closed.
        const char note = 1;
        if (::write(departed[1], &note, 1) < 0)
            return;
    }

    // Must stay declared before handle, whose initialiser opens the path through it.
    SimulatedHIDBus& bus;
    UhidTransport& transport;
    const DeviceID deviceId;
    hid_device* const handle;
    int departed[2] = {-1, -1};
    std::thread forwarder;
};

UhidLowrigDevice::UhidLowrigDevice(SimulatedLowrigConfig config, std::string uniqueId,
                                   std::function<void(const std::string& node)> onNode)
    : vendorID(config.vendorID), productId(config.productId), device(std::move(config)),
      uniq(std::move(uniqueId)), nodeReady(std::move(onNode))
{
}

UhidLowrigDevice::~UhidLowrigDevice() = default;

UhidTransport::OpenResult UhidLowrigDevice::open(const std::string& uhidPath)
{
    return transport.open(uhidPath);
}

// Returns true only when stopFD becomes readable, and false on a failure. Call it once, as
// device.attach() allows one call.
bool UhidLowrigDevice::run(int stopFD)
{
    device.attach(bus);
    std::unique_ptr<Attachment> attachment;
    bool nodeFound = false;
    for (;;)
    {
        const DeviceID current = device.currentDeviceID();
        // Comparing ids also catches a restart that finishes between two passes: going from id 3
        // straight to 4 never shows -1 here.
        if (attachment != nullptr && attachment->id() != current)
        {
            transport.destroy();
            attachment.reset();
        }
        if (attachment == nullptr && current >= 0)
        {
            attachment = std::make_unique<Attachment>(bus, transport, current, device.currentPath());
            if (!attachment->isOpen() || !transport.create({vendorID, productId, "Lowrig (virtual)", uniq}))
                return false;
            // Each kernel device gets its own node, so nodeReady is called again after a restart.
            nodeFound = false;
        }
        if (attachment != nullptr && !nodeFound)
        {
            const std::string node = hidrawNodeOf(uniq);
            nodeFound = !node.empty();
            if (nodeFound)
                nodeReady(node);
        }
        // With the node found, poll can wait without limit, since a departure wakes it through the
        // pipe.
        const bool looksAgain = attachment == nullptr || !nodeFound;
        // poll ignores a negative descriptor, so the third entry is idle while there is no
        // attachment.
        pollfd waits[3] = {{transport.eventFD(), POLLIN, 0},
                           {stopFD, POLLIN, 0},
                           {attachment != nullptr ? attachment->departureFD() : -1, POLLIN, 0}};
        if (::poll(waits, 3, looksAgain ? lookAgainMs : -1) < 0 && errno != EINTR)
            return false;
        if ((waits[1].revents & POLLIN) != 0)
            break;
        if ((waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return false;
        // The forwarder ends when the device leaves the bus, and then the device knows it is off.
        if ((waits[2].revents & POLLIN) != 0 && device.currentDeviceID() == attachment->id())
            return false;
        // A timeout or a departure ends the pass here, and the next one looks at the id again.
        if ((waits[0].revents & POLLIN) == 0)
            continue;
        const UhidTransport::Event event = transport.readEvent();
        if (event.kind == UhidTransport::Event::Kind::Failed)
            return false;
        if (event.kind == UhidTransport::Event::Kind::Output && attachment != nullptr)
            attachment->output(event.data);
    }
    transport.destroy();
    attachment.reset();
    return true;
}

} // namespace Simulation

/*
 * Speaks the kernel's uhid protocol: each request or report is one uhid_event struct written to or
 * read from a single descriptor. open comes first, since writes and reads go through that
 * descriptor; create then announces the device with the fixed report descriptor, and destroy takes
 * it back. The flag created ties the last two together, so a removal is sent only for a device
 * that was made. readEvent turns kernel events into the class's own and answers report requests
 * itself. hidrawNodeOf stands apart from the descriptor and finds the device's node through sysfs
 * by its uniq text.
 */
#include "SimulatedDevice/UhidTransport.h"

#include <linux/uhid.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace Simulation
{

namespace
{
// Vendor page 0xFF00: one collection of 64 input and 64 output bytes, no report ids.
constexpr uint8_t reportDescriptor[] = {
    0x06, 0x00, 0xFF, // usage page (vendor 0xFF00)
    0x09, 0x01,       // usage 1
    0xA1, 0x01,       // collection (application)
    0x15, 0x00,       //   logical minimum 0
    0x26, 0xFF, 0x00, //   logical maximum 255
    0x75, 0x08,       //   report size 8
    0x95, 0x40,       //   report count 64
    0x09, 0x01,       //   usage 1
    0x81, 0x02,       //   input (data, variable, absolute)
    0x95, 0x40,       //   report count 64
    0x09, 0x01,       //   usage 1
    0x91, 0x02,       //   output (data, variable, absolute)
    0xC0,             // end collection
};
constexpr uint16_t usbBus = 3;

// Cuts text to fit and always ends it with a zero: a field of 64 bytes holds at most 63
// characters. capacity must be at least 1, or capacity - 1 wraps round.
void copyText(uint8_t* target, size_t capacity, const std::string& text)
{
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), length);
    target[length] = 0;
}

// A file that cannot be opened reads as an empty string, which the search in hidrawNodeOf treats
// as no match.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

UhidTransport::~UhidTransport()
{
    // Must come before the close, because the removal is itself an event written to the
    // descriptor.
    destroy();
    if (descriptor >= 0)
        ::close(descriptor);
}

UhidTransport::OpenResult UhidTransport::open(const std::string& path)
{
    descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor >= 0)
        return OpenResult::Opened;
    if (errno == ENOENT || errno == ENODEV || errno == ENXIO)
        return OpenResult::Missing;
    if (errno == EACCES || errno == EPERM)
        return OpenResult::Denied;
    return OpenResult::Failed;
}

bool UhidTransport::create(const Identity& identity)
{
    // Zeroed first, so that the request fields not set below reach the kernel as 0.
    uhid_event event{};
    event.type = UHID_CREATE2;
    uhid_create2_req& request = event.u.create2;
    copyText(request.name, sizeof(request.name), identity.name);
    copyText(request.phys, sizeof(request.phys), "lowrig-tool");
    copyText(request.uniq, sizeof(request.uniq), identity.uniq);
    request.rd_size = sizeof(reportDescriptor);
    std::memcpy(request.rd_data, reportDescriptor, sizeof(reportDescriptor));
    request.bus = usbBus;
    request.vendor = identity.vendorID;
    request.product = identity.productId;
    // Remembered so that destroy and exists follow what the kernel accepted, not what was asked
    // for.
    created = writeEvent(&event, sizeof(event));
    return created;
}

void UhidTransport::destroy()
{
    if (!created)
        return;
    uhid_event event{};
    event.type = UHID_DESTROY;
    writeEvent(&event, sizeof(event));
    created = false;
}

bool UhidTransport::sendInput(const uint8_t* data, size_t length)
{
    uhid_event event{};
    event.type = UHID_INPUT2;
    // The limit is applied before the cast: a length of 70000 becomes 4096 (UHID_DATA_MAX), where
    // a bare cast would give 4464, more than the buffer holds.
    event.u.input2.size = static_cast<uint16_t>(std::min<size_t>(length, UHID_DATA_MAX));
    std::memcpy(event.u.input2.data, data, event.u.input2.size);
    return writeEvent(&event, sizeof(event));
}

UhidTransport::Event UhidTransport::readEvent()
{
    Event result;
    uhid_event event{};
    // One read takes one event. The descriptor is opened without O_NONBLOCK, so a call made before
    // it is readable waits here.
    const ssize_t length = ::read(descriptor, &event, sizeof(event));
    if (length < 0)
    {
        // An interrupted or empty read is no fault of the file, so the caller may simply poll
        // again.
        result.kind = errno == EINTR || errno == EAGAIN ? Event::Kind::None : Event::Kind::Failed;
        return result;
    }
    switch (event.type)
    {
    case UHID_START:
        result.kind = Event::Kind::Started;
        break;
    case UHID_STOP:
        result.kind = Event::Kind::Stopped;
        break;
    case UHID_OPEN:
        result.kind = Event::Kind::Opened;
        break;
    case UHID_CLOSE:
        result.kind = Event::Kind::Closed;
        break;
    case UHID_OUTPUT:
    {
        result.kind = Event::Kind::Output;
        // Bounds the copy by the event's buffer, whatever size the event gives.
        const size_t size = std::min<size_t>(event.u.output.size, UHID_DATA_MAX);
        result.data.assign(event.u.output.data, event.u.output.data + size);
        break;
    }
    case UHID_GET_REPORT:
        // The requester waits in the kernel for a reply carrying this id, so refusing at once
        // spares it the timeout.
        refuseReportRequest(UHID_GET_REPORT_REPLY, event.u.get_report.id);
        result.kind = Event::Kind::Other;
        break;
    case UHID_SET_REPORT:
        refuseReportRequest(UHID_SET_REPORT_REPLY, event.u.set_report.id);
        result.kind = Event::Kind::Other;
        break;
    default:
        result.kind = Event::Kind::Other;
        break;
    }
    return result;
}

void UhidTransport::refuseReportRequest(uint32_t replyType, uint32_t requestID)
{
    // The two replies start alike: the request's id, then the error.
    uhid_event reply{};
    reply.type = replyType;
    reply.u.get_report_reply.id = requestID;
    reply.u.get_report_reply.err = EIO;
    writeEvent(&reply, sizeof(reply));
}

// Succeeds only when the whole event was taken; a short write counts as failure. An interrupted
// write is repeated from the start, as nothing of it was taken.
bool UhidTransport::writeEvent(const void* event, size_t length)
{
    if (descriptor < 0)
        return false;
    ssize_t written = 0;
    do
        written = ::write(descriptor, event, length);
    while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(length);
}

std::string hidrawNodeOf(const std::string& uniq)
{
    const std::string classFolder = "/sys/class/hidraw";
    DIR* folder = ::opendir(classFolder.c_str());
    if (folder == nullptr)
        return {};
    std::string node;
    while (const dirent* entry = ::readdir(folder))
    {
        const std::string name = entry->d_name;
        // True for names that do not begin with "hidraw", which also skips "." and "..".
        if (name.rfind("hidraw", 0) != 0)
            continue;
        // The added newline lets the search match a whole line even if it is the first: uniq
        // "rig-1" then does not match "HID_UNIQ=rig-10".
        const std::string uevent = "\n" + readFile(classFolder + "/" + name + "/device/uevent");
        if (uevent.find("\nHID_UNIQ=" + uniq + "\n") == std::string::npos)
            continue;
        // The sysfs entry can exist before the node in /dev does; the result is then empty and the
        // caller can ask again later.
        if (::access(("/dev/" + name).c_str(), F_OK) == 0)
            node = "/dev/" + name;
        break;
    }
    ::closedir(folder);
    return node;
}

} // namespace Simulation

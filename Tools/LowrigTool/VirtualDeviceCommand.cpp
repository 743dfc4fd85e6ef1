// lowrig-tool virtual-device: the simulated Lowrig device as a HID device of the kernel's.

#include "ToolCommand.h"

#include "DeviceBackend/SimulatedDeviceMode.h"
#include "SimulatedDevice/UhidLowrigDevice.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr const char* uhidPath = "/dev/uhid";

// Written by the signal handler, which may only touch this.
std::atomic<int> stopWriteFD{-1};

// Turns SIGINT or SIGTERM into one byte on the stop pipe, whose read end runVirtualDevice() passes
// to device.run(). errno is saved and put back because write() may change it while the interrupted
// code is about to read it.
void onStop(int)
{
    const int saved = errno;
    const int fd = stopWriteFD.load();
    if (fd >= 0)
    {
        const char byte = 1;
        // The pipe is non-blocking, so if repeated signals fill it the write fails at once instead
        // of hanging the handler; the bytes already waiting there are enough, hence the ignored
        // result.
        [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
    }
    errno = saved;
}

// Compares whole strings rather than parsing a number: only the case of the last digit may vary,
// so "0X003F" and "63" are refused. On false, product is left as it was.
bool parseProduct(const std::string& text, uint16_t& product)
{
    if (text == "0x003F" || text == "0x003f")
        product = 0x003F;
    else if (text == "0x003C" || text == "0x003c")
        product = 0x003C;
    else
        return false;
    return true;
}

int runVirtualDevice(const Arguments& arguments, std::FILE* out)
{
    Simulation::SimulatedLowrigConfig config =
        Lowrig::simulatedDeviceConfig(arguments.positionalCount() > 0 ? arguments.positional(0).c_str() : "");
    // The default goes through the same parser, so config.productId is set here whether or not
    // --product was given.
    if (!parseProduct(arguments.value("product", "0x003F"), config.productId))
        return failUsage("--product must be 0x003F or 0x003C");

    int stopPipe[2];
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail("cannot make a pipe");
    // The process id keeps the names of two virtual devices running at once apart: process 4321
    // gets "lowrig-virtual-4321".
    const std::string uniq = "lowrig-virtual-" + std::to_string(::getpid());
    Simulation::UhidLowrigDevice device(config, uniq,
                                        [out](const std::string& node)
                                        {
                                            std::fprintf(out, "virtual device at %s\n", node.c_str());
                                            // The command keeps running after this line is
                                            // printed, and a stream to a pipe or file is buffered,
                                            // so without the flush a waiting script would not see
                                            // the node.
                                            std::fflush(out);
                                        });
    switch (device.open(uhidPath))
    {
    case Simulation::UhidTransport::OpenResult::Opened:
        break;
    case Simulation::UhidTransport::OpenResult::Missing:
        return failUsage(std::string(uhidPath) +
                         " does not exist: this kernel has no uhid (load it with: sudo modprobe uhid)");
    case Simulation::UhidTransport::OpenResult::Denied:
        return failUsage(std::string("no permission to open ") + uhidPath + ": run this command as root");
    case Simulation::UhidTransport::OpenResult::Failed:
        return failUsage(std::string("cannot open ") + uhidPath + ": " + std::strerror(errno));
    }

    // Set before the handlers are installed, so the first signal they catch already finds the
    // pipe.
    stopWriteFD = stopPipe[1];
    struct sigaction action = {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    struct sigaction previousInt;
    struct sigaction previousTerm;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
    const bool ran = device.run(stopPipe[0]);
    // Undone in this order: the old handlers come back first, then the descriptor is cleared, then
    // the pipe is closed. Closing earlier would let a late signal write to a closed or reused
    // descriptor.
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    stopWriteFD = -1;
    ::close(stopPipe[0]);
    ::close(stopPipe[1]);
    return ran ? 0 : fail("the kernel's uhid device failed");
}
} // namespace

std::vector<ToolCommand> virtualDeviceCommands()
{
    // The name is empty, so the group word alone selects the command. It takes no required
    // positional and one optional one, which runVirtualDevice() reads as positional(0).
    return {
        {"virtual-device",
         "",
         "[--product 0x003F|0x003C] [OPTIONS]",
         "be a Lowrig device the kernel believes in (Linux, /dev/uhid)",
         "Creates a USB HID device through /dev/uhid (vendor 0x04D8, product 0x003F unless --product\n"
         "says 0x003C) that answers as the simulated Lowrig device does, and prints \"virtual device at\n"
         "/dev/hidrawN\" once the kernel has made its node. The editor and lowrig-tool then find it as\n"
         "they would find hardware. A firmware download restarts it as hardware does: it leaves and\n"
         "comes back under a new node. Ctrl-C or SIGTERM unplugs it and ends the command.\n"
         "OPTIONS are those of LOWRIG_SIMULATED_DEVICE, comma-separated: state=FILE, dsp=X.Y.Z,\n"
         "latency=MS, fail-read=N, fail-write=N, answers=none|some. Needs the permission to open\n"
         "/dev/uhid (root) and a kernel with uhid; exits with 2 without them.",
         {"product"},
         {},
         0,
         runVirtualDevice,
         1},
    };
}

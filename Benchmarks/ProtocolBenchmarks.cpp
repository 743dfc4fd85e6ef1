// The host's cost per acknowledged exchange of the device protocol, against the floor of any reply
// handed from a reader thread to a waiting one: a bare two-thread round trip through a mutex and a
// condition variable. Exchanges run over the real transport and protocol, either on the simulated
// HID bus with the simulated Lowrig device, or on a minimal in-memory device that allocates
// nothing, which isolates the host's own allocations.

#include "DeviceLink/TolvaneUSBPacketIO.h"
#include "DeviceLink/USBDeviceManager.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "DeviceProtocol/TolvaneProtocol.h"
#include "SimulatedDevice/SimulatedHIDBus.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Atomic because the transport's reader and the simulated device may allocate on other threads. It
// is initialised at compile time, so it is ready for allocations made while other globals are
// constructed.
std::atomic<uint64_t> allocationCount{0};
} // namespace

// Replaces the operator for the whole program, and the default array form calls it too, so
// libraries linked in that use it are counted as well.
void* operator new(std::size_t size)
{
    // Relaxed order is enough: the counter protects no other data.
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// GCC pairs these with the new-expressions it inlines and warns, though they match the
// replacement operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept
{
    // The memory came from malloc, so both forms of delete must hand it to free.
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace
{
using namespace Tolvane;

// The size of the block that the read and send benchmarks move, and of the one MinimalDevice hands
// out. exchangesPerCabinetTransfer depends on it.
constexpr size_t cabinetBytes = 4096;

// Reports the mean heap allocations per exchange over the timed loop.
class AllocationMeter
{
public:
    explicit AllocationMeter(benchmark::State& benchmarkState) : state(benchmarkState) {}
    // Call it right before the loop, so that buffers and the connection made earlier are not
    // counted.
    void start() { first = allocationCount.load(); }
    void stop(double exchangesPerIteration)
    {
        // Counts the allocations of every thread since start(), those of a simulated device
        // included. For example, 138 allocations over 2 iterations of 69 exchanges give 1 per
        // exchange.
        const double allocations = static_cast<double>(allocationCount.load() - first);
        const double exchanges = exchangesPerIteration * static_cast<double>(state.iterations());
        state.counters["allocs_per_exchange"] = allocations / exchanges;
        // The rate divides the exchanges by the elapsed time and the inversion turns that into
        // seconds per exchange: 69 exchanges in 0.138 s are 500 a second, shown as 2 ms.
        state.counters["time_per_exchange"] =
            benchmark::Counter(exchanges, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

private:
    benchmark::State& state;
    uint64_t first = 0;
};

// A device in memory that answers like the Lowrig without allocating: every write is answered at
// once into a one-report mailbox that the transport's reader takes.
class MinimalDevice : public IUSBHIDDevice
{
public:
    // Returns the bytes copied, or 0 when no reply came within timeoutMs.
    int read(uint8_t* buffer, unsigned length, int timeoutMs) override
    {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate is checked before waiting, so a reply stored before the reader got here is
        // not missed, and a spurious wake-up is not taken for one.
        if (!signal.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return pending; }))
            return 0;
        // Empties the mailbox, so each reply is delivered once.
        pending = false;
        const unsigned copied = length < sizeof(reply) ? length : static_cast<unsigned>(sizeof(reply));
        std::memcpy(buffer, reply, copied);
        return static_cast<int>(copied);
    }

    // The message starts at the second byte, so length must be at least 2. A second write before
    // the reply is read would replace that reply; this device relies on the host waiting for each
    // answer.
    int write(const uint8_t* data, unsigned length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        answer(data + 1, length - 1);
        pending = true;
        signal.notify_one();
        return static_cast<int>(length);
    }

    void close() override {}
    uint16_t getVendorID() override { return 0x04D8; }
    uint16_t getProductID() override { return 0x003F; }

private:
    // Called with the lock held. A read request restarts the block, each ACK then brings the next
    // chunk, and the ACK after the last chunk brings the end: 1 + 67 + 1 = 69 exchanges. Whatever
    // else arrives gets a plain ACK, which is all a send needs.
    void answer(const uint8_t* message, size_t)
    {
        // Clears the previous chunk, so no old bytes follow a shorter reply.
        std::memset(reply, 0, sizeof(reply));
        reply[0] = ACK;
        if (message[0] == READ_REQUEST)
        {
            position = 0;
            reply[0] = TRANSFER_START;
        }
        else if (message[0] == ACK && position < cabinetBytes)
        {
            // The last chunk carries only what is left, so position ends at exactly cabinetBytes
            // and the next ACK falls through to the end reply.
            const size_t chunk =
                cabinetBytes - position < maxPayloadSize ? cabinetBytes - position : maxPayloadSize;
            reply[0] = TRANSFER_DATA;
            reply[1] = static_cast<uint8_t>(chunk);
            std::memset(reply + 2, 0x11, chunk);
            position += chunk;
        }
        else if (message[0] == ACK)
        {
            reply[0] = TRANSFER_END;
        }
    }

    // Guards pending, reply and position, which the writing thread and the reader share.
    std::mutex lock;
    std::condition_variable signal;
    bool pending = false;
    uint8_t reply[maxPacketSize] = {};
    size_t position = 0;
};

// Transport and protocol over one device; waits until the reader runs.
struct Host
{
    explicit Host(IUSBHIDDevice* device) : io(device, 50), protocol(&io, 2, ProtocolTimeouts{5000, 5000})
    {
        // Waits here so that starting the link is not part of the timed loop.
        while (protocol.getLinkState() != Connected)
            std::this_thread::yield();
    }
    // Declared before protocol, which keeps a pointer to it: members are destroyed in reverse
    // order, so the protocol goes first.
    TolvaneUSBPacketIO io;
    TolvaneProtocol protocol;
};

struct SimulatedRig
{
    explicit SimulatedRig(int replyLatencyMs = 0) : device(configWithLatency(replyLatencyMs))
    {
        // The path belongs to the attached device and is opened on the same bus, so attaching
        // comes first.
        device.attach(bus);
        const std::string path = device.currentPath();
        hidDevice = std::make_unique<USBDeviceManager::HIDDevice>(bus, bus.openPath(path.c_str()), path,
                                                                  0x04D8, 0x003F);
        host = std::make_unique<Host>(hidDevice.get());
    }
    // Static, because the constructor calls it while the members are still being initialised.
    static Simulation::SimulatedLowrigConfig configWithLatency(int replyLatencyMs)
    {
        Simulation::SimulatedLowrigConfig config;
        config.replyLatencyMs = replyLatencyMs;
        return config;
    }
    ~SimulatedRig()
    {
        // From the user down to the used: the host's transport points to hidDevice, which in turn
        // refers to bus.
        host.reset();
        hidDevice.reset();
    }
    Simulation::SimulatedHIDBus bus;
    Simulation::SimulatedLowrigDevice device;
    std::unique_ptr<USBDeviceManager::HIDDevice> hidDevice;
    std::unique_ptr<Host> host;
};

// READ_REQUEST, 67 acknowledged chunks and the last ACK.
constexpr double exchangesPerCabinetTransfer = 69;
// Globals (19), then per slot the samples (69) and the name (19).
constexpr double exchangesPerBackup = 19 + 3 * (69 + 19);

void BM_MutexCondvarRoundTrip(benchmark::State& state)
{
    std::mutex lock;
    std::condition_variable signal;
    uint64_t requests = 0;
    uint64_t replies = 0;
    bool stop = false;
    std::thread responder(
        [&]
        {
            std::unique_lock<std::mutex> guard(lock);
            for (;;)
            {
                // The lock is held except during this wait. Differing counts mean a request is
                // open, so one made before the responder first waits is still seen.
                signal.wait(guard, [&] { return stop || requests != replies; });
                if (stop)
                    return;
                replies = requests;
                signal.notify_all();
            }
        });
    for (auto _ : state)
    {
        std::unique_lock<std::mutex> guard(lock);
        ++requests;
        signal.notify_all();
        // Waiting releases the lock, which lets the responder in. One iteration is therefore two
        // hand-overs, there and back.
        signal.wait(guard, [&] { return replies == requests; });
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        // Set under the lock, so it cannot slip in between the responder's check and its wait,
        // where the notification would be lost.
        stop = true;
    }
    signal.notify_all();
    // The responder uses this function's locals by reference, so it must end before they do.
    responder.join();
}
// Real time, because the measuring thread sleeps while the other works and its own CPU time would
// leave that out.
BENCHMARK(BM_MutexCondvarRoundTrip)->UseRealTime();

// Reads or writes one 4096-byte cabinet block per iteration.
void readCabinetBlocks(benchmark::State& state, TolvaneProtocol& protocol)
{
    std::vector<uint8_t> buffer(cabinetBytes);
    AllocationMeter meter(state);
    meter.start();
    for (auto _ : state)
    {
        size_t bytesRead = 0;
        if (!protocol.readData(10, 0, buffer.data(), buffer.size(), bytesRead).ok)
            state.SkipWithError("readData failed");
    }
    meter.stop(exchangesPerCabinetTransfer);
}

// A send takes as many exchanges as a read, so both divide by the same count.
void sendCabinetBlocks(benchmark::State& state, TolvaneProtocol& protocol)
{
    const std::vector<uint8_t> block(cabinetBytes, 0);
    AllocationMeter meter(state);
    meter.start();
    for (auto _ : state)
    {
        if (!protocol.sendData(10, 1, block.data(), block.size()).ok)
            state.SkipWithError("sendData failed");
    }
    meter.stop(exchangesPerCabinetTransfer);
}

void BM_ReadData4096_SimulatedDevice(benchmark::State& state)
{
    SimulatedRig rig;
    readCabinetBlocks(state, rig.host->protocol);
}
BENCHMARK(BM_ReadData4096_SimulatedDevice)->UseRealTime();

// For scale: 1 ms each way, as full-speed USB.
void BM_ReadData4096_SimulatedUSBLatency(benchmark::State& state)
{
    SimulatedRig rig(1);
    readCabinetBlocks(state, rig.host->protocol);
}
// At 2 ms a round trip, 69 exchanges take at least 138 ms, so five iterations already need about
// 0.7 s.
BENCHMARK(BM_ReadData4096_SimulatedUSBLatency)->UseRealTime()->Iterations(5);

void BM_SendData4096_SimulatedDevice(benchmark::State& state)
{
    SimulatedRig rig;
    sendCabinetBlocks(state, rig.host->protocol);
}
BENCHMARK(BM_SendData4096_SimulatedDevice)->UseRealTime();

void BM_BackupSequence_SimulatedDevice(benchmark::State& state)
{
    SimulatedRig rig;
    TolvaneData::GlobalsMap globals;
    std::vector<float> samples(TolvaneData::cabinetHalfSampleCount);
    std::string name;
    // The map, the samples and the name live outside the loop and are reused; reserving here keeps
    // the name's growth out of the count.
    name.reserve(TolvaneData::longCabinetNameMaxLength);
    AllocationMeter meter(state);
    meter.start();
    for (auto _ : state)
    {
        bool ok = rig.host->protocol.getGlobals(globals).ok;
        for (uint32_t slot = 0; slot < TolvaneData::cabinetSlotCount; ++slot)
        {
            // After a failure the remaining calls of this pass are skipped.
            ok = ok && rig.host->protocol.getCabinetData(slot, samples.data()).ok;
            ok = ok && rig.host->protocol.getCabinetName(slot, name).ok;
        }
        if (!ok)
            state.SkipWithError("backup failed");
    }
    // 19 + 3 * 88 = 283 exchanges. The 3 stands for cabinetSlotCount, so the constant must change
    // along with the slots.
    meter.stop(exchangesPerBackup);
}
BENCHMARK(BM_BackupSequence_SimulatedDevice)->UseRealTime();

void BM_ReadData4096_MinimalDevice(benchmark::State& state)
{
    MinimalDevice device;
    // Declared after the device, so the host and its reader are gone before the device is
    // destroyed.
    Host host(&device);
    readCabinetBlocks(state, host.protocol);
}
BENCHMARK(BM_ReadData4096_MinimalDevice)->UseRealTime();

void BM_SendData4096_MinimalDevice(benchmark::State& state)
{
    MinimalDevice device;
    Host host(&device);
    sendCabinetBlocks(state, host.protocol);
}
BENCHMARK(BM_SendData4096_MinimalDevice)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

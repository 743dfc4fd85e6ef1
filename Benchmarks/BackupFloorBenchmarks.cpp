// A whole `lowrig-tool device backup` against the simulated device at its USB-like latency (1 ms
// each way), against the wire floor: every acknowledged exchange of the run (the session's refresh
// and the backup) takes at least the 2 ms of its round trip, and nothing else need take any time.
// Each iteration starts the program, waits for it and reads its wall time and the user and system
// time it used. Read the medians: real time, cpu_ms, and over_floor (wall time / floor - 1).
//   BackupFloorBenchmarks [--benchmark_filter=...]

#include "ChildRun.h"
#include "SimulatedDevice/DeviceBlocks.h"
#include "SimulatedDevice/DeviceWire.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace Simulation;

constexpr double roundTripSeconds = 2 * 0.001;

// A read transfer: the request, one exchange per chunk, the one that brings its end.
constexpr int readExchanges(size_t bytes)
{
    return 2 + static_cast<int>((bytes + Wire::maxPayload - 1) / Wire::maxPayload);
}

// The device's own layouts give the exchanges: the session's refresh (the versions, a ping, the
// globals and the three names), then the backup (the globals and each slot's name and samples).
constexpr int refreshExchanges = 2 + readExchanges(Blocks::globalsSize) +
                                 static_cast<int>(cabinetSlotCount) * readExchanges(Blocks::longNameSize);
constexpr int backupExchanges = readExchanges(Blocks::globalsSize) +
                                static_cast<int>(cabinetSlotCount) * (readExchanges(Blocks::longNameSize) +
                                                                      readExchanges(Blocks::samplesSize));
constexpr double floorSeconds = (refreshExchanges + backupExchanges) * roundTripSeconds;

const std::string bundle = "/tmp/lowrig-backup-floor-" + std::to_string(getpid()) + ".bbu";

void backupAgainstTheWireFloor(benchmark::State& state)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::string(*entry).rfind("LOWRIG_SIMULATED_DEVICE=", 0) != 0)
            environment.emplace_back(*entry);
    environment.emplace_back("LOWRIG_SIMULATED_DEVICE=1");
    std::vector<char*> entries;
    for (std::string& entry : environment)
        entries.push_back(entry.data());
    entries.push_back(nullptr);

    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state)
    {
        std::remove(bundle.c_str());
        const ChildRun run = runChild({LOWRIG_TOOL, "device", "backup", bundle}, entries.data());
        if (!run.ok)
        {
            state.SkipWithError("lowrig-tool device backup failed");
            break;
        }
        state.SetIterationTime(run.wallSeconds);
        cpuSeconds += run.cpuSeconds;
        wallSeconds += run.wallSeconds;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["exchanges"] = refreshExchanges + backupExchanges;
    state.counters["floor_ms"] = floorSeconds * 1000.0;
    state.counters["cpu_ms"] = cpuSeconds / runs * 1000.0;
    state.counters["over_floor"] = wallSeconds / runs / floorSeconds - 1.0;
    std::remove(bundle.c_str());
}
} // namespace

// One process per iteration; 15 runs give a steady median on a busy machine.
BENCHMARK(backupAgainstTheWireFloor)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// A library of 1,000 rigs: opening it, listing and searching it from its index, against what the
// index saves, reading every bundle.

#include "Bundles/BackupArchive.h"
#include "Rigs/RigLibrary.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace
{
constexpr int rigCount = 1000;

// The number marks each rig: it is added to the bits of nine globals and goes into the cabinet
// names, so no two rigs hold the same data. Samples follow a cheap pattern from 0 to 96/97: rig 5,
// slot 1, sample 10 gives (310 + 1 + 5) % 97 = 25, stored as 25/97.
Lowrig::Rig benchmarkRig(int number)
{
    Lowrig::Rig rig;
    for (int32_t key = 512; key <= 520; ++key)
        rig.globals[key] = 0x3f000000u + static_cast<uint32_t>(number);
    for (size_t slot = 0; slot < rig.cabinets.size(); ++slot)
    {
        for (size_t i = 0; i < rig.cabinets[slot].samples.size(); ++i)
            rig.cabinets[slot].samples[i] =
                static_cast<float>((i * 31 + slot + static_cast<size_t>(number)) % 97) / 97.0f;
        rig.cabinets[slot].name = "Cabinet " + std::to_string(number);
    }
    return rig;
}

// Made once per run, removed at exit.
class BenchmarkLibrary
{
public:
    BenchmarkLibrary()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("lowrig-rig-benchmark-" + juce::String(static_cast<int>(getpid()))))
    {
        // A folder left by an earlier process with the same id would add its bundles to the count,
        // so it goes first.
        folder.deleteRecursively();
        Lowrig::RigLibrary library(folder);
        library.open();
        for (int number = 0; number < rigCount; ++number)
            library.save((number % 2 == 0 ? "Clean Bass " : "Dirty Slap ") + std::to_string(number),
                         benchmarkRig(number), {"notes", {"a.wav", "b.wav", "device"}});
    }
    ~BenchmarkLibrary() { folder.deleteRecursively(); }

    juce::File folder;
};

const juce::File& libraryFolder()
{
    // Built on the first call. Both benchmarks make that call before their timed loop, so writing
    // the rigs is in neither figure.
    static BenchmarkLibrary library;
    return library.folder;
}

void openListAndSearch(benchmark::State& state)
{
    const juce::File& folder = libraryFolder();
    for (auto _ : state)
    {
        // A new library each time, so every iteration pays for open() and none reuses what an
        // earlier one loaded.
        Lowrig::RigLibrary library(folder);
        library.open();
        benchmark::DoNotOptimize(library.list());
        benchmark::DoNotOptimize(library.search("bass 5"));
    }
    state.counters["rigs"] = rigCount;
}
BENCHMARK(openListAndSearch)->Unit(benchmark::kMillisecond);

void readEveryBundle(benchmark::State& state)
{
    const juce::File& folder = libraryFolder();
    for (auto _ : state)
    {
        for (const juce::File& file : folder.findChildFiles(juce::File::findFiles, false, "*.bbu"))
        {
            Tolvane::TolvaneData::LowrigArchive archive;
            Lowrig::Rig rig;
            // The archive becomes a rig only when its bundle was read. Handing over the result
            // keeps the compiler from dropping the work.
            benchmark::DoNotOptimize(Lowrig::readBackupBundle(file, archive).ok &&
                                     Lowrig::rigFromArchive(archive, rig).ok);
        }
    }
    state.counters["rigs"] = rigCount;
}
BENCHMARK(readEveryBundle)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

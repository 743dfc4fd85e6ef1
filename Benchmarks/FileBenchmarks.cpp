// Parsing cabinet files and writing and reading device backup bundles.

#include "BuiltInData/BuiltInData.h"
#include "Bundles/BackupArchive.h"
#include "Bundles/IOUtils.h"
#include "DataFiles/TolvaneDataFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
// Both parse benchmarks, from memory and from a file, read this same factory cabinet, so their
// times can be compared. It refers to data built into the program.
const LowrigBuiltInData::EmbeddedFile& cabinetFile()
{
    return LowrigBuiltInData::factoryCabinets()[0].file;
}

// Builds the archive that the write and read benchmarks share: factory cabinets 0 to 2 in slots 0
// to 2, and 40 globals.
LowrigArchive deviceBackup()
{
    LowrigArchive archive;
    for (int slot = 0; slot < 3; ++slot)
    {
        MemoryInputStream stream(LowrigBuiltInData::factoryCabinets()[slot].file.data,
                                 LowrigBuiltInData::factoryCabinets()[slot].file.size);
        // The empty cabinet goes in first and is then parsed in place through back(), so the
        // parsed one need not be copied into the archive.
        archive.cabinets.push_back({slot, Cabinet()});
        readCabinetFile(stream, archive.cabinets.back().cabinet);
    }
    archive.globals = std::make_unique<GlobalsMap>();
    // The keys are spaced by 3, from 1 to 39 * 3 + 1 = 118, and each has a different value.
    for (int32_t key = 0; key < 40; ++key)
        (*archive.globals)[key * 3 + 1] = 0x3f000000u + static_cast<uint32_t>(key);
    return archive;
}

juce::File benchmarkFile(const char* name)
{
    // The process id keeps two runs at the same time from sharing a file; the name keeps the
    // benchmarks of one run apart.
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile("lowrig-benchmark-" + juce::String(getpid()) + "-" + name);
}

void parseCabinetFromMemory(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Reading moves the stream's position, so every iteration needs a new stream to parse from
        // the first byte.
        MemoryInputStream stream(cabinetFile().data, cabinetFile().size);
        Cabinet cabinet;
        benchmark::DoNotOptimize(readCabinetFile(stream, cabinet).ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cabinetFile().size));
}
BENCHMARK(parseCabinetFromMemory)->Unit(benchmark::kMicrosecond);

void parseCabinetFromFile(benchmark::State& state)
{
    const juce::File file = benchmarkFile("parse.cab");
    // Written before the loop, so only opening, reading and parsing are timed.
    file.replaceWithData(cabinetFile().data, cabinetFile().size);
    for (auto _ : state)
    {
        juce::FileInputStream input(file);
        Lowrig::InStreamWrapper stream(input);
        Cabinet cabinet;
        benchmark::DoNotOptimize(readCabinetFile(stream, cabinet).ok);
    }
    file.deleteFile();
}
BENCHMARK(parseCabinetFromFile)->Unit(benchmark::kMicrosecond);

void writeCabinetToMemory(benchmark::State& state)
{
    const LowrigArchive archive = deviceBackup();
    for (auto _ : state)
    {
        VectorOutputStream stream;
        benchmark::DoNotOptimize(writeCabinetFile(archive.cabinets[0].cabinet, 0, stream).ok);
    }
}
BENCHMARK(writeCabinetToMemory)->Unit(benchmark::kMicrosecond);

void writeDeviceBackupBundle(benchmark::State& state)
{
    const LowrigArchive archive = deviceBackup();
    const juce::File file = benchmarkFile("write.bbu");
    // After the first successful write the bundle is already there, so later iterations write to
    // an existing path.
    for (auto _ : state)
        benchmark::DoNotOptimize(Lowrig::writeBackupBundle(archive, file).ok);
    file.deleteFile();
}
BENCHMARK(writeDeviceBackupBundle)->Unit(benchmark::kMillisecond);

void readDeviceBackupBundle(benchmark::State& state)
{
    const juce::File file = benchmarkFile("read.bbu");
    Lowrig::writeBackupBundle(deviceBackup(), file);
    for (auto _ : state)
    {
        // A fresh archive for each read, so nothing from the iteration before is left in it.
        LowrigArchive archive;
        benchmark::DoNotOptimize(Lowrig::readBackupBundle(file, archive).ok);
    }
    file.deleteFile();
}
BENCHMARK(readDeviceBackupBundle)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

// The CPU time of whole lowrig-tool runs against sox converting the same file, in one run:
// each iteration starts the program, waits for it and counts the user and system time the child
// used (its start-up, the libraries it loads, its work and its exit). Read the medians. The
// response is made by sox first: one second of 96 kHz 24-bit stereo, like ImportBenchmarks' inputs.
//   ToolStartBenchmarks [--benchmark_filter=...]

#include "ChildRun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
const std::string outputPrefix = "/tmp/lowrig-tool-start-" + std::to_string(getpid());

// The child's user and system seconds, or a negative value when it could not be run or failed.
double childCPUSeconds(const std::vector<std::string>& command)
{
    const ChildRun run = runChild(command);
    return run.ok ? run.cpuSeconds : -1.0;
}

std::string inputFile()
{
    return outputPrefix + "-response.wav";
}

void runTimed(benchmark::State& state, const std::vector<std::string>& command)
{
    for (auto _ : state)
    {
        const double cpu = childCPUSeconds(command);
        if (cpu < 0.0)
        {
            state.SkipWithError(("failed: " + command[0]).c_str());
            break;
        }
        state.SetIterationTime(cpu);
    }
}

void lowrigToolHelp(benchmark::State& state)
{
    runTimed(state, {LOWRIG_TOOL, "--help"});
}

void lowrigToolCabImport(benchmark::State& state)
{
    runTimed(state, {LOWRIG_TOOL, "cab", "import", inputFile(), outputPrefix + "-tool.cab"});
}

void soxConvert(benchmark::State& state)
{
    runTimed(state,
             {LOWRIG_SOX, inputFile(), "-r", "48000", outputPrefix + "-sox.wav", "trim", "0", "1024s"});
}

// One process per iteration; 31 runs of each give steady medians on a busy machine.
void asWholeRuns(benchmark::internal::Benchmark* benchmark)
{
    benchmark->UseManualTime()->Iterations(1)->Repetitions(31)->ReportAggregatesOnly(true)->Unit(
        benchmark::kMillisecond);
}
} // namespace

BENCHMARK(lowrigToolHelp)->Apply(asWholeRuns);
BENCHMARK(lowrigToolCabImport)->Apply(asWholeRuns);
BENCHMARK(soxConvert)->Apply(asWholeRuns);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (childCPUSeconds({LOWRIG_SOX, "-R", "-n", "-r", "96000", "-b", "24", "-c", "2", inputFile(), "synth",
                         "1", "sine", "1000", "fade", "0", "1", "1"}) < 0.0)
    {
        std::fprintf(stderr, "sox could not make the response\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove((outputPrefix + "-tool.cab").c_str());
    std::remove((outputPrefix + "-sox.wav").c_str());
    std::remove(inputFile().c_str());
    return 0;
}

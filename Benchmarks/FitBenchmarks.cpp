// The import preview's work on each change of a fitting step: fit a 2048-sample 96 kHz stereo
// impulse response with every step on (or none), analyse it, and read both curves at the
// preview's points. Must stay well under 20 ms so that the preview keeps up with a slider.

#include "CabinetImport/FactoryReference.h"
#include "CabinetImport/ImpulseAnalysis.h"
#include "CabinetImport/ImpulseFitting.h"
#include "ResponsePlot/ResponseAxis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

using namespace Tolvane;

// A decaying resonant noise burst after 2 ms of silence, different in each channel.
ImpulseSource cabinetLikeSource(int frames = 2048)
{
    ImpulseSource source;
    source.sampleRate = 96000;
    source.fileFrames = frames;
    source.stereo = true;
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.2);
    for (int n = 0; n < source.fileFrames; ++n)
    {
        const double t = (n - 192) / 96000.0;
        const double envelope = n < 192 ? 0.0 : std::exp(-t / 0.004);
        source.left.push_back(envelope * (noise(random) + std::sin(2.0 * 3.14159265 * 90.0 * t)));
        source.right.push_back(envelope * (noise(random) + std::sin(2.0 * 3.14159265 * 110.0 * t)));
    }
    return source;
}

void fitAndAnalyse(benchmark::State& state, const FittingSteps& steps, int frames = 2048)
{
    const ImpulseSource source = cabinetLikeSource(frames);
    // As many points as the window's preview draws.
    const auto points = ResponseAxis::plotFrequencies(400);
    const double reference = factoryCabinetLevelDb();
    for (auto _ : state)
    {
        FittedImpulse fitted;
        fitImpulse(source, steps, reference, fitted);
        const ImpulseAnalysis analysis = analyseFitted(fitted, sourceResponse(source, steps.channel));
        benchmark::DoNotOptimize(analysis.device.curve(points));
        benchmark::DoNotOptimize(analysis.source.curve(points));
    }
}

void BM_PreviewEveryStep(benchmark::State& state)
{
    FittingSteps steps;
    steps.trim = true;
    steps.fade = true;
    steps.minimumPhase = true;
    steps.matchLevel = true;
    steps.channel = ImpulseChannel::Mid;
    fitAndAnalyse(state, steps);
}
BENCHMARK(BM_PreviewEveryStep)->Unit(benchmark::kMillisecond);

// A whole second at 96 kHz: minimum phase then works on its limit of 16384 samples at 48 kHz.
void BM_PreviewEveryStepOneSecond(benchmark::State& state)
{
    FittingSteps steps;
    steps.trim = true;
    steps.minimumPhase = true;
    fitAndAnalyse(state, steps, 96000);
}
BENCHMARK(BM_PreviewEveryStepOneSecond)->Unit(benchmark::kMillisecond);

void BM_PreviewNoStep(benchmark::State& state)
{
    fitAndAnalyse(state, {});
}
BENCHMARK(BM_PreviewNoStep)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

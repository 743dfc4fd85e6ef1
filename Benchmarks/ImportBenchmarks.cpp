// Cabinet import speed and accuracy, against libresample's high-quality mode (the same filter
// design: 35 zero-crossing multiplier, 4096 entries per crossing, rolloff 0.90, Kaiser beta 6).
//
//   ImportBenchmarks [benchmark options]   prints the very first import's time and the largest
//                                          differences against libresample, then benchmarks
//   ImportBenchmarks --write-inputs=DIR    writes the 1-second stereo 24-bit inputs to DIR
//
// The whole command-line import is timed against sox on those inputs with hyperfine, as
//   hyperfine -N 'lowrig-tool cab import DIR/impulse-96000.wav out.cab'
//                'sox DIR/impulse-96000.wav -r 48000 out.wav trim 0 1024s'

#include "CabinetImport/Resampler.h"
#include "CabinetImport/UserCabinetImporter.h"

#include <benchmark/benchmark.h>
#include <libresample.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// The rates that main writes inputs for. The benchmarks look theirs up with at(), which throws for
// a missing key, so every Arg below must be in this list.
constexpr int rates[] = {44100, 96000, 192000};
// Samples per channel in an imported cabinet. The left channel fills the first halfLength samples
// of the result and the right channel the rest.
constexpr int halfLength = Tolvane::cabinetImpulseLength;

// One test signal in two forms: the WAV file that the importer reads, and the same samples as
// floats for libresample, which takes them from memory.
struct StereoInput
{
    std::string path;
    std::vector<float> left;
    std::vector<float> right;
};

// Filled by main before the benchmarks run. References into a std::map stay valid when other
// entries are added, so a benchmark can hold one through its loop.
std::map<int, StereoInput>& inputs()
{
    static std::map<int, StereoInput> byRate;
    return byRate;
}

// A plausible cabinet response: a low resonance and a decaying noise burst, peak 0.9, as 24-bit
// samples.
std::vector<int32_t> impulseResponse(int rate, uint32_t seed, double resonance)
{
    // As many samples as the rate, so one second at any rate.
    std::vector<double> samples(static_cast<size_t>(rate));
    uint32_t state = seed;
    double smoothed = 0.0;
    double largest = 0.0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // A linear congruential generator: the unsigned product wraps modulo 2^32, so a seed gives
        // the same noise on every run. The upper 24 bits divided by 2^23, less 1, lie from -1 up
        // to just under 1.
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        // A one-pole low-pass: each step moves 30% of the way to the new noise value.
        smoothed += (noise - smoothed) * 0.3;
        const double t = static_cast<double>(i) / rate;
        // The noise dies away much faster than the resonance: after 10 ms the factors are exp(-3)
        // = 0.05 and exp(-0.35) = 0.70.
        samples[i] = std::exp(-35.0 * t) * std::sin(2 * 3.14159265358979 * resonance * t) +
                     std::exp(-300.0 * t) * smoothed;
        largest = std::max(largest, std::abs(samples[i]));
    }
    std::vector<int32_t> quantised(samples.size());
    // A second pass, because the peak is known only once all samples exist. The largest becomes
    // 0.9 * 8388607, rounded to 7549746.
    for (size_t i = 0; i < samples.size(); ++i)
        quantised[i] = static_cast<int32_t>(std::lround(samples[i] / largest * 0.9 * 8388607.0));
    return quantised;
}

// Writes the low width bytes of value, lowest first, as WAV needs: put(out, 16, 4) gives 10 00 00
// 00. A negative sample cast to unsigned keeps its two's complement form in 3 bytes, so -1 gives
// FF FF FF.
void put(std::ofstream& out, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.put(static_cast<char>(value >> (8 * i)));
}

// The channels differ in seed and resonance, so an importer that swapped or mixed them would show
// up in the comparison with libresample.
StereoInput writeInput(const std::filesystem::path& folder, int rate)
{
    const std::vector<int32_t> left = impulseResponse(rate, 12345u, 70.0);
    const std::vector<int32_t> right = impulseResponse(rate, 67890u, 95.0);
    StereoInput input;
    input.path = (folder / ("impulse-" + std::to_string(rate) + ".wav")).string();
    // A frame is two channels of 3 bytes, so 44100 frames take 264600 bytes.
    const uint32_t dataSize = static_cast<uint32_t>(left.size() * 6);
    std::ofstream out(input.path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 are 36.
    put(out, 36 + dataSize, 4);
    out.write("WAVEfmt ", 8);
    // The format chunk: 16 bytes long, PCM, two channels, then the rate, the bytes per second, the
    // bytes per frame and the bits per sample.
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 2, 2);
    put(out, static_cast<uint32_t>(rate), 4);
    put(out, static_cast<uint32_t>(rate) * 6, 4);
    put(out, 6, 2);
    put(out, 24, 2);
    out.write("data", 4);
    put(out, dataSize, 4);
    for (size_t i = 0; i < left.size(); ++i)
    {
        put(out, static_cast<uint32_t>(left[i]), 3);
        put(out, static_cast<uint32_t>(right[i]), 3);
        // Dividing by 2^23 is exact, and a float's significand holds 24 bits, so libresample gets
        // exactly the values in the file.
        input.left.push_back(static_cast<float>(left[i] / 8388608.0));
        input.right.push_back(static_cast<float>(right[i] / 8388608.0));
    }
    // The stream's destructor flushes and closes the file on return, before the caller can open
    // it.
    return input;
}

// libresample's one-shot conversion of a whole channel (or its first capacity samples).
std::vector<float> libresampleConvert(const std::vector<float>& input, double factor, int capacity)
{
    // The smallest and largest factor are the same, as the ratio stays fixed for the whole
    // conversion.
    void* handle = resample_open(1, factor, factor);
    std::vector<float> output(static_cast<size_t>(capacity));
    std::vector<float> source = input;
    int produced = 0;
    int consumed = 0;
    // A call may stop before it has used all input or filled the output, so the loop goes on from
    // both positions. It ends when capacity is reached or a call gives nothing more. The
    // last-block flag is 1 from the first call, since the whole input is there, and lets the
    // filter run out its tail.
    while (produced < capacity)
    {
        int used = 0;
        const int count = resample_process(handle, factor, source.data() + consumed,
                                           static_cast<int>(source.size()) - consumed, 1, &used,
                                           output.data() + produced, capacity - produced);
        consumed += used;
        if (count <= 0)
            break;
        produced += count;
    }
    resample_close(handle);
    // Shorter than capacity when the input ran out first.
    output.resize(static_cast<size_t>(produced));
    return output;
}

// Room for the whole second at 48 kHz and the filter's tail.
constexpr int wholeOutputLength = 48000 + 64;

// Compares sample by sample without aligning the two, so a shift in time counts as a difference
// too. A second of input gives libresample about 48000 samples, well over halfLength, so the
// indices below stay within its output.
double largestDifferenceAgainstLibresample(const StereoInput& input, int rate)
{
    std::array<float, Tolvane::TolvaneData::cabinetSampleCount> samples;
    Tolvane::importCabinet(input.path.c_str(), samples);
    const double factor = 48000.0 / rate;
    const std::vector<float> left = libresampleConvert(input.left, factor, halfLength);
    const std::vector<float> right = libresampleConvert(input.right, factor, halfLength);
    double largest = 0.0;
    for (int i = 0; i < halfLength; ++i)
    {
        largest = std::max(largest, std::abs(static_cast<double>(samples[static_cast<size_t>(i)]) -
                                             left[static_cast<size_t>(i)]));
        largest =
            std::max(largest, std::abs(static_cast<double>(samples[static_cast<size_t>(halfLength + i)]) -
                                       right[static_cast<size_t>(i)]));
    }
    return largest;
}

// ---- Benchmarks.

void FilterTableDesign(benchmark::State& state)
{
    // What the build's generator computes once, and a process pays once for other constants.
    for (auto _ : state)
    {
        Tolvane::ResamplerFilterTable table(35, 4096.0);
        benchmark::DoNotOptimize(table.coefficients);
    }
}
BENCHMARK(FilterTableDesign)->Unit(benchmark::kMillisecond);

// Times only setting up and destroying a resampler; no sample goes through it.
void ResamplerConstruction(benchmark::State& state)
{
    for (auto _ : state)
    {
        Tolvane::Resampler resampler(35, true, 1.0 / 12, 12.0, 4096.0);
        benchmark::DoNotOptimize(&resampler);
    }
}
BENCHMARK(ResamplerConstruction)->Unit(benchmark::kMicrosecond);

void ImportCabinet(benchmark::State& state)
{
    // Looked up before the loop, so the map search is not timed.
    const StereoInput& input = inputs().at(static_cast<int>(state.range(0)));
    std::array<float, Tolvane::TolvaneData::cabinetSampleCount> samples;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Tolvane::importCabinet(input.path.c_str(), samples));
        // Makes the compiler treat samples as read, so it cannot drop the writes to it.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ImportCabinet)->Arg(44100)->Arg(96000)->Arg(192000)->Unit(benchmark::kMillisecond);

void LibresampleOneShot(benchmark::State& state)
{
    // Both channels of the whole second, each through its own open, process and close.
    const int rate = static_cast<int>(state.range(0));
    const StereoInput& input = inputs().at(rate);
    for (auto _ : state)
    {
        // The capacity exceeds what a second gives, so the conversion runs to the end of the
        // input.
        benchmark::DoNotOptimize(libresampleConvert(input.left, 48000.0 / rate, wholeOutputLength));
        benchmark::DoNotOptimize(libresampleConvert(input.right, 48000.0 / rate, wholeOutputLength));
    }
}
BENCHMARK(LibresampleOneShot)->Arg(44100)->Arg(96000)->Arg(192000)->Unit(benchmark::kMillisecond);

void LibresampleFirst1024(benchmark::State& state)
{
    // The same, asking only for the 1024 samples a cabinet keeps.
    const int rate = static_cast<int>(state.range(0));
    const StereoInput& input = inputs().at(rate);
    for (auto _ : state)
    {
        // The small capacity ends the conversion early, but libresampleConvert still copies the
        // whole second of input first.
        benchmark::DoNotOptimize(libresampleConvert(input.left, 48000.0 / rate, halfLength));
        benchmark::DoNotOptimize(libresampleConvert(input.right, 48000.0 / rate, halfLength));
    }
}
BENCHMARK(LibresampleFirst1024)->Arg(44100)->Arg(96000)->Arg(192000)->Unit(benchmark::kMillisecond);

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// The order counts: the inputs are written first, then the first import is timed, then the
// accuracy is printed, and only then do the benchmarks run.
int main(int argc, char** argv)
{
    const std::string writeOption = "--write-inputs=";
    // Recognised only as the sole argument; anything else goes on to the benchmark library.
    if (argc == 2 && std::strncmp(argv[1], writeOption.c_str(), writeOption.size()) == 0)
    {
        const std::filesystem::path folder(argv[1] + writeOption.size());
        std::filesystem::create_directories(folder);
        for (int rate : rates)
            std::printf("%s\n", writeInput(folder, rate).path.c_str());
        return 0;
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lowrig-import-benchmark-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (int rate : rates)
        inputs()[rate] = writeInput(folder, rate);

    // Nothing has touched the filter table or the buffers yet.
    std::array<float, Tolvane::TolvaneData::cabinetSampleCount> samples;
    // Must stay ahead of every other importCabinet call, the comparisons below included, or it
    // would no longer time a first import.
    auto start = std::chrono::steady_clock::now();
    Tolvane::importCabinet(inputs()[192000].path.c_str(), samples);
    std::printf("very first import (192000 Hz): %.3f ms\n", millisecondsSince(start));
    start = std::chrono::steady_clock::now();
    libresampleConvert(inputs()[192000].left, 0.25, wholeOutputLength);
    libresampleConvert(inputs()[192000].right, 0.25, wholeOutputLength);
    std::printf("one libresample one-shot conversion (192000 Hz, both channels): %.3f ms\n",
                millisecondsSince(start));
    for (int rate : rates)
        std::printf("largest difference against libresample high quality at %d Hz: %.3g\n", rate,
                    largestDifferenceAgainstLibresample(inputs()[rate], rate));
    // Sends these lines out now rather than leaving them in the buffer while the benchmarks run.
    std::fflush(stdout);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Last, because ImportCabinet opens these files in every iteration.
    std::filesystem::remove_all(folder);
    return 0;
}

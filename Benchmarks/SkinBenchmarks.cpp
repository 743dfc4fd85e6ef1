/*
 * Both benchmarks build a new SkinImages in every iteration, over a callback that reads ranges of
 * the resource file, so no decoded image carries over to the next. FirstDecode must load the index
 * and register the names before it asks for its image, and all of that is inside its timed loop:
 * compare it with LoadIndex to judge the decode alone.
 */
#include "UI/Skin/SkinImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <limits>
#include <memory>

// Start-up cost of the skin: reading the index of the built resources.bin, and the first decode
// of the images the window asks for while it is built.
namespace
{
ReadFunction fileReader()
{
    auto stream = std::make_shared<juce::FileInputStream>(juce::File(LOWRIG_RESOURCES_BIN));
    // The lambda shares ownership of the stream, which outlives this function. Copies share one
    // file position too, so each call seeks before it reads.
    return [stream](uint32_t offset, uint64_t length, uint8_t* buffer)
    {
        if (length == 0)
            return true;
        // The length is checked before it is narrowed to int, and a short read counts as failure.
        return length <= uint64_t(std::numeric_limits<int>::max()) && stream->openedOk() &&
               stream->setPosition(juce::int64(offset)) && stream->read(buffer, int(length)) == int(length);
    };
}

void registerWindowImages(SkinImages& images)
{
    images.registerImage(SkinImageID::Background, "Background.png");
    images.registerImage(SkinImageID::FXDialFilm, "FXDialFilm.png");
    images.registerImage(SkinImageID::CloseOff, "CloseOff.png");
}

void LoadIndex(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    for (auto _ : state)
    {
        SkinImages images(fileReader());
        benchmark::DoNotOptimize(images.loadIndex());
    }
}
BENCHMARK(LoadIndex)->Unit(benchmark::kMicrosecond);

void FirstDecode(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto id = SkinImageID(state.range(0));
    for (auto _ : state)
    {
        SkinImages images(fileReader());
        images.loadIndex();
        registerWindowImages(images);
        benchmark::DoNotOptimize(images.getImage(id));
    }
}
BENCHMARK(FirstDecode)
    ->Arg(int(SkinImageID::Background))
    ->Arg(int(SkinImageID::FXDialFilm))
    ->Arg(int(SkinImageID::CloseOff))
    ->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

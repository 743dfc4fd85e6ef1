#include "App/ResourceLocation.h"
#include "EditorService/LowrigEditorService.h"
#include "UI/Main/MainComponent.h"
#include "UI/Skin/SkinImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <memory>

// What the window costs before its first paint and per repaint: building the main component over
// the built skin (the images it asks for are decoded on first use, as at start-up), painting the
// whole content at the skin's size and at twice it, and one update pass for a burst of reports.
namespace
{
// The application's own reader, as if this program lay beside the built resources.bin.
ReadFunction fileReader()
{
    return openResourceFile(juce::File(LOWRIG_RESOURCES_BIN).getSiblingFile("MainComponentBenchmarks"));
}

void ConstructWithFreshSkin(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Lowrig::LowrigEditorService service(nullptr);
    for (auto _ : state)
    {
        loadSkin(fileReader());
        MainComponent main(nullptr, &service);
        benchmark::DoNotOptimize(&main);
    }
    releaseSkinImages();
}
BENCHMARK(ConstructWithFreshSkin)->Unit(benchmark::kMillisecond);

void PaintWholeWindow(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Lowrig::LowrigEditorService service(nullptr);
    loadSkin(fileReader());
    MainComponent main(nullptr, &service);
    const auto scale = static_cast<float>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(main.createComponentSnapshot(main.getLocalBounds(), true, scale));
    releaseSkinImages();
}
BENCHMARK(PaintWholeWindow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void UpdatePassForABurstOfReports(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Lowrig::LowrigEditorService service(nullptr);
    loadSkin(fileReader());
    MainComponent main(nullptr, &service);
    int delivered = 0;
    main.addExtraListener(Lowrig::PercentA, [&delivered](const Lowrig::ParameterValue&) { ++delivered; });
    for (auto _ : state)
    {
        const auto before = delivered;
        for (int i = 0; i < 100; ++i)
            main.parameterChanged(Lowrig::PercentA, {Lowrig::ParameterValue::Float, i / 100.0});
        while (delivered == before)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
    }
    releaseSkinImages();
}
BENCHMARK(UpdatePassForABurstOfReports)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

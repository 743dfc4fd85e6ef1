#include "App/ResourceLocation.h"
#include "EditorService/LowrigEditorService.h"
#include "UI/Main/MainComponent.h"
#include "UI/Skin/SkinImages.h"
#include "UI/Widgets/FilmStripKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <memory>

// What the window costs before its first paint and per repaint: building the main component over
// the built skin (the images it asks for are decoded on first use, as at start-up), painting the
// whole content at the skin's size and at twice it, one update pass for a burst of reports, and
// one move of a knob drag with its repaint, with the value readout and without it.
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

juce::MouseEvent knobEvent(FilmStripKnob& knob, juce::Point<float> position, juce::Point<float> press)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &knob, &knob, now, press, now, 1, position != press);
}

// Arg 1: the knob shows its readout while dragged, as shipped; 0: without it.
void DragMoveWithRepaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Lowrig::LowrigEditorService service(nullptr);
    loadSkin(fileReader());
    MainComponent main(nullptr, &service);
    auto* knob = dynamic_cast<FilmStripKnob*>(main.findChildWithID("512"));
    if (knob == nullptr)
    {
        state.SkipWithError("no knob 512");
        return;
    }
    if (state.range(0) == 0)
        knob->valueToText = nullptr;
    const auto press = knob->getLocalBounds().getCentre().toFloat();
    knob->mouseDown(knobEvent(*knob, press, press));
    const auto area = knob->getBoundsInParent();
    int move = 0;
    for (auto _ : state)
    {
        // Up and down by 2 pixels a move, as a hand drags it.
        const float offset = static_cast<float>((move / 50) % 2 == 0 ? move % 50 : 50 - move % 50) * -2.0f;
        ++move;
        knob->mouseDrag(knobEvent(*knob, press.translated(0.0f, offset), press));
        benchmark::DoNotOptimize(main.createComponentSnapshot(area, true, 1.0f));
    }
    knob->mouseUp(knobEvent(*knob, press, press));
    releaseSkinImages();
}
BENCHMARK(DragMoveWithRepaint)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

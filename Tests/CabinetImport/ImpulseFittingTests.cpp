/*
 * Fits stored impulse files to the cabinet's length and compares the result with figures worked
 * out another way. The common path runs through two helpers: readSource turns a file into an
 * ImpulseSource, and fit turns that into a FittedImpulse under the given steps, which a test then
 * checks directly or through analyseFitted. With every step off, the samples must equal those of
 * importCabinet exactly. The remaining fitting tests turn on one or two steps, or pick a channel,
 * and check the effect on the samples.
 */
#include "CabinetImport/FactoryReference.h"
#include "CabinetImport/FittingSteps.h"
#include "CabinetImport/ImpulseAnalysis.h"
#include "CabinetImport/ImpulseFitting.h"
#include "CabinetImport/UserCabinetImporter.h"
#include "ImpulseFixtures.h"

#include "BuiltInData/BuiltInData.h"
#include "DataFiles/TolvaneDataFile.h"
#include "DataFiles/TolvaneStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using namespace Tolvane;
using namespace FittingFixtures;

namespace
{

ImpulseSource readSource(const std::string& file)
{
    ImpulseSource source;
    // An ASSERT cannot be used in a function that returns a value, so a failed read is recorded
    // with its file name and the test goes on with the source as it stands.
    EXPECT_TRUE(readImpulseSource(file.c_str(), source).ok) << file;
    return source;
}

FittedImpulse fit(const ImpulseSource& source, const FittingSteps& steps)
{
    FittedImpulse fitted;
    // The factory level goes in on every call, but it only matters when steps.matchLevel is set.
    EXPECT_TRUE(fitImpulse(source, steps, factoryCabinetLevelDb(), fitted).ok);
    return fitted;
}

std::vector<double> asDoubles(const std::array<float, cabinetImpulseLength>& samples)
{
    // Widening float to double is exact, so the direct sums below work on the very values that are
    // played.
    return std::vector<double>(samples.begin(), samples.end());
}

double energy(const std::vector<double>& samples, size_t count)
{
    // The squares are summed in double, and a count beyond the end of samples is cut to their
    // number.
    double sum = 0.0;
    for (size_t i = 0; i < count && i < samples.size(); ++i)
        sum += samples[i] * samples[i];
    return sum;
}

struct RateFixture
{
    const char* file;
    int rate;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RateFixture. Without it a failing row would be listed as raw bytes.
void PrintTo(const RateFixture& fixture, std::ostream* os)
{
    *os << fixture.file;
}

const RateFixture rateFixtures[] = {
    {"lowpass-44100.wav", 44100}, {"lowpass-48000.wav", 48000},    {"lowpass-88200.aiff", 88200},
    {"lowpass-96000.wav", 96000}, {"lowpass-176400.aiff", 176400}, {"lowpass-192000.wav", 192000},
};

} // namespace

class LowpassAtEachRate : public ::testing::TestWithParam<RateFixture>
{
};

TEST_P(LowpassAtEachRate, lowEndFiguresFollowTheFilterAndADirectSum)
{
    const RateFixture fixture = GetParam();
    // From here three sources are compared: the analysis under test, the filter's own formula, and
    // a Fourier sum taken directly over the samples.
    const ImpulseSource source = readSource(fittingPath(fixture.file));
    ASSERT_EQ(source.sampleRate, fixture.rate);
    const FittedImpulse fitted = fit(source, {});
    const ImpulseAnalysis analysis = analyseFitted(fitted, sourceResponse(source, ImpulseChannel::Left));
    const Lowpass filter(fixture.rate);
    const auto played = asDoubles(fitted.played);
    for (int hz : lowEndFrequencies)
    {
        SCOPED_TRACE(hz);
        // The formula is cut after a quarter of a second, for example 12000 samples at 48 kHz,
        // while the next check uses the samples as they were read.
        EXPECT_NEAR(analysis.source.decibelsAt(hz), filter.truncatedDb(hz, fixture.rate / 4), 0.05);
        EXPECT_NEAR(analysis.source.decibelsAt(hz), directDftDb(source.left, hz, fixture.rate), 0.05);
        EXPECT_NEAR(analysis.device.decibelsAt(hz), directDftDb(played, hz, cabinetSampleRate), 0.05);
        // Only a file already at the cabinet's rate is played without conversion, so only there is
        // the played impulse simply the filter's response cut to the cabinet's length.
        if (fixture.rate == cabinetSampleRate)
        {
            EXPECT_NEAR(analysis.device.decibelsAt(hz), filter.truncatedDb(hz, cabinetImpulseLength), 0.05);
        }
    }
}

TEST_P(LowpassAtEachRate, withEveryStepOffTheFitIsTodaysImport)
{
    const std::string file = fittingPath(GetParam().file);
    std::array<float, TolvaneData::cabinetSampleCount> imported{};
    ASSERT_TRUE(importCabinet(file.c_str(), imported).ok);
    std::array<float, TolvaneData::cabinetSampleCount> fitted{};
    fittedCabinetSamples(fit(readSource(file), {}), fitted);
    // The arrays are compared without a tolerance: the fit has to give the same floats as the
    // import, not merely close ones.
    EXPECT_EQ(fitted, imported);
}

// Runs both parameterised tests above once for each of the six rows, which makes twelve tests.
INSTANTIATE_TEST_SUITE_P(Fixtures, LowpassAtEachRate, ::testing::ValuesIn(rateFixtures));

TEST(ImpulseFitting, withEveryStepOffTheFitIsTodaysImportOfEveryReaderFixture)
{
    for (const char* name :
         {"wav-u8-mono-44100.wav", "wav-s16-stereo-48000.wav", "wav-s24-stereo-96000.wav",
          "wav-s24-stereo-192000.wav", "wav-s32-mono-88200.wav", "wav-f32-stereo-176400.wav",
          "aiff-s16-stereo-48000.aiff", "aiff-s24-stereo-192000.aiff"})
    {
        SCOPED_TRACE(name);
        const std::string file = path(name);
        std::array<float, TolvaneData::cabinetSampleCount> imported{};
        ASSERT_TRUE(importCabinet(file.c_str(), imported).ok);
        std::array<float, TolvaneData::cabinetSampleCount> fitted{};
        fittedCabinetSamples(fit(readSource(file), {}), fitted);
        EXPECT_EQ(fitted, imported);
    }
}

TEST(ImpulseFitting, trimKeepsTheShortPreOnsetBeforeAnImpulseDelayedBy5ms)
{
    const ImpulseSource source = readSource(fittingPath("impulse-5ms-48000.wav"));
    const FittedImpulse untrimmed = fit(source, {});
    // 5 ms at 48 kHz is 240 samples, so the untrimmed peak sits at index 240.
    EXPECT_EQ(untrimmed.played[240], 0.8f);
    EXPECT_EQ(untrimmed.trimmedSamples, 0);

    FittingSteps steps;
    steps.trim = true;
    const FittedImpulse trimmed = fit(source, steps);
    // The trim stops short of the peak and leaves preOnsetSamples in front of it, which is why the
    // peak then lands at exactly that index with zeros on both sides.
    EXPECT_EQ(trimmed.trimmedSamples, 240 - preOnsetSamples);
    for (int i = 0; i < cabinetImpulseLength; ++i)
        ASSERT_EQ(trimmed.played[static_cast<size_t>(i)], i == preOnsetSamples ? 0.8f : 0.0f) << i;
    // The analysis reports the cut in milliseconds, at 48 samples each.
    EXPECT_NEAR(analyseFitted(trimmed, {}).trimmedMilliseconds, (240.0 - preOnsetSamples) / 48.0, 1e-9);
}

TEST(ImpulseFitting, fadeFollowsAFallingHalfHannWindowOverTheEnd)
{
    const ImpulseSource source = readSource(fittingPath("lowpass-48000.wav"));
    const FittedImpulse cut = fit(source, {});
    FittingSteps steps;
    steps.fade = true;
    steps.fadeMilliseconds = 10.0;
    const FittedImpulse faded = fit(source, steps);
    // 10 ms at 48 samples per millisecond.
    const int length = 480;
    EXPECT_EQ(faded.fadedSamples, length);
    const double pi = std::acos(-1.0);
    for (int i = 0; i < cabinetImpulseLength; ++i)
    {
        const int intoFade = i - (cabinetImpulseLength - length);
        // The + 1 makes the window end on zero. The first faded sample gets 0.5 * (1 + cos(pi /
        // 480)), just under 1, and the last, with intoFade at 479, gets 0.5 * (1 + cos(pi)) = 0.
        const double window = intoFade < 0 ? 1.0 : 0.5 * (1.0 + std::cos(pi * (intoFade + 1) / length));
        ASSERT_NEAR(faded.played[static_cast<size_t>(i)], cut.played[static_cast<size_t>(i)] * window, 1e-9)
            << i;
    }
    EXPECT_EQ(faded.played.back(), 0.0f);
}

TEST(ImpulseFitting, channelChoosesLeftRightOrTheirMean)
{
    const ImpulseSource source = readSource(fittingPath("stereo-48000.wav"));
    EXPECT_TRUE(source.stereo);
    struct Case
    {
        ImpulseChannel channel;
        float at0;
        float at100;
    };
    // The mean row follows from the other two: (0.5 + 0) / 2 = 0.25 at sample 0 and (0 - 0.25) / 2
    // = -0.125 at sample 100. These values are exact in binary, so they can be compared with
    // EXPECT_EQ.
    for (const Case& c : {Case{ImpulseChannel::Left, 0.5f, 0.0f}, Case{ImpulseChannel::Right, 0.0f, -0.25f},
                          Case{ImpulseChannel::Mid, 0.25f, -0.125f}})
    {
        FittingSteps steps;
        steps.channel = c.channel;
        const FittedImpulse fitted = fit(source, steps);
        EXPECT_EQ(fitted.played[0], c.at0);
        EXPECT_EQ(fitted.played[100], c.at100);
        // The second half stays the right channel, as the import has always written it.
        EXPECT_EQ(fitted.secondHalf[100], -0.25f);
        EXPECT_EQ(fitted.secondHalf[0], 0.0f);
    }
}

TEST(ImpulseFitting, matchLevelBringsTheEnergyToTheFactoryCabinetsMean)
{
    // The mean of 10 log10 of the sum of squares of the factory cabinets' first halves.
    double sum = 0.0;
    for (const auto& cabinet : LowrigBuiltInData::factoryCabinets())
    {
        MemoryInputStream stream(cabinet.file.data, cabinet.file.size);
        TolvaneData::Cabinet read;
        ASSERT_TRUE(readCabinetFile(stream, read).ok);
        double energySum = 0.0;
        for (size_t i = 0; i < cabinetImpulseLength; ++i)
            energySum += static_cast<double>(read.samples[i]) * read.samples[i];
        // Decibels are averaged here, not energies. Cabinets at -10 and -20 dB would give -15 dB,
        // whereas the mean of their energies would give about -12.6 dB.
        sum += 10.0 * std::log10(energySum);
    }
    const double factoryMean = sum / LowrigBuiltInData::factoryCabinetCount;
    EXPECT_NEAR(factoryCabinetLevelDb(), factoryMean, 1e-9);

    FittingSteps steps;
    steps.matchLevel = true;
    const FittedImpulse matched = fit(readSource(fittingPath("lowpass-96000.wav")), steps);
    const auto played = asDoubles(matched.played);
    EXPECT_NEAR(10.0 * std::log10(energy(played, played.size())), factoryMean, 0.001);
    EXPECT_NEAR(analyseFitted(matched, {}).levelAgainstFactoryDb, 0.0, 0.001);
}

TEST(ImpulseFitting, minimumPhaseMovesEnergyForwardAndPassesTheStepsOn)
{
    FittingSteps steps;
    steps.minimumPhase = true;
    // Trim is on as well to show that it does not move or cut the impulse, which must still be
    // found at index 0 although the file holds it at 240.
    steps.trim = true;
    const ImpulseSource source = readSource(fittingPath("impulse-5ms-48000.wav"));
    const FittedImpulse fitted = fit(source, steps);
    // A delayed impulse is an impulse at 0 in minimum phase.
    EXPECT_NEAR(fitted.played[0], 0.8f, 1e-5);
    for (size_t i = 1; i < cabinetImpulseLength; ++i)
        ASSERT_NEAR(fitted.played[i], 0.0f, 1e-5) << i;
}

TEST(ImpulseFitting, aFileThatCannotBeReadIsRefused)
{
    ImpulseSource source;
    EXPECT_FALSE(readImpulseSource(path("refused-s16-mono-22050.wav").c_str(), source).ok);
    EXPECT_FALSE(readImpulseSource(path("no-such-file.wav").c_str(), source).ok);
}

TEST(ImpulseFitting, fitsOnSeveralThreadsAtOnceAsOnOne)
{
    const ImpulseSource source = readSource(fittingPath("lowpass-88200.aiff"));
    FittingSteps steps;
    steps.minimumPhase = true;
    steps.trim = true;
    const FittedImpulse alone = fit(source, steps);
    // The vector gets its full size before the threads start, so the references they hold stay
    // valid and each thread writes only its own element.
    std::vector<FittedImpulse> results(4);
    std::vector<std::thread> threads;
    // The level of 0.0 differs from the one fit passes, which makes no difference while matchLevel
    // is off.
    for (auto& result : results)
        threads.emplace_back([&] { fitImpulse(source, steps, 0.0, result); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(result.played, alone.played);
}

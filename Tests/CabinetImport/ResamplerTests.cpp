/*
 * Feeds synthetic signals through the resampler and checks its tables, buffer sizes, gain, stop
 * band and output counts. Most tests build one with editorResampler and push a whole signal
 * through convert in a single process call. A resampler keeps input history and output that has
 * not been handed out yet, so a test that reuses one for an unrelated signal calls reset first.
 * The filter table is shared between resamplers of equal constants. The last test recomputes each
 * output from the table alone and so checks the sum itself.
 */
#include "CabinetImport/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using Tolvane::Resampler;

namespace
{

constexpr double pi = 3.14159265358979323846;

std::unique_ptr<Resampler> editorResampler()
{
    // The third and fourth arguments bound the accepted factors, from 1/12 to 12; process refuses
    // any other. The second turns on interpolation between table entries.
    return std::make_unique<Resampler>(35, true, 1.0 / 12, 12.0, 4096.0);
}

// All of input at once, last flag set, into up to capacity samples.
std::vector<double> convert(Resampler& resampler, const std::vector<double>& input, double factor,
                            int capacity)
{
    std::vector<double> output(static_cast<size_t>(capacity));
    int used = 0;
    // The count in used is dropped, so input that was not taken because the output filled up is
    // not offered again.
    const int produced = resampler.process(input.data(), static_cast<int>(input.size()), true, used,
                                           output.data(), factor, capacity);
    // A refused factor returns -1, which would turn into a huge size without the max; here it
    // gives an empty result.
    output.resize(static_cast<size_t>(std::max(produced, 0)));
    return output;
}

std::vector<double> impulse(size_t length)
{
    // The length must be at least 1, since the first sample is written unconditionally.
    std::vector<double> samples(length, 0.0);
    samples[0] = 1.0;
    return samples;
}

// The frequency is given as a fraction of the sample rate: 6 kHz at 96 kHz is 6000 / 96000 =
// 0.0625 cycles per sample.
std::vector<double> sine(size_t length, double cyclesPerSample, double amplitude = 1.0)
{
    std::vector<double> samples(length);
    for (size_t i = 0; i < length; ++i)
        samples[i] = amplitude * std::sin(2 * pi * cyclesPerSample * static_cast<double>(i));
    return samples;
}

// Looks at the samples from from up to but not including to, which must not exceed the size.
double peak(const std::vector<double>& samples, size_t from, size_t to)
{
    double largest = 0.0;
    for (size_t i = from; i < to; ++i)
        largest = std::max(largest, std::abs(samples[i]));
    return largest;
}

} // namespace

TEST(Resampler, buildsTheTablesAndBuffersOfTheEditorsConstants)
{
    const auto resampler = editorResampler();
    const auto& table = resampler->getFilterTable();
    // (35 - 1) / 2 = 17 input periods of 4096 entries each.
    ASSERT_EQ(table.wingLength, 69632);
    EXPECT_DOUBLE_EQ(table.filter(0), 0.9);
    // sin(0.9 t) / t at t = pi (one input period), under the Kaiser window.
    EXPECT_NEAR(table.filter(4096), std::sin(0.9 * pi) / pi, 0.01);
    // Each delta leads to the next entry, so filter(i) plus a fraction of delta(i) interpolates
    // between the two. The last entry has no neighbour, and its delta runs down to zero.
    EXPECT_EQ(table.delta(100), table.filter(101) - table.filter(100));
    EXPECT_EQ(table.delta(69631), -table.filter(69631));
    // The window's edge: I0(0) / I0(6) of the sinc's value there.
    EXPECT_LT(std::abs(table.filter(69631)), 3e-4);
    // The history is (35 + 1) / 2 * 12 + 10 = 226. Twice that plus 10 is only 462, so the input
    // buffer stays at 4096, and the output buffer holds 4096 * 12 + 2 samples.
    EXPECT_EQ(resampler->getHistory(), 226);
    EXPECT_EQ(resampler->getInputBufferSize(), 4096);
    EXPECT_EQ(resampler->getOutputBufferSize(), 49154);
}

TEST(Resampler, theBuiltInTableIsTheComputedTableBitForBit)
{
    const auto resampler = editorResampler();
    const Tolvane::ResamplerFilterTable& builtIn = resampler->getFilterTable();
    // Equal addresses show that the editor's constants pick the stored table and do not compute
    // one.
    EXPECT_EQ(builtIn.coefficients, Tolvane::builtInFilterWing.entries);
    const Tolvane::ResamplerFilterTable computed(35, 4096.0);
    ASSERT_EQ(computed.wingLength, builtIn.wingLength);
    // Different addresses make sure that the comparison below does not hold one table against
    // itself.
    EXPECT_NE(computed.coefficients, builtIn.coefficients);
    EXPECT_EQ(std::memcmp(computed.coefficients, builtIn.coefficients,
                          sizeof(Tolvane::ResamplerFilterTable::Coefficient) * 69632),
              0);
}

TEST(Resampler, largeHistoryWidensTheInputBuffer)
{
    // (35 + 1) / 2 * 120 + 10 = 2170 samples of history.
    const Resampler resampler(35, true, 1.0 / 120, 2.0, 4096.0);
    EXPECT_EQ(resampler.getHistory(), 2170);
    // 4350 exceeds the usual 4096, so the history now sets the size, and the output buffer follows
    // with 4350 * 2 + 2 = 8702.
    EXPECT_EQ(resampler.getInputBufferSize(), 2 * 2170 + 10);
    EXPECT_EQ(resampler.getOutputBufferSize(), static_cast<int>((2 * 2170 + 10) * 2.0 + 2));
}

TEST(Resampler, everyResamplerSharesOneFilterTableAcrossThreads)
{
    std::vector<const Tolvane::ResamplerFilterTable*> tables(8, nullptr);
    std::vector<std::thread> threads;
    // The resampler is a temporary that is gone after the statement; only the table's address is
    // kept, and it is compared, never read through. Each thread has its own slot, and i is copied
    // because the loop changes it.
    for (size_t i = 0; i < tables.size(); ++i)
        threads.emplace_back([&tables, i] { tables[i] = &editorResampler()->getFilterTable(); });
    for (auto& thread : threads)
        thread.join();
    const auto resampler = editorResampler();
    for (const auto* table : tables)
        EXPECT_EQ(table, &resampler->getFilterTable());
    // Other constants get their own table.
    const Resampler other(11, true, 1.0 / 12, 12.0, 4096.0);
    EXPECT_NE(&other.getFilterTable(), &resampler->getFilterTable());
    // (11 - 1) / 2 * 4096 entries.
    EXPECT_EQ(other.getFilterTable().wingLength, 20480);
}

TEST(Resampler, impulseOf500FramesAt44100GivesTheFilterCentreFirstAnd545Samples)
{
    const auto resampler = editorResampler();
    const std::vector<double> output = convert(*resampler, impulse(500), 48000.0 / 44100, 1024);
    // Outputs lie 44100 / 48000 = 0.91875 input samples apart. Output 544 falls at 499.8, still
    // inside the 500 frames, and output 545 would fall at 500.7, so there are 545 counting from 0.
    ASSERT_EQ(output.size(), 545u);
    EXPECT_DOUBLE_EQ(output[0], 0.9);
    EXPECT_EQ(static_cast<float>(output[0]), 0.9f);
}

TEST(Resampler, constantInputKeepsUnityGainUpAndDown)
{
    for (double inputRate : {44100.0, 88200.0, 96000.0, 176400.0, 192000.0})
    {
        const auto resampler = editorResampler();
        // 6000 samples are enough for every rate: from 192 kHz the last output lies at input 1023
        // * 4 = 4092, and the filter reaches 68 samples further.
        const std::vector<double> output =
            convert(*resampler, std::vector<double>(6000, 1.0), 48000 / inputRate, 1024);
        ASSERT_EQ(output.size(), 1024u) << inputRate;
        // Up to here the filter still covers the silence before the input. Its wing is 17 input
        // samples when converting up, or 17 * 48000 / 44100 = 18.5 outputs, and 17 outputs when
        // converting down.
        for (size_t i = 19; i < output.size(); ++i)
            ASSERT_NEAR(output[i], 1.0, 0.0005) << "sample " << i << " from " << inputRate << " Hz";
        // The first samples ring around 1.0.
        EXPECT_GT(peak(output, 0, 19), 1.0005) << inputRate;
    }
}

TEST(Resampler, passesTonesBelowTheCutoffAndStopsThoseAbove)
{
    const auto resampler = editorResampler();
    // 96 kHz to 48 kHz: 6 kHz passes, 30 kHz (above the new Nyquist) is stopped.
    const std::vector<double> pass = convert(*resampler, sine(8000, 6000.0 / 96000), 0.5, 1024);
    EXPECT_NEAR(peak(pass, 200, 1000), 1.0, 0.01);
    // The first conversion could hand out only 1024 of about 4000 outputs; without the reset the
    // rest would come out as the start of the second.
    resampler->reset();
    const std::vector<double> stop = convert(*resampler, sine(8000, 30000.0 / 96000), 0.5, 1024);
    // Unfiltered, the 30 kHz tone would fold down to 48 - 30 = 18 kHz at full strength.
    EXPECT_LT(peak(stop, 200, 1000), 0.001);
}

TEST(Resampler, factorOutsideTheRangeReturnsMinusOneAndChangesNothing)
{
    const auto resampler = editorResampler();
    const std::vector<double> input = sine(3000, 0.01);
    std::vector<double> output(1024, 7.0);
    // One factor lies above 12 and one below 1/12, which is about 0.083.
    for (double factor : {13.0, 0.05})
    {
        int used = 0;
        EXPECT_EQ(resampler->process(input.data(), 3000, true, used, output.data(), factor, 1024), -1)
            << factor;
        EXPECT_EQ(used, 0);
        EXPECT_EQ(output[0], 7.0);
    }
    const auto fresh = editorResampler();
    // Equality with a fresh resampler shows that the refused calls left no input behind.
    EXPECT_EQ(convert(*resampler, input, 0.5, 1024), convert(*fresh, input, 0.5, 1024));
}

TEST(Resampler, outputThatDoesNotFitIsHandedOutByLaterCalls)
{
    const std::vector<double> input = sine(5000, 0.013);
    const auto whole = editorResampler();
    const std::vector<double> expected = convert(*whole, input, 48000.0 / 44100, 6000);
    ASSERT_GT(expected.size(), 5000u);

    const auto piecewise = editorResampler();
    std::vector<double> collected;
    std::vector<double> chunk(37);
    // This stays outside the loop because it carries the position in the input from call to call,
    // while the input pointer remains the same.
    int used = 0;
    // About 5443 outputs in chunks of 37 need 148 calls, so the limit only ends a loop that would
    // never return 0.
    for (int calls = 0; calls < 1000; ++calls)
    {
        const int produced =
            piecewise->process(input.data(), static_cast<int>(input.size()), true, used, chunk.data(),
                               48000.0 / 44100, static_cast<int>(chunk.size()));
        if (produced == 0)
            break;
        collected.insert(collected.end(), chunk.begin(), chunk.begin() + produced);
    }
    EXPECT_EQ(collected, expected);
}

TEST(Resampler, inputGivenInPiecesGivesTheSameOutputAsAtOnce)
{
    const std::vector<double> input = sine(9000, 0.02);
    const auto whole = editorResampler();
    const std::vector<double> expected = convert(*whole, input, 0.25, 3000);

    const auto streamed = editorResampler();
    std::vector<double> collected;
    std::vector<double> chunk(3000);
    for (size_t start = 0; start < input.size(); start += 1000)
    {
        // Only the ninth piece, starting at 8000, carries the last flag. An earlier one would end
        // the signal too soon.
        const bool last = start + 1000 >= input.size();
        int used = 0;
        int produced;
        // A piece is offered again until it is used up or a call gives nothing; used tells how
        // much of it has been taken.
        do
        {
            produced = streamed->process(input.data() + start, 1000, last, used, chunk.data(), 0.25, 3000);
            collected.insert(collected.end(), chunk.begin(), chunk.begin() + produced);
        } while (produced > 0 && used < 1000);
    }
    ASSERT_EQ(collected.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(collected[i], expected[i], 1e-12) << i;
}

TEST(Resampler, resetForgetsHistoryAndPendingOutput)
{
    const auto resampler = editorResampler();
    std::vector<double> output(10);
    int used = 0;
    const std::vector<double> noise = sine(4000, 0.37, 0.8);
    // Room for 10 of some 8000 outputs leaves plenty pending, along with history, for the reset to
    // drop.
    resampler->process(noise.data(), 4000, true, used, output.data(), 2.0, 10);
    resampler->reset();
    const auto fresh = editorResampler();
    EXPECT_EQ(convert(*resampler, impulse(300), 2.0, 1024), convert(*fresh, impulse(300), 2.0, 1024));
}

TEST(Resampler, withoutInterpolationTheCentreValueStillComesFirst)
{
    Resampler resampler(35, false, 1.0 / 12, 12.0, 4096.0);
    const std::vector<double> output = convert(resampler, impulse(500), 48000.0 / 44100, 1024);
    ASSERT_EQ(output.size(), 545u);
    // The first output falls exactly on a table entry, so interpolation has nothing to add there.
    EXPECT_DOUBLE_EQ(output[0], 0.9);
    resampler.reset();
    const std::vector<double> down = convert(resampler, std::vector<double>(4000, 1.0), 0.5, 1024);
    EXPECT_NEAR(down[500], 1.0, 0.001);
}

namespace
{

// Output k evaluated on its own: the two wings of the table around input time k / factor, with
// the table stepped by min(1, factor) input periods.
double directOutput(const Tolvane::ResamplerFilterTable& table, const std::vector<double>& input,
                    double factor, double time)
{
    // Input outside the signal counts as zero, both before its start and after its end.
    const auto x = [&input](long i)
    {
        return i >= 0 && i < static_cast<long>(input.size()) ? input[static_cast<size_t>(i)] : 0.0;
    };
    // For h = 10.25 this is filter(10) + 0.25 * delta(10).
    const auto c = [&table](double h)
    {
        const int index = static_cast<int>(h);
        return table.filter(index) + (h - index) * table.delta(index);
    };
    // At a factor of 0.5 the step is 2048 entries, which stretches the wing from 17 to 34 input
    // samples and halves the cutoff.
    const double step = std::min(1.0, factor) * 4096;
    const long i = static_cast<long>(std::floor(time));
    const double phase = time - static_cast<double>(i);
    double sum = 0.0;
    for (long m = 0; phase * step + static_cast<double>(m) * step < table.wingLength; ++m)
        sum += c(phase * step + static_cast<double>(m) * step) * x(i - m);
    // The right wing begins with the next sample, at distance 1 - phase, so at phase 0 the centre
    // is counted once, by the left wing.
    for (long m = 0; (1 - phase) * step + static_cast<double>(m) * step < table.wingLength - 1; ++m)
        sum += c((1 - phase) * step + static_cast<double>(m) * step) * x(i + 1 + m);
    // A smaller step adds up more terms, about 1 / factor times as many; scaling by the factor
    // brings the gain back to one.
    return std::min(factor, 1.0) * sum;
}

} // namespace

TEST(Resampler, everyOutputIsTheFilterSumAroundItsInputTime)
{
    std::vector<double> input = sine(3000, 0.011, 0.6);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] += 0.3 * std::sin(0.7 * static_cast<double>(i));
    for (double inputRate : {44100.0, 88200.0, 96000.0, 176400.0, 192000.0})
    {
        const double factor = 48000 / inputRate;
        const auto resampler = editorResampler();
        // 600 outputs from 192 kHz reach input 2396 and the filter 68 further, so the end of the
        // 3000 samples plays no part.
        const std::vector<double> output = convert(*resampler, input, factor, 600);
        ASSERT_EQ(output.size(), 600u);
        double time = 0.0;
        for (size_t k = 0; k < output.size(); ++k, time += 1 / factor)
            // Times accumulate from another origin there, so the phases differ in the last bits.
            ASSERT_NEAR(output[k], directOutput(resampler->getFilterTable(), input, factor, time), 1e-9)
                << "sample " << k << " from " << inputRate << " Hz";
    }
}

#include "CabinetImport/Resampler.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace Tolvane
{
ResamplerFilterTable::ResamplerFilterTable(int filterLengthMultiplier, double tableResolution)
    : wingLength(0), coefficients(nullptr),
      computed(designFilterWing(filterLengthMultiplier, tableResolution))
{
    wingLength = static_cast<int>(computed.size());
    coefficients = computed.data();
}

ResamplerFilterTable::ResamplerFilterTable(const Coefficient* entries, int length)
    : wingLength(length), coefficients(entries)
{
}

std::shared_ptr<const ResamplerFilterTable> ResamplerFilterTable::shared(int filterLengthMultiplier,
                                                                         double tableResolution)
{
    if (filterLengthMultiplier == builtInFilterWing.filterLengthMultiplier &&
        tableResolution == builtInFilterWing.tableResolution)
    {
        static const auto builtIn =
            std::make_shared<const ResamplerFilterTable>(builtInFilterWing.entries, builtInFilterWing.length);
        return builtIn;
    }
    static std::mutex mutex;
    static std::map<std::pair<int, double>, std::shared_ptr<const ResamplerFilterTable>> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    auto& table = tables[{filterLengthMultiplier, tableResolution}];
    if (!table)
        table = std::make_shared<const ResamplerFilterTable>(filterLengthMultiplier, tableResolution);
    return table;
}

Resampler::Resampler(int filterLengthMultiplier, bool interpolateTable, double minimumFactorAllowed,
                     double maximumFactorAllowed, double resolution)
    : tableResolution(resolution), interpolate(interpolateTable), minimumFactor(minimumFactorAllowed),
      maximumFactor(maximumFactorAllowed),
      table(ResamplerFilterTable::shared(filterLengthMultiplier, resolution))
{
    for (double factor : {minimumFactor, maximumFactor})
        history = std::max(
            history, static_cast<int>((filterLengthMultiplier + 1) / 2.0 * std::max(1.0, 1.0 / factor) + 10));
    inputBufferSize = history < 2044 ? 4096 : 2 * history + 10;
    inputBuffer.assign(static_cast<size_t>(inputBufferSize + history), 0.0);
    outputBufferSize = static_cast<int>(inputBufferSize * maximumFactor + 2);
    outputBuffer.reset(new double[static_cast<size_t>(outputBufferSize)]);
    // A wing has at most one tap per table step of the smallest factor, and one more.
    const auto taps =
        static_cast<size_t>(table->wingLength / std::min(1.0, minimumFactor) / tableResolution + 2);
    tapWeights = std::make_unique<ResamplerTapWeights>(taps);
    reset();
}

Resampler::~Resampler() = default;

void Resampler::reset()
{
    std::fill(inputBuffer.begin(), inputBuffer.begin() + history, 0.0);
    readPosition = history;
    pending = 0;
    time = history;
}

int Resampler::movePendingOutput(double* output, int capacity)
{
    const int count = std::min(capacity, pending);
    std::copy(outputBuffer.get(), outputBuffer.get() + count, output);
    std::copy(outputBuffer.get() + count, outputBuffer.get() + pending, outputBuffer.get());
    pending -= count;
    return count;
}

int Resampler::process(const double* input, int inputCount, bool last, int& inputUsed, double* output,
                       double factor, int outputCapacity)
{
    if (factor < minimumFactor || factor > maximumFactor)
        return -1;
    int produced = 0;
    if (pending > 0 && outputCapacity > 0)
        produced = movePendingOutput(output, outputCapacity);
    if (pending > 0)
        return produced;

    for (;;)
    {
        const int count = std::max(0, std::min(inputBufferSize - readPosition, inputCount - inputUsed));
        std::copy(input + inputUsed, input + inputUsed + count, inputBuffer.begin() + readPosition);
        inputUsed += count;
        readPosition += count;

        int available;
        if (last && inputUsed >= inputCount)
        {
            std::fill(inputBuffer.begin() + readPosition, inputBuffer.begin() + readPosition + history, 0.0);
            available = readPosition - history;
        }
        else
            available = readPosition - 2 * history;
        if (available <= 0)
            break;

        const double scale = std::min(factor, 1.0);
        pending =
            factor >= 1.0 ? upwardStep(available, factor, scale) : downwardStep(available, factor, scale);

        // Keep the history the filter needs in front of the next position.
        const int creep = static_cast<int>(time) - history;
        time -= creep;
        readPosition -= creep;
        std::memmove(inputBuffer.data(), inputBuffer.data() + creep,
                     static_cast<size_t>(readPosition) * sizeof(double));

        if (pending > 0 && produced < outputCapacity)
            produced += movePendingOutput(output + produced, outputCapacity - produced);
        if (pending > 0)
            break;
    }
    return produced;
}

// The weights of one output's taps: each table entry with its fraction of the next entry's
// difference, for the left wing over x[0], x[-1], ... and the right wing over x[1], x[2], ...
struct ResamplerTapWeights
{
    explicit ResamplerTapWeights(size_t capacity) : left(capacity), right(capacity) {}

    std::vector<double> left;
    std::vector<double> right;
    int leftTaps = 0;
    int rightTaps = 0;
};

namespace
{

using Coefficient = ResamplerFilterTable::Coefficient;

// Where tap m of a wing reads the table: an entry and the fraction towards the next one.
struct Tap
{
    int index;
    double fraction;
};

// Taps that advance by a whole number of entries: each keeps the start's fraction.
struct FixedSteps
{
    FixedSteps(double start, int tableStep, bool interpolate)
        : first(static_cast<int>(start)), step(tableStep), fraction(interpolate ? start - first : 0.0)
    {
    }
    Tap at(int m) const { return {first + m * step, fraction}; }

    int first;
    int step;
    double fraction;
};

// Taps that advance by a fractional step: each position is reckoned from the start.
struct ScaledSteps
{
    Tap at(int m) const
    {
        const double position = start + m * step;
        const int index = static_cast<int>(position);
        return {index, interpolate ? position - index : 0.0};
    }

    double start;
    double step;
    bool interpolate;
};

double weight(const ResamplerFilterTable& table, Tap tap)
{
    const Coefficient& entry = table.coefficients[tap.index];
    return entry.value + tap.fraction * entry.delta;
}

// The filter around x[0] and x[1], keeping the weights in weights: the left wing while its entries
// stay below the table length, the right wing while they stay below length - 1. Each wing sums its
// taps in order; both are walked together while both last, which lets the two sums proceed side by
// side.
template <typename Steps>
double weighAndFilter(const ResamplerFilterTable& table, const double* x, const Steps& leftSteps,
                      const Steps& rightSteps, ResamplerTapWeights& weights)
{
    const int leftLimit = table.wingLength;
    const int rightLimit = table.wingLength - 1;
    double* leftWeights = weights.left.data();
    double* rightWeights = weights.right.data();
    double left = 0.0;
    double right = 0.0;
    int m = 0;
    for (Tap l = leftSteps.at(0), r = rightSteps.at(0); l.index < leftLimit && r.index < rightLimit;
         ++m, l = leftSteps.at(m), r = rightSteps.at(m))
    {
        leftWeights[m] = weight(table, l);
        rightWeights[m] = weight(table, r);
        left += leftWeights[m] * x[-m];
        right += rightWeights[m] * x[1 + m];
    }
    int n = m;
    for (Tap l = leftSteps.at(n); l.index < leftLimit; l = leftSteps.at(++n))
    {
        leftWeights[n] = weight(table, l);
        left += leftWeights[n] * x[-n];
    }
    weights.leftTaps = n;
    n = m;
    for (Tap r = rightSteps.at(n); r.index < rightLimit; r = rightSteps.at(++n))
    {
        rightWeights[n] = weight(table, r);
        right += rightWeights[n] * x[1 + n];
    }
    weights.rightTaps = n;
    return left + right;
}

// The same filter with the weights kept from an output of the same phase.
double filter(const double* x, const ResamplerTapWeights& weights)
{
    const double* leftWeights = weights.left.data();
    const double* rightWeights = weights.right.data();
    const int common = std::min(weights.leftTaps, weights.rightTaps);
    double left = 0.0;
    double right = 0.0;
    int m = 0;
    for (; m < common; ++m)
    {
        left += leftWeights[m] * x[-m];
        right += rightWeights[m] * x[1 + m];
    }
    for (int n = m; n < weights.leftTaps; ++n)
        left += leftWeights[n] * x[-n];
    for (int n = m; n < weights.rightTaps; ++n)
        right += rightWeights[n] * x[1 + n];
    return left + right;
}

} // namespace

template <typename MakeSteps>
int Resampler::produce(int inputSamples, double factor, double scale, double phaseScale, double tableStep,
                       const MakeSteps& stepsFrom)
{
    const double* x = inputBuffer.data();
    const double timeStep = 1.0 / factor;
    const double end = time + inputSamples;
    // The weights depend only on the phase, which repeats exactly when the time step is whole.
    ResamplerTapWeights& weights = *tapWeights;
    double weightedPhase = -1.0;
    int count = 0;
    while (time < end)
    {
        const int i = static_cast<int>(time);
        const double phase = time - i;
        double sum;
        if (phase == weightedPhase)
            sum = filter(x + i, weights);
        else
        {
            double rightStart = (1.0 - phase) * phaseScale;
            if (1.0 - phase == 0.0)
                rightStart += tableStep;
            sum =
                weighAndFilter(*table, x + i, stepsFrom(phase * phaseScale), stepsFrom(rightStart), weights);
            weightedPhase = phase;
        }
        outputBuffer[count++] = scale * sum;
        time += timeStep;
    }
    return count;
}

int Resampler::upwardStep(int inputSamples, double factor, double scale)
{
    const int step = static_cast<int>(tableResolution);
    return produce(inputSamples, factor, scale, tableResolution, step,
                   [this, step](double start) { return FixedSteps(start, step, interpolate); });
}

int Resampler::downwardStep(int inputSamples, double factor, double scale)
{
    const double step = std::min(tableResolution, factor * tableResolution);
    return produce(inputSamples, factor, scale, step, step,
                   [this, step](double start) {
                       return ScaledSteps{start, step, interpolate};
                   });
}

} // namespace Tolvane

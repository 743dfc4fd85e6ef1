#pragma once

#include "CabinetImport/ResamplerFilterDesign.h"

#include <memory>
#include <vector>

// Bandlimited-interpolation sample-rate converter over a Kaiser-windowed sinc table.
//
// One object is used by one thread at a time. The filter table depends only on the filter length
// multiplier and the table resolution; it is built into the program for the editor's pair, computed
// once per process for any other, and shared read-only by every Resampler, on any thread.

namespace Tolvane
{

// The right wing of the symmetric lowpass filter and the differences between its entries.
struct ResamplerFilterTable
{
    using Coefficient = FilterCoefficient;

    // Computes the table; the wing has (int)((multiplier - 1) * resolution / 2) entries.
    ResamplerFilterTable(int filterLengthMultiplier, double tableResolution);
    // Uses the length entries at entries, which must outlive the table, without copying them.
    ResamplerFilterTable(const Coefficient* entries, int length);

    ResamplerFilterTable(const ResamplerFilterTable&) = delete;
    ResamplerFilterTable& operator=(const ResamplerFilterTable&) = delete;

    // The process-wide table for these constants: the built-in one for the editor's constants,
    // otherwise computed by the first caller. Thread-safe; the table lives until the process ends.
    static std::shared_ptr<const ResamplerFilterTable> shared(int filterLengthMultiplier,
                                                              double tableResolution);

    double filter(int i) const { return coefficients[i].value; }
    double delta(int i) const { return coefficients[i].delta; }

    int wingLength;
    // wingLength entries: those computed, or the ones given.
    const Coefficient* coefficients;

private:
    std::vector<Coefficient> computed;
};

struct ResamplerTapWeights;

class Resampler
{
public:
    // Factors are output rate / input rate. The editor uses (35, true, 1.0 / 12, 12, 4096).
    // Requires filterLengthMultiplier >= 3, tableResolution >= 1 and 0 < minimumFactor <= maximumFactor.
    Resampler(int filterLengthMultiplier, bool interpolate, double minimumFactor, double maximumFactor,
              double tableResolution);
    virtual ~Resampler();

    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Forgets all input history and pending output.
    void reset();

    // Converts input[inputUsed .. inputCount) by factor into output (room for outputCapacity
    // samples), advancing inputUsed past the input it took. Set last with the final input so that
    // the signal is flushed through the filter. Samples that do not fit stay pending and come
    // first in the next call. Returns the number of samples written, or -1 (and changes nothing)
    // when factor is outside the minimum and maximum factors.
    int process(const double* input, int inputCount, bool last, int& inputUsed, double* output, double factor,
                int outputCapacity);

    // Input samples kept on each side of the filter.
    int getHistory() const { return history; }
    int getInputBufferSize() const { return inputBufferSize; }
    int getOutputBufferSize() const { return outputBufferSize; }
    const ResamplerFilterTable& getFilterTable() const { return *table; }

private:
    // Produce the outputs for inputSamples input samples into the output buffer; return their count.
    int upwardStep(int inputSamples, double factor, double scale);
    int downwardStep(int inputSamples, double factor, double scale);
    template <typename MakeSteps>
    int produce(int inputSamples, double factor, double scale, double phaseScale, double tableStep,
                const MakeSteps& stepsFrom);
    int movePendingOutput(double* output, int capacity);

    double tableResolution;
    bool interpolate;
    double minimumFactor;
    double maximumFactor;
    std::shared_ptr<const ResamplerFilterTable> table;

    double time = 0.0;
    int history = 0;
    int inputBufferSize = 0;
    std::vector<double> inputBuffer;
    int readPosition = 0;
    int outputBufferSize = 0;
    // Left uninitialised: only the samples produced are read, and most of its pages are never touched.
    std::unique_ptr<double[]> outputBuffer;
    int pending = 0;
    // The tap weights of the last output produced.
    std::unique_ptr<ResamplerTapWeights> tapWeights;
};

} // namespace Tolvane

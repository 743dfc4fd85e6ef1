/*
 * Turns a CabinetDesign into a cabinet file by calculation alone. A unit impulse and one delayed
 * echo pass through six filter sections in series, the result is scaled to a fixed peak and stored
 * in both halves of a cabinet, and the data file writer turns that into bytes. Filter state lives
 * only during one call, so equal designs give equal output.
 */
#include "FactoryCabinetSynthesis.h"

#include "DataFiles/TolvaneDataFile.h"

#include <cmath>

namespace FactoryCabinetSynthesis
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// A second-order section in direct form I with the audio-EQ-cookbook designs.
class Biquad
{
public:
    // Gain is 1 at zero frequency, where numerator and denominator both sum to 2 - 2c.
    static Biquad lowPass(double frequency, double q)
    {
        const double w = 2.0 * pi * frequency / sampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        return Biquad((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    }

    // The numerator sums to zero, so a constant input is removed; the gain reaches 1 at half the
    // sample rate.
    static Biquad highPass(double frequency, double q)
    {
        const double w = 2.0 * pi * frequency / sampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        return Biquad((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    }

    static Biquad peak(double frequency, double q, double gainDb)
    {
        // Half the decibels go into the numerator and half into the denominator, so the gain at
        // the centre is a squared. For 6 dB, a is about 1.41 and the gain about 2.
        const double a = std::pow(10.0, gainDb / 40.0);
        const double w = 2.0 * pi * frequency / sampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        return Biquad(1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
    }

    double process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other order would overwrite x1 before it was saved.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    // Dividing by d0 makes the leading feedback coefficient 1, which lets process() leave it out.
    Biquad(double n0, double n1, double n2, double d0, double d1, double d2)
        : b0(n0 / d0), b1(n1 / d0), b2(n2 / d0), a1(d1 / d0), a2(d2 / d0)
    {
    }

    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

std::vector<double> impulseResponse(const CabinetDesign& design)
{
    // Butterworth pairs give fourth-order slopes at both ends; the low cut sits below the
    // resonance so the cabinet's thump survives.
    Biquad chain[] = {Biquad::highPass(design.lowCutHz, 0.7071),
                      Biquad::highPass(design.lowCutHz, 0.7071),
                      Biquad::peak(design.resonanceHz, design.resonanceQ, design.resonanceGainDb),
                      Biquad::peak(design.presenceHz, design.presenceQ, design.presenceGainDb),
                      Biquad::lowPass(design.rollOffHz, 0.5412),
                      Biquad::lowPass(design.rollOffHz, 1.3066)};
    // Rounds to the nearest sample: 1.9 ms is 91.2 samples and gives 91, 4.2 ms is 201.6 and gives
    // 202. An echo at or past the response length would be left out.
    const size_t delay = static_cast<size_t>(design.reflectionMs * sampleRate / 1000.0 + 0.5);
    std::vector<double> response(Tolvane::TolvaneData::cabinetHalfSampleCount);
    for (size_t i = 0; i < response.size(); ++i)
    {
        double x = i == 0 ? 1.0 : 0.0;
        if (i == delay)
            x += design.reflectionGain;
        // Must be a reference: a copy would lose the section's state after each sample.
        for (Biquad& section : chain)
            x = section.process(x);
        response[i] = x;
    }
    return response;
}
} // namespace

// The table is built on the first call and lives until the program ends, so references to its
// designs stay valid. Values follow the field order of CabinetDesign; "1x12" has its low cut at 55
// Hz and a resonance of 5 dB at 95 Hz.
const std::vector<CabinetDesign>& cabinetDesigns()
{
    // 10-inch drivers are brighter, 15-inch ones deeper, the 8x10 boxes fuller.
    static const std::vector<CabinetDesign> designs = {
        {"1x12", "1x12.cab", 0, 55.0, 95.0, 1.4, 5.0, 2200.0, 1.2, 3.0, 5200.0, 1.9, 0.25},
        {"1x15", "1x15.cab", 1, 38.0, 68.0, 1.2, 6.0, 1100.0, 1.0, 2.0, 3300.0, 2.4, 0.30},
        {"2x15", "2x15.cab", 2, 35.0, 62.0, 1.1, 7.0, 1300.0, 0.9, 2.5, 3600.0, 3.1, 0.35},
        {"4x10", "4x10.cab", 0, 60.0, 105.0, 1.5, 4.0, 3400.0, 1.1, 5.0, 6800.0, 2.2, 0.30},
        {"8x10 Boogie", "8x10_Boogie.cab", 1, 45.0, 85.0, 1.0, 7.0, 2800.0, 0.9, 4.0, 5600.0, 3.6, 0.40},
        {"8x10 SVT", "8x10_SVT.cab", 2, 42.0, 78.0, 0.9, 8.0, 500.0, 0.8, 3.5, 4600.0, 4.2, 0.45},
    };
    return designs;
}

Tolvane::TolvaneData::Cabinet synthesiseCabinet(const CabinetDesign& design)
{
    const std::vector<double> response = impulseResponse(design);
    // The largest absolute value, since the peak may be negative. It is above zero for these
    // designs: the first sample is the product of the sections' positive b0 values.
    double peak = 0.0;
    for (double x : response)
        peak = std::fmax(peak, std::fabs(x));

    Tolvane::TolvaneData::Cabinet cabinet;
    const size_t half = Tolvane::TolvaneData::cabinetHalfSampleCount;
    for (size_t i = 0; i < half; ++i)
    {
        // Scaled in double and narrowed once; the largest sample ends at peakMagnitude in size,
        // with its sign kept.
        const float sample = static_cast<float>(response[i] * (peakMagnitude / peak));
        cabinet.samples[i] = sample;
        cabinet.samples[half + i] = sample;
    }
    cabinet.name = design.name;
    return cabinet;
}

std::vector<uint8_t> cabinetFile(const CabinetDesign& design)
{
    Tolvane::VectorOutputStream stream;
    // The header index goes to the writer separately, as synthesiseCabinet() doesn't put it in the
    // cabinet.
    Tolvane::writeCabinetFile(synthesiseCabinet(design), design.headerIndex, stream);
    return stream.getBytes();
}

} // namespace FactoryCabinetSynthesis

#pragma once

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The fitting steps' fixtures (Tests/Data/Audio/Fitting/make-fixtures.sh), the formulas their
// expected values come from, and sox's reading of audio files.

namespace FittingFixtures
{

inline std::string path(const std::string& name)
{
    const char* data = std::getenv("LOWRIG_TEST_DATA");
    return std::string(data != nullptr ? data : "Tests/Data") + "/Audio/" + name;
}

inline std::string fittingPath(const std::string& name)
{
    return path("Fitting/" + name);
}

// 20 log10 |sum x[n] exp(-i 2 pi hz n / rate)|, summed directly.
template <typename Sample>
double directDftDb(const std::vector<Sample>& samples, double hz, int rate)
{
    const long double step = -2.0L * 3.14159265358979323846264338327950288L * hz / rate;
    long double re = 0.0L;
    long double im = 0.0L;
    for (size_t n = 0; n < samples.size(); ++n)
    {
        re += static_cast<long double>(samples[n]) * std::cos(step * static_cast<long double>(n));
        im += static_cast<long double>(samples[n]) * std::sin(step * static_cast<long double>(n));
    }
    return static_cast<double>(10.0L * std::log10(re * re + im * im));
}

// The fixtures' low-pass: the Audio EQ Cookbook biquad at f0 = 60 Hz, Q = 6, times 0.5.
struct Lowpass
{
    explicit Lowpass(int sampleRate) : rate(sampleRate)
    {
        const double w0 = 2.0 * std::acos(-1.0) * 60.0 / rate;
        const double alpha = std::sin(w0) / (2.0 * 6.0);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 - std::cos(w0)) / 2.0 / a0;
        b1 = (1.0 - std::cos(w0)) / a0;
        b2 = b0;
        a1 = -2.0 * std::cos(w0) / a0;
        a2 = (1.0 - alpha) / a0;
    }

    // h[n], by the recursion from rest.
    std::vector<double> impulseResponse(int count) const
    {
        std::vector<double> h(static_cast<size_t>(count));
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (int n = 0; n < count; ++n)
        {
            const double x = n == 0 ? 1.0 : 0.0;
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            h[static_cast<size_t>(n)] = 0.5 * y;
        }
        return h;
    }

    // The dB at hz of the first length samples of the response: H(z) less the tail from sample
    // length on, z^-length (h[N] + (h[N+1] + a1 h[N]) z^-1) / (1 + a1 z^-1 + a2 z^-2).
    double truncatedDb(double hz, int length) const
    {
        const std::complex<double> zInverse = std::polar(1.0, -2.0 * std::acos(-1.0) * hz / rate);
        const std::complex<double> denominator = 1.0 + a1 * zInverse + a2 * zInverse * zInverse;
        const std::complex<double> whole =
            0.5 * (b0 + b1 * zInverse + b2 * zInverse * zInverse) / denominator;
        const auto h = impulseResponse(length + 2);
        const double hN = h[static_cast<size_t>(length)];
        const double hN1 = h[static_cast<size_t>(length) + 1];
        const std::complex<double> tail =
            std::pow(zInverse, length) * (hN + (hN1 + a1 * hN) * zInverse) / denominator;
        return 20.0 * std::log10(std::abs(whole - tail));
    }

    int rate;
    double b0, b1, b2, a1, a2;
};

// What command prints on standard output.
inline std::string shellOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            output.append(buffer, read);
        pclose(pipe);
    }
    return output;
}

// The samples of an audio file as sox decodes them.
inline std::vector<float> soxSamples(const std::string& path)
{
    const std::string raw = shellOutput("sox '" + path + "' -t f32 - 2>/dev/null");
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

} // namespace FittingFixtures

#pragma once

#include <complex>
#include <cstddef>
#include <vector>

// Real discrete Fourier transforms of any length, through FFTW. Unnormalised as FFTW's are: the
// forward transform gives bins 0..length/2 of sum x[k] exp(-2 pi i j k / length), and the inverse
// of those bins gives length times the signal. Any thread may call these; FFTW's planner, which is
// not thread-safe, is entered under one process-wide lock, and its plans are not kept.

namespace Tolvane
{

// The length / 2 + 1 bins of samples[0..count) padded with zeros to length (count <= length).
std::vector<std::complex<double>> forwardRealTransform(const double* samples, size_t count, size_t length);

// The length real samples whose bins 0..length/2 are bins (bins.size() == length / 2 + 1).
std::vector<double> inverseRealTransform(const std::vector<std::complex<double>>& bins, size_t length);

} // namespace Tolvane

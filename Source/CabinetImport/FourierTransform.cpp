/*
 * Runs real FFTs one at a time: each call copies its data into fresh FFTW-allocated arrays, plans
 * over them, executes the plan once and copies the result into a vector. Planning and plan
 * destruction share plannerLock, while execution runs outside it, so transforms on different
 * threads can overlap.
 */
#include "CabinetImport/FourierTransform.h"

#include <fftw3.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace Tolvane
{
namespace
{

std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}

struct FftwFree
{
    void operator()(void* memory) const { fftw_free(memory); }
};

template <typename T>
std::unique_ptr<T[], FftwFree> fftwArray(size_t count)
{
    return std::unique_ptr<T[], FftwFree>(
        static_cast<T*>(fftw_malloc(sizeof(T) * std::max<size_t>(count, 1))));
}

// Plans with FFTW_ESTIMATE, which leaves the arrays alone while planning, and runs the plan once.
template <typename MakePlan>
void runOnce(const MakePlan& makePlan)
{
    fftw_plan plan = nullptr;
    {
        const std::lock_guard<std::mutex> guard(plannerLock());
        plan = makePlan();
    }
    fftw_execute(plan);
    // Destroying a plan touches the planner's shared state too, so the lock is taken again; the
    // first guard ended before the execution.
    const std::lock_guard<std::mutex> guard(plannerLock());
    fftw_destroy_plan(plan);
}

} // namespace

std::vector<std::complex<double>> forwardRealTransform(const double* samples, size_t count, size_t length)
{
    const size_t binCount = length / 2 + 1;
    auto input = fftwArray<double>(length);
    auto output = fftwArray<fftw_complex>(binCount);
    // std::copy returns the end of what it wrote, so the fill covers just the rest: count 3 and
    // length 5 zero entries 3 and 4.
    std::fill(std::copy(samples, samples + std::min(count, length), input.get()), input.get() + length, 0.0);
    runOnce(
        [&]
        { return fftw_plan_dft_r2c_1d(static_cast<int>(length), input.get(), output.get(), FFTW_ESTIMATE); });
    std::vector<std::complex<double>> bins(binCount);
    for (size_t i = 0; i < binCount; ++i)
        bins[i] = {output[i][0], output[i][1]};
    return bins;
}

std::vector<double> inverseRealTransform(const std::vector<std::complex<double>>& bins, size_t length)
{
    const size_t binCount = length / 2 + 1;
    auto input = fftwArray<fftw_complex>(binCount);
    auto output = fftwArray<double>(length);
    for (size_t i = 0; i < binCount; ++i)
    {
        // Missing bins read as zero. FFTW may overwrite a c2r transform's input, so it works on
        // this copy and leaves the caller's bins alone.
        const std::complex<double> bin = i < bins.size() ? bins[i] : std::complex<double>();
        input[i][0] = bin.real();
        input[i][1] = bin.imag();
    }
    runOnce(
        [&]
        { return fftw_plan_dft_c2r_1d(static_cast<int>(length), input.get(), output.get(), FFTW_ESTIMATE); });
    return std::vector<double>(output.get(), output.get() + length);
}

} // namespace Tolvane

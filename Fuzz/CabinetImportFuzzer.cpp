// The import of an impulse file as a cabinet over any bytes: it succeeds with finite samples or
// fails with a unit impulse in each half.

#include "CabinetImport/UserCabinetImporter.h"
#include "FuzzFile.h"
#include "FuzzInput.h"

#include <array>
#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file;
    std::array<float, Tolvane::TolvaneData::cabinetSampleCount> samples;
    samples.fill(std::nanf(""));
    const Tolvane::Result result = Tolvane::importCabinet(file.write(data, size), samples);
    if (result.ok)
    {
        for (float sample : samples)
            FUZZ_CHECK(std::isfinite(sample));
    }
    else
    {
        FUZZ_CHECK(std::strcmp(result.message, "Error loading impulse file") == 0);
        for (size_t i = 0; i < samples.size(); ++i)
            FUZZ_CHECK(samples[i] == (i % Tolvane::cabinetImpulseLength == 0 ? 1.0f : 0.0f));
    }
    return 0;
}

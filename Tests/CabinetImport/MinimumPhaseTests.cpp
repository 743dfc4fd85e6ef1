#include "CabinetImport/FactoryReference.h"
#include "CabinetImport/FittingSteps.h"
#include "CabinetImport/ImpulseFitting.h"
#include "ImpulseFixtures.h"

#include "BuiltInData/BuiltInData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Tolvane;
using namespace FittingFixtures;

namespace
{

// The 1024-sample responses the step is held to: the fixtures' low-pass at 48 kHz, its 44.1 kHz
// version converted as the import does (a band edge near 20 kHz), and the factory cabinets.
std::vector<std::vector<double>> responses()
{
    std::vector<std::vector<double>> all;
    all.push_back(Lowpass(48000).impulseResponse(cabinetImpulseLength));
    ImpulseSource source;
    EXPECT_TRUE(readImpulseSource(fittingPath("lowpass-44100.wav").c_str(), source).ok);
    FittedImpulse fitted;
    EXPECT_TRUE(fitImpulse(source, {}, 0.0, fitted).ok);
    all.emplace_back(fitted.played.begin(), fitted.played.end());
    for (size_t i = 0; i < LowrigBuiltInData::factoryCabinetCount; ++i)
        all.emplace_back(factoryCabinetPlayed(i).begin(), factoryCabinetPlayed(i).end());
    return all;
}

double energy(const std::vector<double>& samples, size_t count)
{
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += samples[i] * samples[i];
    return sum;
}

} // namespace

TEST(MinimumPhase, keepsTheMagnitudeWithin0_1dBUpTo20kHzAndMovesEnergyIntoTheFirst5ms)
{
    const auto all = responses();
    for (size_t r = 0; r < all.size(); ++r)
    {
        SCOPED_TRACE(r);
        const auto& original = all[r];
        const std::vector<double> minimum = minimumPhase(original, cabinetImpulseLength);
        ASSERT_EQ(minimum.size(), original.size());
        // Bins of the 1024-sample grid: 46.875 Hz apart, up to 20 kHz.
        for (int bin = 0; bin * 48000.0 / cabinetImpulseLength <= 20000.0; ++bin)
        {
            const double hz = bin * 48000.0 / cabinetImpulseLength;
            ASSERT_NEAR(directDftDb(minimum, hz, 48000), directDftDb(original, hz, 48000), 0.1) << hz;
        }
        EXPECT_GE(energy(minimum, 240), energy(original, 240));
    }
}

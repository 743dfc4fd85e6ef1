/*
 * Turns played samples and fitting results into the figures of an ImpulseAnalysis. analysePlayed
 * measures the device side alone; analyseFitted starts from its result and adds the source
 * response and the record of the fitting steps.
 */
#include "CabinetImport/ImpulseAnalysis.h"

#include "CabinetImport/FactoryReference.h"
#include "CabinetImport/FittingSteps.h"

#include <utility>
#include <vector>

namespace Tolvane
{
namespace
{

double milliseconds(int samples)
{
    // The leading 1000.0 keeps the arithmetic in floating point, so 24 samples at 48 kHz give 0.5.
    return 1000.0 * samples / cabinetSampleRate;
}

} // namespace

MagnitudeResponse playedResponse(const std::array<float, cabinetImpulseLength>& played)
{
    const std::vector<double> samples(played.begin(), played.end());
    return MagnitudeResponse(samples.data(), cabinetImpulseLength, cabinetSampleRate);
}

MagnitudeResponse sourceResponse(const ImpulseSource& source, ImpulseChannel channel)
{
    const std::vector<double> samples = sourceChannel(source, channel);
    // The source keeps its own rate here, so its bins can differ from the device's; compare the
    // two by frequency, not by index.
    return MagnitudeResponse(samples.data(), static_cast<int>(samples.size()), source.sampleRate);
}

ImpulseAnalysis analyseFitted(const FittedImpulse& fitted, MagnitudeResponse source)
{
    ImpulseAnalysis analysis = analysePlayed(fitted.played);
    analysis.source = std::move(source);
    analysis.trimmedMilliseconds = milliseconds(fitted.trimmedSamples);
    analysis.fadedMilliseconds = milliseconds(fitted.fadedSamples);
    analysis.levelChangeDb = fitted.levelChangeDb;
    return analysis;
}

ImpulseAnalysis analysePlayed(const std::array<float, cabinetImpulseLength>& played)
{
    ImpulseAnalysis analysis;
    analysis.device = playedResponse(played);
    analysis.levelAgainstFactoryDb =
        energyLevelDb(played.data(), cabinetImpulseLength) - factoryCabinetLevelDb();
    return analysis;
}

} // namespace Tolvane

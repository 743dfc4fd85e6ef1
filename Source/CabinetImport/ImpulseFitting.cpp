/*
 * Reads an impulse file, fits it to the cabinet slot and lays out the two halves of a cabinet.
 * readImpulseSource fills an ImpulseSource, and fitImpulse converts the chosen channel, then
 * trims, makes minimum phase, cuts, fades and matches level in that order. The second half comes
 * from the right channel by conversion alone. Results are built in locals and handed over on
 * success, so a failure leaves the caller's output as it was.
 */
#include "CabinetImport/ImpulseFitting.h"

#include "CabinetImport/AudioFileReader.h"
#include "CabinetImport/DeviceRateConverter.h"
#include "CabinetImport/FactoryReference.h"
#include "CabinetImport/FittingSteps.h"

#include <algorithm>
#include <cmath>

namespace Tolvane
{
namespace
{

int fadeLength(const FittingSteps& steps)
{
    // The default 5 ms gives 240 samples at 48 kHz. A setting of 0 would round to no samples, so
    // the count is raised to 1.
    const double milliseconds = std::clamp(steps.fadeMilliseconds, 0.0, maximumFadeMilliseconds);
    return std::clamp(static_cast<int>(std::lround(milliseconds * cabinetSampleRate / 1000.0)), 1,
                      cabinetImpulseLength);
}

// The chosen channel at 48 kHz: the slot's length, or up to fittingInputLimit samples when a step
// looks beyond it.
std::vector<double> convertedChannel(const ImpulseSource& source, const FittingSteps& steps)
{
    const std::vector<double> channel = sourceChannel(source, steps.channel);
    const int frames = static_cast<int>(channel.size());
    DeviceRateConverter converter(source.sampleRate);
    // Trimming moves later samples into the slot, and minimum phase draws on the tail, so both
    // need more than the slot's length converted.
    const int count = steps.trim || steps.minimumPhase ? fittingInputLimit : cabinetImpulseLength;
    return converter.convert(channel.data(), frames, source.fileFrames, count);
}

} // namespace

Result readImpulseSource(const char* path, ImpulseSource& source)
{
    AudioFileFrames file(path);
    const int frames = std::min(file.getFrameCount(), maximumSourceFrames);
    ImpulseSource read;
    read.left.resize(static_cast<size_t>(frames));
    read.right.resize(static_cast<size_t>(frames));
    if (!file.isOpen() || !file.readFirstFrames(frames, read.left.data(), read.right.data()))
        return TOLVANE_ERROR("Error loading impulse file");
    read.sampleRate = file.getSampleRate();
    // The whole file's frame count, which exceeds the vectors' size when the file is longer than
    // maximumSourceFrames.
    read.fileFrames = file.getFrameCount();
    read.stereo = file.isStereo();
    source = std::move(read);
    return Result::success;
}

std::vector<double> sourceChannel(const ImpulseSource& source, ImpulseChannel channel)
{
    switch (channel)
    {
    case ImpulseChannel::Right:
        return source.right;
    case ImpulseChannel::Mid:
    {
        // Indexing right by left's size relies on both having the same length, as
        // readImpulseSource makes them.
        std::vector<double> mid(source.left.size());
        for (size_t i = 0; i < mid.size(); ++i)
            mid[i] = 0.5 * (source.left[i] + source.right[i]);
        return mid;
    }
    case ImpulseChannel::Left:
        break;
    }
    return source.left;
}

Result fitImpulse(const ImpulseSource& source, const FittingSteps& steps, double referenceLevelDb,
                  FittedImpulse& fitted)
{
    FittedImpulse result;
    std::vector<double> samples = convertedChannel(source, steps);
    // Trimming comes first so that the minimum phase input limit counts from the onset and isn't
    // spent on leading silence.
    if (steps.trim)
        result.trimmedSamples = trimBeforeOnset(samples);
    if (steps.minimumPhase)
    {
        samples.resize(std::min(samples.size(), static_cast<size_t>(minimumPhaseInputLimit)));
        samples = minimumPhase(samples, cabinetImpulseLength);
    }
    // Cuts a longer result to the slot, or pads with zeros when too few samples are left.
    samples.resize(cabinetImpulseLength, 0.0);
    if (steps.fade)
    {
        result.fadedSamples = fadeLength(steps);
        fadeOutEnd(samples.data(), cabinetImpulseLength, result.fadedSamples);
    }
    // Measured after the cut and the fade, so the level is that of the samples the device gets.
    // From -20 dB to a reference of -14 dB the change is 6 dB, a gain of about 2. A silent impulse
    // keeps its samples and a change of 0.
    if (steps.matchLevel)
    {
        const double level = energyLevelDb(samples.data(), cabinetImpulseLength);
        if (level > silentLevelDb)
        {
            result.levelChangeDb = referenceLevelDb - level;
            const double gain = std::pow(10.0, result.levelChangeDb / 20.0);
            for (double& sample : samples)
                sample *= gain;
        }
    }

    // Always the right channel, whichever channel the steps chose, and none of the steps touch it.
    DeviceRateConverter converter(source.sampleRate);
    const auto right = converter.convert(source.right.data(), static_cast<int>(source.right.size()),
                                         source.fileFrames, cabinetImpulseLength);
    if (!toDeviceSamples(samples.data(), result.played.data()) ||
        !toDeviceSamples(right.data(), result.secondHalf.data()))
        return TOLVANE_ERROR("Error loading impulse file");
    fitted = result;
    return Result::success;
}

void fittedCabinetSamples(const FittedImpulse& fitted,
                          std::array<float, TolvaneData::cabinetSampleCount>& samples)
{
    std::copy(fitted.played.begin(), fitted.played.end(), samples.begin());
    std::copy(fitted.secondHalf.begin(), fitted.secondHalf.end(), samples.begin() + cabinetImpulseLength);
}

bool changesTheImport(const FittingSteps& steps)
{
    // fadeMilliseconds is left out because it has no effect while fade is off.
    return steps.trim || steps.fade || steps.minimumPhase || steps.matchLevel ||
           steps.channel != ImpulseChannel::Left;
}

Result importCabinet(const char* path, const FittingSteps& steps,
                     std::array<float, TolvaneData::cabinetSampleCount>& samples)
{
    if (!changesTheImport(steps))
        return importCabinet(path, samples);
    ImpulseSource source;
    FittedImpulse fitted;
    const Result read = readImpulseSource(path, source);
    if (!read.ok)
        return read;
    const Result fit = fitImpulse(source, steps, factoryCabinetLevelDb(), fitted);
    if (fit.ok)
        fittedCabinetSamples(fitted, samples);
    return fit;
}

} // namespace Tolvane

#pragma once

#include "CabinetImport/UserCabinetImporter.h"
#include "Core/Result.h"

#include <array>
#include <vector>

// What the device will play of an impulse response: its file read whole, the channel chosen,
// converted to 48 kHz, the fitting steps the player turned on, cut to the slot's 1024 samples.
// With every step off the result is the import of UserCabinetImporter, sample for sample. Any
// thread; nothing is shared.

namespace Tolvane
{

// An impulse-response file's samples at its own rate: a mono file's channel in both, at most
// maximumSourceFrames frames (the rest of a longer file is left out).
struct ImpulseSource
{
    int sampleRate = 0;
    int fileFrames = 0;
    bool stereo = false;
    std::vector<double> left;
    std::vector<double> right;
};

constexpr int maximumSourceFrames = 1 << 20;

// Reads a WAV or AIFF file; "Error loading impulse file" when it cannot be read.
Result readImpulseSource(const char* path, ImpulseSource& source);

enum class ImpulseChannel
{
    Left,
    Right,
    Mid, // both summed, at half the amplitude, so that a mono file stays as it is
};

// The lengths a fade may take: a tenth of a millisecond up to the whole slot.
constexpr double minimumFadeMilliseconds = 0.1;
constexpr double maximumFadeMilliseconds = 1000.0 * cabinetImpulseLength / cabinetSampleRate;

struct FittingSteps
{
    bool trim = false;
    bool fade = false;
    double fadeMilliseconds = 5.0;
    bool minimumPhase = false;
    bool matchLevel = false;
    ImpulseChannel channel = ImpulseChannel::Left;
};

// The source's samples of the chosen channel.
std::vector<double> sourceChannel(const ImpulseSource& source, ImpulseChannel channel);

// Trim looks for the onset in the first fittingInputLimit samples at 48 kHz (2.7 s), and minimum
// phase works on no more than minimumPhaseInputLimit of them after the onset (341 ms): the slot
// holds 21 ms, and a tail longer than this changes the first 1024 samples' magnitude too little
// to matter.
constexpr int fittingInputLimit = 1 << 17;
constexpr int minimumPhaseInputLimit = 16384;

struct FittedImpulse
{
    // The first half of the cabinet, which the device plays.
    std::array<float, cabinetImpulseLength> played{};
    // The second half, as the import has always made it: the right channel converted and cut.
    std::array<float, cabinetImpulseLength> secondHalf{};
    int trimmedSamples = 0;
    int fadedSamples = 0;
    double levelChangeDb = 0.0;
};

// Fits source by steps; referenceLevelDb is the level matchLevel aims at (see FittingSteps.h's
// energyLevelDb). Fails with "Error loading impulse file" when a sample of the result is not a
// finite float.
Result fitImpulse(const ImpulseSource& source, const FittingSteps& steps, double referenceLevelDb,
                  FittedImpulse& fitted);

// The fitted halves as a cabinet's samples.
void fittedCabinetSamples(const FittedImpulse& fitted,
                          std::array<float, TolvaneData::cabinetSampleCount>& samples);

// Whether steps change anything: any step on, or a channel other than the left.
bool changesTheImport(const FittingSteps& steps);

// The cabinet the import makes of the file at path with steps, matching the level to the factory
// cabinets; fails as importCabinet does. With no step that changes the import, only the frames
// the slot needs are decoded.
Result importCabinet(const char* path, const FittingSteps& steps,
                     std::array<float, TolvaneData::cabinetSampleCount>& samples);

} // namespace Tolvane

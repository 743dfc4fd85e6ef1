// audio info.

#include "CabinetImport/AudioFileReader.h"
#include "ToolCommand.h"

#include <memory>

using namespace Tolvane;

namespace
{
// Gives the reason showAudioInfo prints after "cannot read PATH: ".
const char* describe(waverror failure)
{
    switch (failure)
    {
    case waverror::OpenFailed:
        return "cannot open the file";
    case waverror::Malformed:
        return "not a well-formed WAV or AIFF file";
    case waverror::UnsupportedEncoding:
        return "unsupported encoding (only integer PCM and 32-bit float are read)";
    case waverror::UnsupportedChannels:
        return "unsupported channel count (only mono and stereo are read)";
    case waverror::UnsupportedRate:
        return "unsupported sample rate (44100, 48000, 88200, 96000, 176400 or 192000 Hz are read)";
    case waverror::UnsupportedSampleSize:
        return "unsupported sample size (8, 16, 20, 24 or 32 bits are read)";
    case waverror::NonFiniteSample:
        return "a sample is not a finite number (NaN or infinity)";
    }
    // Reached for a value without a case above, so that a string comes back for it too.
    return "unreadable file";
}

// Owns the sample arrays the readers hand back through left and right, so that each return of
// showAudioInfo frees them. It must not be copied: both copies would delete the same arrays.
struct Channels
{
    ~Channels()
    {
        delete[] left;
        delete[] right;
    }
    // Null until a reader fills it; delete[] on null does nothing, so a failed read needs no
    // special case.
    double* left = nullptr;
    double* right = nullptr;
};

// Tries the file as WAV and, when that is refused, as AIFF; the extension plays no part.
int showAudioInfo(const Arguments& arguments, std::FILE* out)
{
    const std::string path = fileFromArgument(arguments.positional(0)).getFullPathName().toStdString();
    Channels channels;
    int frames = 0;
    int rate = 0;
    bool mono = false;
    // Each reader gets its own failure code, so that the AIFF attempt does not overwrite the
    // reason the WAV reader gave.
    waverror wavFailure = waverror::Malformed;
    waverror aiffFailure = waverror::Malformed;
    const char* format = "WAV";
    if (!readWavFile(path.c_str(), &channels.left, &channels.right, &frames, &rate, &mono, &wavFailure))
    {
        format = "AIFF";
        if (!readAiffFile(path.c_str(), &channels.left, &channels.right, &frames, &rate, &mono, &aiffFailure))
        {
            // The reader that got past the format's magic has the telling reason.
            const waverror failure = wavFailure != waverror::Malformed ? wavFailure : aiffFailure;
            // For a WAV file at an unsupported rate, wavFailure is UnsupportedRate and is printed,
            // whatever the AIFF reader said.
            return fail("cannot read " + path + ": " + describe(failure));
        }
    }
    std::fprintf(out, "format: %s\nsample rate: %d\nchannels: %d\nframes: %d\n", format, rate, mono ? 1 : 2,
                 frames);
    if (arguments.has("samples"))
    {
        for (int i = 0; i < frames; ++i)
        {
            // The right channel is not touched for a mono file. 17 significant digits are enough
            // to read back the same double.
            if (mono)
                std::fprintf(out, "%.17g\n", channels.left[i]);
            else
                std::fprintf(out, "%.17g\t%.17g\n", channels.left[i], channels.right[i]);
        }
    }
    return 0;
}
} // namespace

std::vector<ToolCommand> audioCommands()
{
    return {
        {"audio",
         "info",
         "AUDIO [--samples]",
         "show what the editor reads from a WAV or AIFF file",
         "Prints the format, sample rate, channel count and frame count as the editor's reader sees\n"
         "them, or why the file is refused.\n"
         "  --samples    then prints every frame's decoded samples, one frame per line (left and\n"
         "               right separated by a tab for stereo files)",
         {},
         {"samples"},
         1,
         showAudioInfo},
    };
}

// cab response: what the device will play of a WAV, AIFF or cabinet file, as figures or a plot.

#include "CabinetImport/FactoryReference.h"
#include "CabinetImport/ImpulseAnalysis.h"
#include "CabinetLoading.h"
#include "FittingOptions.h"
#include "JSONText.h"
#include "ResponsePlot/ResponseAxis.h"
#include "ResponsePlot/ResponsePlotPainter.h"
#include "ToolCommand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{

// 0 with analysis made, or the exit status after printing why not.
int analyseFile(const juce::File& file, const FittingSteps& steps, ImpulseAnalysis& analysis)
{
    const std::string path = file.getFullPathName().toStdString();
    // The extension alone picks the path. A cabinet already holds the samples to play, so it is
    // analysed directly; audio has to be read and fitted first.
    if (file.hasFileExtension("cab"))
    {
        // As the import takes it: refused with fitting steps, or with samples that are not finite.
        Cabinet cabinet;
        if (!loadCabinetForImport(file, steps, cabinet))
            return exitFailure;
        std::array<float, cabinetImpulseLength> played{};
        // Only the first cabinetImpulseLength samples are copied, so the loaded cabinet must hold
        // at least that many.
        std::copy(cabinet.samples.begin(), cabinet.samples.begin() + cabinetImpulseLength, played.begin());
        analysis = analysePlayed(played);
        return 0;
    }
    // Tested separately so that a missing file is not reported as an unsupported format.
    if (!file.existsAsFile())
        return fail("cannot open " + path + ": no such file");
    ImpulseSource source;
    if (!readImpulseSource(path.c_str(), source).ok)
        return fail("cannot read " + path + ": not a supported WAV or AIFF file");
    FittedImpulse fitted;
    // The factory level is passed whichever steps were chosen; steps says whether the level is to
    // be matched.
    const Result fit = fitImpulse(source, steps, factoryCabinetLevelDb(), fitted);
    if (!fit.ok)
        return fail("cannot fit " + path + ": " + fit.message);
    // The source's response is taken from the channel the fitting used, so that the device and
    // source figures compare the same signal.
    analysis = analyseFitted(fitted, sourceResponse(source, steps.channel));
    return 0;
}

// Writes the object piece by piece. An element for an audio file looks like {"hz": 40,
// "device_db": -3.2000, "source_db": -3.0000}; without a source response the last key is left out,
// not written as null, so readers have to allow for its absence.
void printJSON(std::FILE* out, const ImpulseAnalysis& analysis)
{
    std::fprintf(out, "{\"frequencies\": [");
    for (size_t i = 0; i < lowEndFrequencies.size(); ++i)
    {
        const int hz = lowEndFrequencies[i];
        std::fprintf(out, "%s{\"hz\": %d, \"device_db\": %.4f", i == 0 ? "" : ", ", hz,
                     analysis.device.decibelsAt(hz));
        if (!analysis.source.isEmpty())
            std::fprintf(out, ", \"source_db\": %.4f", analysis.source.decibelsAt(hz));
        std::fprintf(out, "}");
    }
    std::fprintf(out,
                 "], \"level_against_factory_db\": %.4f, \"trimmed_ms\": %.4f, \"faded_ms\": %.4f, "
                 "\"level_change_db\": %.4f}\n",
                 analysis.levelAgainstFactoryDb, analysis.trimmedMilliseconds, analysis.fadedMilliseconds,
                 analysis.levelChangeDb);
}

void printText(std::FILE* out, const ImpulseAnalysis& analysis)
{
    // Each frequency gets one line, finished after the optional source part.
    for (int hz : lowEndFrequencies)
    {
        const double device = analysis.device.decibelsAt(hz);
        std::fprintf(out, "%3d Hz: device %7.2f dB", hz, device);
        if (!analysis.source.isEmpty())
        {
            const double source = analysis.source.decibelsAt(hz);
            // The difference is device minus source with its sign shown: a device at -6.00 dB
            // against a source at -4.50 dB prints -1.50, which means the device plays that
            // frequency more quietly.
            std::fprintf(out, ", source %7.2f dB, device against source %+6.2f dB", source, device - source);
        }
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "level against the factory cabinets: %+.2f dB\n", analysis.levelAgainstFactoryDb);
    std::fprintf(out, "trimmed: %.2f ms\nfaded: %.2f ms\nlevel changed by: %+.2f dB\n",
                 analysis.trimmedMilliseconds, analysis.fadedMilliseconds, analysis.levelChangeDb);
}

// A plot for print: dark lines on white, the device's response over the source's.
bool writePlot(const juce::File& target, const ImpulseAnalysis& analysis)
{
    // JUCE has to be initialised before the drawing below. Being declared first, this object is
    // destroyed last, after the image and the curves. It exists only while a plot is written, so
    // the other outputs do without it.
    const juce::ScopedJuceInitialiser_GUI juce;
    // Both curves are sampled at this one list of frequencies, so their points line up along the
    // axis.
    const auto frequencies = ResponseAxis::plotFrequencies(600);
    std::vector<ResponseCurve> curves;
    // The source goes in first, paler and thinner, and the device after it. A cabinet file without
    // a source response gives a plot with the device curve alone.
    if (!analysis.source.isEmpty())
        curves.push_back(
            {analysis.source.curve(frequencies), juce::Colour(0xff8a8f98), 1.5f, false, "source"});
    curves.push_back({analysis.device.curve(frequencies), juce::Colour(0xffc0501a), 2.0f, false, "device"});
    const ResponsePlotStyle style{juce::Colours::white, juce::Colour(0xffd8dade), juce::Colour(0xff30343a),
                                  13.0f, 1.0f};
    juce::Image image(juce::Image::ARGB, 1200, 600, true);
    {
        // The inner block ends the Graphics object before the image is encoded, so that drawing is
        // complete by then.
        juce::Graphics g(image);
        paintResponsePlot(g, image.getBounds().toFloat(), curves, style);
    }
    juce::MemoryOutputStream bytes;
    // The PNG is encoded in memory first, so a failed encoding leaves the target file untouched.
    if (!juce::PNGImageFormat().writeImageToStream(image, bytes))
    {
        fail("cannot encode the plot");
        return false;
    }
    // data points into the stream's own buffer, so bytes must stay alive and unwritten until the
    // vector has copied it.
    const auto* data = static_cast<const uint8_t*>(bytes.getData());
    return writeOutputFile(target, std::vector<uint8_t>(data, data + bytes.getDataSize()));
}

int showResponse(const Arguments& arguments, std::FILE* out)
{
    FittingSteps steps;
    // Options are checked before the file is opened, so a bad fade or channel gives the usage
    // status even when the file is missing as well.
    if (!parseFittingSteps(arguments, steps))
        return exitUsage;
    ImpulseAnalysis analysis;
    if (const int status = analyseFile(fileFromArgument(arguments.positional(0)), steps, analysis))
        return status;
    // The plot is written before the figures are printed, so when it fails nothing has gone to
    // out. --png adds to the printed figures and does not replace them.
    if (arguments.has("png") && !writePlot(fileFromArgument(arguments.value("png", "")), analysis))
        return exitFailure;
    if (arguments.has("json"))
        printJSON(out, analysis);
    else
        printText(out, analysis);
    return 0;
}

} // namespace

ToolCommand cabinetResponseCommand()
{
    // Static so that the pointer from details.c_str() stays valid after this function returns,
    // like the string literals other commands use for their details.
    static const std::string details =
        std::string(
            "Prints, for a WAV or AIFF file fitted by the steps given (each off unless given) or for a\n"
            "cabinet file, the level at 40, 60, 80 and 100 Hz of the 1024 samples the device plays at\n"
            "48 kHz and, for an audio file, of the chosen channel at its own rate and length; then the\n"
            "played samples' energy against the factory cabinets' mean, and what the steps trimmed,\n"
            "faded and changed in level. Levels are 20 log10 of the magnitude of the samples' Fourier\n"
            "transform at that frequency.\n"
            "  --json         one JSON object instead: \"frequencies\" holds {\"hz\", \"device_db\",\n"
            "                 \"source_db\"} for each frequency (source_db only for an audio file)\n"
            "  --png OUT.png  also draws both responses from 20 Hz to 20 kHz into OUT.png\n") +
        fittingHelp;
    // png stands with the options that take a value and json with the flags; withFitting adds the
    // fitting names to each set, which parseFittingSteps then looks up. The 1 is for FILE, read as
    // positional(0).
    return {"cab",
            "response",
            "FILE [--json] [--png OUT.png] [fitting steps]",
            "show what the device will play of an impulse response",
            details.c_str(),
            withFitting({"png"}, fittingValueOptions),
            withFitting({"json"}, fittingFlags),
            1,
            showResponse};
}

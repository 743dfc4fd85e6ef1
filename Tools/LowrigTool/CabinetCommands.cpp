// cab import and cab info (cab response has a file of its own).

#include "CabinetLoading.h"
#include "DataFiles/TolvaneDataFile.h"
#include "FittingOptions.h"
#include "ToolCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
// Loads the source with the fitting steps, applies the name and writes the result. The options are
// parsed before any file is read, so a mistyped one costs nothing.
int importCabinetFile(const Arguments& arguments, std::FILE*)
{
    const juce::File source = fileFromArgument(arguments.positional(0));
    const juce::File target = fileFromArgument(arguments.positional(1));
    int32_t slot = 0;
    if (!parseSlot(arguments.value("slot", "0"), slot))
        return fail("--slot must be 0, 1 or 2");
    FittingSteps steps;
    if (!parseFittingSteps(arguments, steps))
        return exitUsage;

    // As in the editor: a cabinet text file is taken as it is, anything else is decoded as audio.
    Cabinet cabinet;
    if (!loadCabinetForImport(source, steps, cabinet))
        return exitFailure;
    // Set after loading, which fills the whole cabinet, its name included; without --name the
    // loaded name stays.
    cabinet.name = arguments.value("name", cabinet.name);

    // The cabinet is encoded in memory first: when that fails, the target has not been touched.
    VectorOutputStream bytes;
    const Result written = writeCabinetFile(cabinet, slot, bytes);
    if (!written.ok)
        return fail(std::string("cannot write the cabinet: ") + written.message);
    return writeOutputFile(target, bytes.getBytes()) ? 0 : exitFailure;
}

// Prints a summary of a cabinet file, and its samples on request. readCabinet also accepts samples
// that are not finite, so the figures below must cope with them.
int showCabinetInfo(const Arguments& arguments, std::FILE* out)
{
    Cabinet cabinet;
    int32_t index = 0;
    if (!readCabinet(fileFromArgument(arguments.positional(0)), cabinet, &index))
        return exitFailure;
    // fmax returns the other operand when one is NaN, so NaN samples do not change the peak, while
    // an infinite one makes it infinite.
    float peak = 0.0f;
    for (float sample : cabinet.samples)
        peak = std::fmax(peak, std::fabs(sample));
    // Compares sample i of the first half with sample i of the second. NaN equals nothing, so
    // halves that both hold one at the same place count as different.
    const bool identical =
        std::equal(cabinet.samples.begin(), cabinet.samples.begin() + cabinetHalfSampleCount,
                   cabinet.samples.begin() + cabinetHalfSampleCount);
    std::fprintf(out, "name: %s\nheader index: %d\npeak: %.9g\nhalves: %s\n", cabinet.name.c_str(),
                 static_cast<int>(index), static_cast<double>(peak), identical ? "identical" : "different");
    if (arguments.has("samples"))
    {
        for (float sample : cabinet.samples)
            std::fprintf(out, "%.9g\n", static_cast<double>(sample));
    }
    return 0;
}
} // namespace

std::vector<ToolCommand> cabinetCommands()
{
    // Static, because the table below holds a pointer into this string, which must outlive the
    // call.
    static const std::string importDetails =
        std::string(
            "Converts the file to 48 kHz exactly as the editor's import does and writes the first 1024\n"
            "samples of the left channel to the first half, of the right channel to the second half.\n"
            "The fitting steps change the first half, which the device plays; each is off unless\n"
            "given. A .cab input is read as a cabinet file instead.\n"
            "  --slot N       header index of the written file: 0, 1 or 2 (default 0)\n"
            "  --name NAME    cabinet name (default: the input's file name without extension)\n") +
        fittingHelp + "An existing OUT.cab is replaced only when the whole file was written.";
    // importCabinetFile reads positionals 0 and 1, which the count of 2 has to guarantee;
    // withFitting joins the command's own options with those of the fitting steps.
    return {
        {"cab", "import", "AUDIO OUT.cab [--slot N] [--name NAME] [fitting steps]",
         "import a WAV or AIFF impulse response as a cabinet file", importDetails.c_str(),
         withFitting({"slot", "name"}, fittingValueOptions), fittingFlags, 2, importCabinetFile},
        {"cab",
         "info",
         "FILE.cab [--samples]",
         "show a cabinet file's name, header index and peak",
         "Prints the name, the header index, the peak magnitude and whether both halves are equal.\n"
         "  --samples    then prints all 2048 samples, one per line: the first half, then the second",
         {},
         {"samples"},
         1,
         showCabinetInfo},
        cabinetResponseCommand(),
    };
}

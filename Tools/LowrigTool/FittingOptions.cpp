/*
 * Turns the impulse fitting options of a command line into FittingSteps, and holds the option
 * names and help text that the importing commands share. A command adds the names to its own
 * option sets with withFitting and appends fittingHelp to its details; its handler then calls
 * parseFittingSteps before it works on the file. Options are looked up by their spelling, so a
 * name changed in the sets has to change in the parser and the help as well.
 */
#include "FittingOptions.h"

#include "ToolCommand.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace Tolvane;

// These sets are filled during static initialisation. Merge them inside a function, as
// cabinetResponseCommand does, and not in the initialiser of another file's global, which could
// run before they exist.
const std::set<std::string> fittingValueOptions = {"fade", "channel"};
const std::set<std::string> fittingFlags = {"trim", "min-phase", "match-level"};
const char* const fittingHelp =
    "  --trim         cut the silence before the onset (the first sample within 30 dB of the\n"
    "                 peak), keeping 12 samples (0.25 ms) before it\n"
    "  --fade MS      fade out the last MS milliseconds of the 1024 samples (a falling half of a\n"
    "                 Hann window; 0.1 to 21.3) instead of cutting them off\n"
    "  --min-phase    the same magnitude in minimum phase: the energy moved to the start, so that\n"
    "                 more of the low end fits into the slot's 21.3 ms\n"
    "  --match-level  scale to the mean energy of the factory cabinets\n"
    "  --channel C    which channel of a stereo file the device plays: left (default), right, or\n"
    "                 mid (both summed at half level)\n";

// Writes into steps as it goes, so after a false return steps may be partly filled and must not be
// used. Without --fade the fade members are left alone, so the caller has to pass freshly
// constructed steps.
bool parseFittingSteps(const Arguments& arguments, FittingSteps& steps)
{
    steps.trim = arguments.has("trim");
    steps.minimumPhase = arguments.has("min-phase");
    steps.matchLevel = arguments.has("match-level");
    if (arguments.has("fade"))
    {
        const std::string text = arguments.value("fade", "");
        char* end = nullptr;
        const double milliseconds = std::strtod(text.c_str(), &end);
        // strtod leaves end at the first character it could not use, so "5ms" is refused at the m.
        // Empty text needs its own test because end then points at the terminator too, and
        // isfinite catches "nan", which would pass both range comparisons.
        if (text.empty() || *end != '\0' || !std::isfinite(milliseconds) ||
            milliseconds < minimumFadeMilliseconds || milliseconds > maximumFadeMilliseconds)
        {
            failUsage("--fade takes milliseconds from 0.1 to 21.3, not \"" + text + "\"");
            return false;
        }
        steps.fade = true;
        steps.fadeMilliseconds = milliseconds;
    }
    // A missing option reads as "left", so the default takes the same path as a given value. The
    // comparison is exact: "Left" is refused.
    const std::string channel = arguments.value("channel", "left");
    if (channel == "left")
        steps.channel = ImpulseChannel::Left;
    else if (channel == "right")
        steps.channel = ImpulseChannel::Right;
    else if (channel == "mid")
        steps.channel = ImpulseChannel::Mid;
    else
    {
        failUsage("--channel takes left, right or mid, not \"" + channel + "\"");
        return false;
    }
    return true;
}

std::set<std::string> withFitting(std::set<std::string> options, const std::set<std::string>& fitting)
{
    // options is a copy, so the shared fitting sets stay as they are, and a name present in both
    // appears once.
    options.insert(fitting.begin(), fitting.end());
    return options;
}

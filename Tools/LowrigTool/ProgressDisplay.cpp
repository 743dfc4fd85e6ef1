/*
 * Shows rising progress on standard error, as a redrawn bar on a terminal or as separate lines
 * elsewhere; the choice is made once, at construction. One mutex guards the last percentage and
 * the flag for an open bar line, so show and finishLine may come from different threads. The
 * destructor takes the same mutex, so calls to show must have ended before the object goes away.
 */
#include "ProgressDisplay.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace
{
constexpr int barWidth = 30;
// Without a terminal, a line every this many percent (and at the end) keeps a log readable.
constexpr int plainStepPercent = 10;
} // namespace

ProgressDisplay::ProgressDisplay(std::string text)
    : label(std::move(text)), terminal(isatty(STDERR_FILENO) == 1)
{
}

ProgressDisplay::~ProgressDisplay()
{
    finishLine();
}

void ProgressDisplay::show(double fraction)
{
    // The small addition makes up for binary fractions: 0.29 * 100 comes out just under 29 and
    // would be cut to 28.
    const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0 + 1e-9);
    std::lock_guard<std::mutex> guard(lock);
    if (percent <= shownPercent)
        return;
    if (!terminal)
    {
        // The first value is printed at once, then one per step of ten: after 12, the values 13 to
        // 19 are skipped and 20 is printed. Skipped values leave shownPercent as it was.
        if (shownPercent >= 0 && percent < 100 &&
            percent / plainStepPercent == shownPercent / plainStepPercent)
            return;
        shownPercent = percent;
        std::fprintf(stderr, "%s: %d%%\n", label.c_str(), percent);
        return;
    }
    shownPercent = percent;
    // Integer arithmetic keeps this between 0 and barWidth, so the padding length cannot go
    // negative: 50 percent fills 15 of the 30 places.
    const int filled = percent * barWidth / 100;
    // The return to the line's start overwrites the previous bar completely, because label, bar
    // and the padded percentage keep the same width.
    std::fprintf(stderr, "\r%s [%s%s] %3d%%", label.c_str(), std::string(filled, '#').c_str(),
                 std::string(barWidth - filled, ' ').c_str(), percent);
    std::fflush(stderr);
    barDrawn = true;
}

void ProgressDisplay::finishLine()
{
    std::lock_guard<std::mutex> guard(lock);
    // Clearing the flag makes a second call print nothing. A later show with a higher percentage
    // draws a new bar and sets it again.
    if (barDrawn)
        std::fputc('\n', stderr);
    barDrawn = false;
}

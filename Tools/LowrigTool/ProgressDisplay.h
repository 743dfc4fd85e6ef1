#pragma once

#include <mutex>
#include <string>

// Progress of a long device operation on standard error: a bar redrawn in place when standard
// error is a terminal, otherwise one "LABEL: N%" line per whole percent reached. show may be
// called from any thread.
class ProgressDisplay
{
public:
    explicit ProgressDisplay(std::string label);
    // Ends a bar that is still drawn with a line break.
    ~ProgressDisplay();

    // fraction 0..1; values below the last one shown are ignored.
    void show(double fraction);
    // Moves off the bar's line, so that a message that follows starts a line of its own.
    void finishLine();

private:
    const std::string label;
    const bool terminal;
    std::mutex lock;
    int shownPercent = -1;
    bool barDrawn = false;
};

#pragma once

// JUCE repaints each window on a timer at its display's refresh rate and, where a display reports
// none (virtual X servers, some remote desktops), at 100 Hz, which is most of an idle editor's CPU.
// This takes such displays as 60 Hz, the common rate. Call on the GUI thread before a window is
// put on the desktop; a display change that JUCE reads later brings back its fallback.
void assumeCommonRefreshRateWhereUnknown();

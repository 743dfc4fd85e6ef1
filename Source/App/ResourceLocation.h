#pragma once

#include "UI/Skin/ResourceFile.h"

#include <juce_core/juce_core.h>

#include <vector>

// Finding and opening "resources.bin", the skin's resource file. GUI thread.

// The running program's file. JUCE's currentExecutableFile comes from argv[0], which is a bare name
// when the program was found on PATH (as a desktop entry starts it); on Linux the kernel's link
// /proc/self/exe names the file itself.
juce::File runningProgramFile();

// Where the program at executable looks for it, in order. On Linux: beside the program, then in
// ../share/lowrig-editor; on macOS in the bundle's Resources; elsewhere beside the program.
std::vector<juce::File> resourceFileCandidates(const juce::File& executable);

// Opens the first candidate that exists and returns a ReadFunction over it; the file stays open
// as long as a copy of the function exists. When none can be opened, logs that at Debug level and
// returns a function that always fails.
ReadFunction openResourceFile(const juce::File& executable);

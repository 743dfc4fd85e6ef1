#pragma once

#include "Arguments.h"
#include "CabinetImport/ImpulseFitting.h"

#include <set>
#include <string>

// The fitting steps from the command line: --trim, --fade MS, --min-phase, --match-level and
// --channel left|right|mid, for every command that imports a WAV or AIFF file.

extern const std::set<std::string> fittingValueOptions;
extern const std::set<std::string> fittingFlags;
// The lines --help gives for them.
extern const char* const fittingHelp;

// The steps arguments ask for; false (after printing why) for a fade or channel that is refused.
bool parseFittingSteps(const Arguments& arguments, Tolvane::FittingSteps& steps);

// Options joined with the fitting ones.
std::set<std::string> withFitting(std::set<std::string> options, const std::set<std::string>& fitting);

#pragma once

#include <string>
#include <vector>

namespace Lowrig
{

// Runs words[0] (a full path) with the rest as its arguments and returns what it printed on
// standard output and standard error; a program still running after timeoutMs is killed. It runs
// with PATH and LC_ALL=C only. Any thread.
std::string runProgramForOutput(const std::vector<std::string>& words, int timeoutMs);

} // namespace Lowrig

#pragma once

#include <string>

namespace Lowrig
{

// A cabinet name from the device or a file as it may be logged or shown: every byte outside
// printable ASCII becomes '?'.
std::string printableName(const std::string& name);

} // namespace Lowrig

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A strict check of a settings file's bytes before juce::PropertiesFile reads them: JUCE 7.0.5's
// XML reader crashes, hangs or reads past its buffer on some damaged files, and its binary reader
// trusts the count it finds and turns bytes into strings unchecked. Pure function: any thread.

namespace Lowrig
{

// Why bytes are not a settings file JUCE may read, or empty when they are one. Taken are the two
// forms juce::PropertiesFile writes: XML (a PROPERTIES element holding only VALUE elements with a
// non-empty name and a val, no other markup, well-formed UTF-8 as Debian's expat reads it) and
// the uncompressed binary form ("PROP", a count, then exactly that many pairs of non-empty key and
// value, each UTF-8 ending in a zero byte).
std::string settingsFileProblem(const uint8_t* data, size_t size);

} // namespace Lowrig

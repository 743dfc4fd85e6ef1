#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

namespace Lowrig
{

// bytes as a juce::String, through Tolvane::textFromBytes: JUCE 7.0.5's UTF-8 reader writes past
// its buffer on bytes that are not UTF-8, so nothing else turns bytes into a juce::String. what
// names the text in the warning logged when it is not UTF-8. Any thread.
juce::String juceText(std::string_view bytes, const char* what);

} // namespace Lowrig

/*
 * Converts by explicit byte count, taken after textFromBytes because its text may differ in
 * length.
 */
#include "Bundles/JuceText.h"

#include "Core/UTF8Text.h"

namespace Lowrig
{

juce::String juceText(std::string_view bytes, const char* what)
{
    const std::string text = Tolvane::textFromBytes(bytes, what);
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

} // namespace Lowrig

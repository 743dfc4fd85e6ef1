// Bytes into text, as names from the device, cabinet files, bundles and the command line become
// text: the result is UTF-8, keeps well-formed input as it is, and reaches juce::String and back
// unchanged.

#include "Bundles/JuceText.h"
#include "Core/UTF8Text.h"
#include "FuzzInput.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = Tolvane::textFromBytes(bytes, "Fuzzed name");
    FUZZ_CHECK(Tolvane::isUTF8(text));
    FUZZ_CHECK(!Tolvane::isUTF8(bytes) || text == bytes);
    // Each input byte gives at most one replacement character (three bytes).
    FUZZ_CHECK(text.size() <= 3 * size);
    const juce::String shown = Lowrig::juceText(bytes, "Fuzzed name");
    FUZZ_CHECK(shown.toStdString() == text.substr(0, text.find('\0')));
    return 0;
}

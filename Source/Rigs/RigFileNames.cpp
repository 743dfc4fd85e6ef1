/*
 * Turns a rig's name into a file name and back by percent escapes, and checks file names that come
 * from elsewhere. The name is walked one UTF-8 step at a time, so that one too long can be cut
 * between whole characters and given a hash. Since '%' is itself escaped, a name that was not cut
 * comes back exactly; a "~N" put in to tell files apart is not undone and stays in the name.
 */
#include "Rigs/RigFileNames.h"

#include "Core/UTF8Text.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Lowrig
{

const char* const rigFileExtension = ".bbu";

namespace
{
constexpr size_t linuxNameLimit = 255;
// Must equal the length of rigFileExtension, as the functions below cut this many bytes off the
// end.
constexpr size_t extensionLength = 4;

// The offset matters for '.' alone: "a.b" keeps its dot, ".b" becomes "%2Eb".
bool needsEscape(unsigned char byte, size_t offset)
{
    return byte == '%' || byte == '/' || byte < 0x20 || byte == 0x7F || (offset == 0 && byte == '.');
}

void appendEscaped(std::string& out, unsigned char byte)
{
    // Room for '%', two hex digits and the closing zero: '/' gives "%2F".
    char text[4];
    std::snprintf(text, sizeof(text), "%%%02X", byte);
    out += text;
}

uint64_t nameHash(const std::string& name)
{
    // FNV-1a: stable across builds and platforms, which a file name needs.
    uint64_t hash = 14695981039346656037ULL;
    for (const char c : name)
    {
        // Without the cast a negative char would flip the upper bits too, and the hash would
        // depend on whether char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// JUCE gives -1 for a character that is no hex digit, which rigNameFromFileName tests for.
int hexValue(char c)
{
    return juce::CharacterFunctions::getHexDigitValue(
        static_cast<juce::juce_wchar>(static_cast<unsigned char>(c)));
}

bool endsWithExtension(const std::string& text)
{
    return text.size() >= extensionLength &&
           text.compare(text.size() - extensionLength, extensionLength, rigFileExtension) == 0;
}
} // namespace

std::string rigFileName(const std::string& name)
{
    // Whole characters or escapes only, so that a cut never splits one.
    std::vector<std::string> pieces;
    size_t offset = 0;
    while (offset < name.size())
    {
        const Tolvane::UTF8Step step = Tolvane::utf8StepAt(name, offset);
        std::string piece;
        for (size_t i = 0; i < step.length; ++i)
        {
            const auto byte = static_cast<unsigned char>(name[offset + i]);
            if (!step.wellFormed || needsEscape(byte, offset + i))
                appendEscaped(piece, byte);
            else
                piece += static_cast<char>(byte);
        }
        pieces.push_back(std::move(piece));
        offset += step.length;
    }

    std::string stem;
    for (const std::string& piece : pieces)
        stem += piece;
    if (stem.size() + extensionLength <= rigFileNameLimit)
        return stem + rigFileExtension;

    char hash[20];
    std::snprintf(hash, sizeof(hash), "~%016llX", static_cast<unsigned long long>(nameHash(name)));
    // 17 is the "~" and its 16 digits: 240 - 4 - 17 leaves 219 bytes for the start of the name.
    const size_t room = rigFileNameLimit - extensionLength - 17;
    std::string cut;
    for (const std::string& piece : pieces)
    {
        // Stops at the first piece that does not fit, even if a later one would, so that the
        // result stays a true start of the name.
        if (cut.size() + piece.size() > room)
            break;
        cut += piece;
    }
    return cut + hash + rigFileExtension;
}

std::string numberedRigFileName(const std::string& fileName, int number)
{
    // fileName must end with the extension, as those from rigFileName do: "Amp.bbu" and 2 give
    // "Amp~2.bbu".
    const std::string stem = fileName.substr(0, fileName.size() - extensionLength);
    return stem + "~" + std::to_string(number) + rigFileExtension;
}

std::string rigNameFromFileName(const std::string& fileName)
{
    const std::string stem =
        endsWithExtension(fileName) ? fileName.substr(0, fileName.size() - extensionLength) : fileName;
    std::string name;
    for (size_t i = 0; i < stem.size(); ++i)
    {
        // A '%' without two hex digits after it stands for itself: "50%" stays, and "50%25" gives
        // "50%".
        if (stem[i] == '%' && i + 2 < stem.size() && hexValue(stem[i + 1]) >= 0 && hexValue(stem[i + 2]) >= 0)
        {
            name += static_cast<char>(hexValue(stem[i + 1]) * 16 + hexValue(stem[i + 2]));
            i += 2;
        }
        else
            name += stem[i];
    }
    return name;
}

bool isRigFileName(const std::string& text)
{
    // The first test also refuses a bare ".bbu".
    if (text.size() <= extensionLength || text.size() > linuxNameLimit || !endsWithExtension(text))
        return false;
    if (text[0] == '.' || !Tolvane::isUTF8(text))
        return false;
    return text.find('/') == std::string::npos && text.find('\0') == std::string::npos;
}

} // namespace Lowrig

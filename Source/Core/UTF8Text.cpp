/*
 * Decodes UTF-8 strictly, one step at a time. utf8StepAt gets the length and the second byte's
 * range from leadByte, then checks the bytes that follow. isUTF8 stops at the first bad step,
 * while textFromBytes replaces each one and logs a single warning with the count. Both advance by
 * the step's length, which is at least 1 even for bad input, so their loops end.
 */
#include "Core/UTF8Text.h"

#include "Core/Result.h"

namespace Tolvane
{
namespace
{
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

struct LeadByte
{
    size_t length = 0; // 0: no sequence starts with this byte
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    char32_t bits = 0;
};

// The second byte's range keeps a sequence in its shortest form, off the surrogates and at most
// U+10FFFF; later bytes are 0x80..0xBF.
LeadByte leadByte(unsigned char lead)
{
    if (lead < 0x80)
        return {1, 0, 0, lead};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF, static_cast<char32_t>(lead & 0x1F)};
    // E0 80 80 would be a longer form of U+0000, hence the start at A0.
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF, 0};
    // ED 9F BF is U+D7FF; a second byte of A0 would begin the surrogates.
    if (lead == 0xED)
        return {3, 0x80, 0x9F, 0xD};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF, static_cast<char32_t>(lead & 0x0F)};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF, 0};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF, static_cast<char32_t>(lead & 0x07)};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F, 4};
    return {};
}
} // namespace

// offset must be less than bytes.size(), since the lead byte is read unchecked.
UTF8Step utf8StepAt(std::string_view bytes, size_t offset)
{
    const UTF8Step broken{U'\uFFFD', 1, false};
    const LeadByte lead = leadByte(static_cast<unsigned char>(bytes[offset]));
    if (lead.length == 0)
        return broken;
    char32_t codePoint = lead.bits;
    for (size_t k = 1; k < lead.length; ++k)
    {
        if (offset + k >= bytes.size())
            return {broken.codePoint, k, false};
        const auto next = static_cast<unsigned char>(bytes[offset + k]);
        const unsigned char low = k == 1 ? lead.secondLow : 0x80;
        const unsigned char high = k == 1 ? lead.secondHigh : 0xBF;
        // The byte that does not fit is left for the next step: E2 82 41 gives a bad step of
        // length 2, then the letter A.
        if (next < low || next > high)
            return {broken.codePoint, k, false};
        // Six bits join per byte: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {codePoint, lead.length, true};
}

bool isUTF8(std::string_view bytes)
{
    for (size_t offset = 0; offset < bytes.size();)
    {
        const UTF8Step step = utf8StepAt(bytes, offset);
        if (!step.wellFormed)
            return false;
        offset += step.length;
    }
    return true;
}

std::string textFromBytes(std::string_view bytes, const char* what)
{
    std::string text;
    text.reserve(bytes.size());
    size_t replaced = 0;
    for (size_t offset = 0; offset < bytes.size();)
    {
        const UTF8Step step = utf8StepAt(bytes, offset);
        if (step.wellFormed)
            text.append(bytes.substr(offset, step.length));
        else
        {
            text.append(replacementCharacter);
            ++replaced;
        }
        offset += step.length;
    }
    if (replaced > 0)
        logMessage(Warning, "%s is not UTF-8: %zu bad sequence%s shown as U+FFFD", what, replaced,
                   replaced == 1 ? "" : "s");
    return text;
}

} // namespace Tolvane

/*
 * Looks through the raw bytes of a settings file and returns the first thing found wrong, or an
 * empty string. settingsFileProblem picks the form by the first four bytes: binaryProblem walks
 * the key and value strings itself, while bytes without a known magic go to xmlProblem. There
 * expat drives the callbacks, which share one XmlCheck through the user pointer. A callback that
 * meets something unwanted records it with stop, and xmlProblem turns that or expat's own error
 * into the answer.
 */
#include "Bundles/SettingsFileCheck.h"

#include "Core/UTF8Text.h"
#include "DeviceData/ByteOrder.h"

#include <expat.h>

#include <cstring>
#include <memory>
#include <string_view>

namespace Lowrig
{
namespace
{
constexpr char binaryMagic[] = "PROP";
constexpr char compressedMagic[] = "CPRP";
// The arrays above also hold a closing zero, so sizeof would give 5; only the four letters are in
// the file.
constexpr size_t magicSize = 4;

bool startsWith(const uint8_t* data, size_t size, const char* magic)
{
    return size >= magicSize && std::memcmp(data, magic, magicSize) == 0;
}

// A zero-ended UTF-8 string at offset, which moves past it; false when there is none.
bool readBinaryString(const uint8_t* data, size_t size, size_t& offset, std::string_view& text)
{
    const auto* end = static_cast<const uint8_t*>(std::memchr(data + offset, 0, size - offset));
    if (end == nullptr)
        return false;
    text = std::string_view(reinterpret_cast<const char*>(data + offset),
                            static_cast<size_t>(end - data) - offset);
    offset = static_cast<size_t>(end - data) + 1;
    // offset has already moved when this fails, so the caller must give up rather than try again.
    return Tolvane::isUTF8(text);
}

std::string binaryProblem(const uint8_t* data, size_t size)
{
    if (size < magicSize + 4)
        return "binary settings cut short";
    const auto count = static_cast<int32_t>(Tolvane::readUInt32LE(data + magicSize));
    if (count < 0)
        return "binary settings with a negative count";
    size_t offset = magicSize + 4;
    // A huge count cannot keep the loop busy: each accepted pair takes at least three bytes (a
    // one-byte key and two zeros), so it fails once the data runs out.
    for (int32_t i = 0; i < count; ++i)
    {
        std::string_view key;
        std::string_view value;
        if (offset >= size || !readBinaryString(data, size, offset, key) || offset >= size ||
            !readBinaryString(data, size, offset, value))
            return "binary settings cut short or not UTF-8";
        if (key.empty())
            return "binary settings with an empty key";
    }
    // One setting with key "a" and value "b" takes 4 + 4 + 2 + 2 = 12 bytes; a thirteenth byte is
    // refused here.
    return offset == size ? std::string() : "bytes after the last binary setting";
}

struct XmlCheck
{
    XML_Parser parser = nullptr;
    std::string problem;
    int depth = 0;
};

// Keeps only the first reason, because expat may still make a callback, such as the end of an
// empty element, after it has been told to stop.
void stop(XmlCheck& check, const char* problem)
{
    if (check.problem.empty())
        check.problem = problem;
    XML_StopParser(check.parser, XML_FALSE);
}

XmlCheck& checkOf(void* user)
{
    return *static_cast<XmlCheck*>(user);
}

void XMLCALL startElement(void* user, const XML_Char* name, const XML_Char** attributes)
{
    XmlCheck& check = checkOf(user);
    ++check.depth;
    if (check.depth == 1)
    {
        if (std::strcmp(name, "PROPERTIES") != 0 || attributes[0] != nullptr)
            stop(check, "the settings are not a PROPERTIES element");
        return;
    }
    if (check.depth > 2 || std::strcmp(name, "VALUE") != 0)
    {
        stop(check, "an element other than a VALUE in the settings");
        return;
    }
    bool named = false;
    bool valued = false;
    bool other = false;
    // expat passes names and values in turn, ended by a null pointer, hence the step of two. A
    // repeated attribute is an error expat reports itself.
    for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2)
    {
        if (std::strcmp(attribute[0], "name") == 0)
            named = attribute[1][0] != '\0';
        else if (std::strcmp(attribute[0], "val") == 0)
            valued = true;
        else
            other = true;
    }
    if (!named || !valued || other)
        stop(check, "a VALUE without a name and a val, or with other attributes");
}

void XMLCALL endElement(void* user, const XML_Char*)
{
    --checkOf(user).depth;
}

void XMLCALL characters(void* user, const XML_Char* text, int length)
{
    // The text has no closing zero and may come in pieces, so only length bounds it.
    for (int i = 0; i < length; ++i)
    {
        if (std::strchr(" \t\r\n", text[i]) == nullptr)
        {
            stop(checkOf(user), "text between the settings");
            return;
        }
    }
}

void XMLCALL processingInstruction(void* user, const XML_Char*, const XML_Char*)
{
    stop(checkOf(user), "a processing instruction in the settings");
}

void XMLCALL comment(void* user, const XML_Char*)
{
    stop(checkOf(user), "a comment in the settings");
}

void XMLCALL cdata(void* user)
{
    stop(checkOf(user), "a CDATA section in the settings");
}

// Stopping at the start of the declaration keeps any entities it would define from being read.
void XMLCALL doctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    stop(checkOf(user), "a document type declaration in the settings");
}

std::string xmlProblem(const uint8_t* data, size_t size)
{
    // XML_Parse takes the length as an int.
    if (size > static_cast<size_t>(INT32_MAX))
        return "settings too large";
    // UTF-8 whatever the declaration says: JUCE reads the file as UTF-8.
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                              &XML_ParserFree);
    if (parser == nullptr)
        return "no memory to check the settings";
    XmlCheck check;
    check.parser = parser.get();
    XML_SetUserData(parser.get(), &check);
    XML_SetElementHandler(parser.get(), &startElement, &endElement);
    XML_SetCharacterDataHandler(parser.get(), &characters);
    XML_SetProcessingInstructionHandler(parser.get(), &processingInstruction);
    XML_SetCommentHandler(parser.get(), &comment);
    XML_SetStartCdataSectionHandler(parser.get(), &cdata);
    XML_SetStartDoctypeDeclHandler(parser.get(), &doctype);
    // The whole file is passed as the final piece, so an element left open is an error and not a
    // wait for more.
    const XML_Status status =
        XML_Parse(parser.get(), reinterpret_cast<const char*>(data), static_cast<int>(size), XML_TRUE);
    // Comes before the status: stop makes XML_Parse fail too, and expat would only say that
    // parsing was aborted.
    if (!check.problem.empty())
        return check.problem;
    if (status != XML_STATUS_OK)
        return std::string("settings that are not well-formed XML (") +
               XML_ErrorString(XML_GetErrorCode(parser.get())) + " at line " +
               std::to_string(XML_GetCurrentLineNumber(parser.get())) + ")";
    return std::string();
}
} // namespace

std::string settingsFileProblem(const uint8_t* data, size_t size)
{
    if (startsWith(data, size, binaryMagic))
        return binaryProblem(data, size);
    if (startsWith(data, size, compressedMagic))
        return "compressed binary settings, which the editor never writes";
    return xmlProblem(data, size);
}

} // namespace Lowrig

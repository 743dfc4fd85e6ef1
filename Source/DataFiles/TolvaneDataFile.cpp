#include "DataFiles/TolvaneDataFile.h"

#include "DataFiles/TextLines.h"
#include "DeviceData/ByteOrder.h"
#include "DeviceData/TolvaneData.h"

#include <string>

namespace Tolvane
{

namespace
{
struct TypeText
{
    DataFileType type;
    const char* text;
};

const TypeText typeTexts[] = {{DataFileType::Preset, "Preset data"},
                              {DataFileType::UserCabinet, "User Cabinet data"},
                              {DataFileType::Globals, "Globals data"},
                              {DataFileType::AmpModel, "Amp_Model data"}};

const char* textOfType(DataFileType type)
{
    for (const auto& entry : typeTexts)
    {
        if (entry.type == type)
            return entry.text;
    }
    return nullptr;
}

Result readHeader(TextLineReader& reader, DataFile& file)
{
    std::string line;
    std::string typeText;
    bool hasIndex = false;
    file.index = 0;
    for (;;)
    {
        Result result = reader.readLine(line);
        if (!result.ok)
            return result;
        if (reader.isExhausted())
            return TOLVANE_ERROR("Reached end of file looking for type");
        TextScanner scanner(line);
        if (!scanner.literal(" # File Type : ").textUntilComma(typeText).matched())
            continue;
        hasIndex = scanner.literal(", Index = ").decimal(file.index).matched();
        break;
    }

    for (const auto& entry : typeTexts)
    {
        if (typeText != entry.text)
            continue;
        file.type = entry.type;
        if (entry.type == DataFileType::Globals)
            file.index = 0;
        else if (!hasIndex)
            return TOLVANE_ERROR("Missing index");
        return Result::success;
    }
    return TOLVANE_ERROR("Invalid file type string");
}

bool isMarker(const std::string& line, const char* word)
{
    int32_t number = 0;
    return TextScanner(line).literal(" # Data Segment ").decimal(number).literal(word).matched();
}

Result readSegmentBody(TextLineReader& reader, std::vector<uint8_t>& segment)
{
    std::string line;
    for (;;)
    {
        Result result = reader.readLine(line);
        if (!result.ok)
            return result;
        if (reader.isExhausted())
            return TOLVANE_ERROR("Reached end of file inside segment");
        if (isBlankLine(line))
            continue;
        if (isMarker(line, " End"))
            return Result::success;
        uint32_t word = 0;
        if (TextScanner(line).literal(" 0x").hex(word).matched())
        {
            uint8_t bytes[4];
            writeUInt32LE(bytes, word);
            segment.insert(segment.end(), bytes, bytes + 4);
        }
    }
}

// The text "0x%08x" and a newline would give, formatted by hand: a cabinet file has thousands of them.
Result writeWordLine(IOutputStream& stream, uint32_t word)
{
    static const char digits[] = "0123456789abcdef";
    char line[11] = {'0', 'x'};
    for (int i = 0; i < 8; ++i)
        line[2 + i] = digits[(word >> (28 - 4 * i)) & 0xF];
    line[10] = '\n';
    return stream.write(line, sizeof(line));
}

Result writeSegment(const std::vector<uint8_t>& segment, int number, IOutputStream& stream)
{
    const int size = static_cast<int>(segment.size());
    Result result = writeLine(
        stream, "\n\nData Segment %d: %d bytes excluding CRC\n\n# Data Segment %d Start - Do Not Delete",
        number, size, number);
    for (size_t offset = 0; result.ok && offset + 4 <= segment.size(); offset += 4)
    {
        result = writeWordLine(stream, readUInt32LE(&segment[offset]));
    }
    if (!result.ok)
        return result;
    return writeLine(stream, "# Data Segment %d End - Do Not Delete\n\nCRC = 0x%04x\n", number,
                     static_cast<unsigned>(segmentChecksum(segment)));
}
} // namespace

Result readDataFile(IInputStream& stream, DataFile& file)
{
    file.segments.clear();
    TextLineReader reader(stream);
    Result result = readHeader(reader, file);
    if (!result.ok)
        return result;

    std::string line;
    while (!reader.isExhausted())
    {
        result = reader.readLine(line);
        if (!result.ok)
            return result;
        if (isBlankLine(line) || !isMarker(line, " Start"))
            continue;
        std::vector<uint8_t> segment;
        result = readSegmentBody(reader, segment);
        if (!result.ok)
            return result;
        file.segments.push_back(std::move(segment));
    }
    return Result::success;
}

Result writeDataFile(const DataFile& file, IOutputStream& stream)
{
    const char* typeText = textOfType(file.type);
    if (typeText == nullptr)
        return TOLVANE_ERROR("Invalid file type string");
    Result result = file.type == DataFileType::Globals ? writeLine(stream, "# File Type: %s\n", typeText)
                                                       : writeLine(stream, "# File Type: %s, Index = %d\n",
                                                                   typeText, static_cast<int>(file.index));
    for (size_t i = 0; result.ok && i < file.segments.size(); ++i)
        result = writeSegment(file.segments[i], static_cast<int>(i), stream);
    return result;
}

uint16_t segmentChecksum(const std::vector<uint8_t>& bytes)
{
    return TolvaneData::bsdChecksum(bytes.data(), bytes.size());
}

} // namespace Tolvane

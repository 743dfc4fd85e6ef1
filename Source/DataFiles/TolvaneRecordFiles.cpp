#include "DataFiles/TolvaneDataFile.h"

#include "DataFiles/TextLines.h"
#include "DeviceData/ByteOrder.h"

#include <algorithm>
#include <array>
#include <string>

namespace Tolvane
{

using namespace TolvaneData;

namespace
{
constexpr size_t cabinetSamplesSegmentSize = cabinetSampleCount * sizeof(float);

bool readVersionLine(const std::string& line, const char* prefix, uint8_t& major, uint8_t& minor,
                     uint8_t& patch)
{
    int32_t numbers[3] = {0, 0, 0};
    if (!TextScanner(line)
             .literal(prefix)
             .decimal(numbers[0])
             .literal(" . ")
             .decimal(numbers[1])
             .literal(" . ")
             .decimal(numbers[2])
             .matched())
        return false;
    major = static_cast<uint8_t>(numbers[0]);
    minor = static_cast<uint8_t>(numbers[1]);
    patch = static_cast<uint8_t>(numbers[2]);
    return true;
}
} // namespace

Result readCabinetFile(IInputStream& stream, Cabinet& cabinet, int32_t* index)
{
    DataFile file;
    Result result = readDataFile(stream, file);
    if (!result.ok)
        return result;
    if (file.segments.size() < 2)
        return TOLVANE_ERROR("Too few segments in cabinet file");
    if (file.type != DataFileType::UserCabinet)
        return TOLVANE_ERROR("Not a cabinet file");
    if (index != nullptr)
        *index = file.index;

    const std::vector<uint8_t>& samples = file.segments[0];
    if (samples.size() < cabinetSamplesSegmentSize)
        return TOLVANE_ERROR("Segment too small");
    for (size_t i = 0; i < cabinetSampleCount; ++i)
        cabinet.samples[i] = readFloatLE(&samples[4 * i]);

    // A name segment shorter than a record ends the name where the segment ends.
    uint8_t record[longCabinetNameRecordSize] = {};
    const std::vector<uint8_t>& name = file.segments[1];
    std::copy_n(name.begin(), std::min(name.size(), sizeof(record)), record);
    return decodeCabinetName(record, CabinetNameForm::Long, cabinet.name);
}

Result writeCabinetFile(const Cabinet& cabinet, int32_t slot, IOutputStream& stream)
{
    DataFile file;
    file.type = DataFileType::UserCabinet;
    file.index = slot;
    file.segments.resize(2);
    file.segments[0].resize(cabinetSamplesSegmentSize);
    for (size_t i = 0; i < cabinetSampleCount; ++i)
        writeFloatLE(&file.segments[0][4 * i], cabinet.samples[i]);
    file.segments[1].resize(longCabinetNameRecordSize);
    encodeCabinetName(cabinet.name, CabinetNameForm::Long, file.segments[1].data());
    return writeDataFile(file, stream);
}

Result readGlobalsFile(IInputStream& stream, GlobalsMap& globals)
{
    DataFile file;
    Result result = readDataFile(stream, file);
    if (!result.ok)
        return result;
    if (file.segments.empty())
        return TOLVANE_ERROR("Too few segments in globals file");
    if (file.type != DataFileType::Globals)
        return TOLVANE_ERROR("Not a globals file");
    return decodeGlobals(file.segments[0].data(), file.segments[0].size(), globals);
}

Result writeGlobalsFile(const GlobalsMap& globals, IOutputStream& stream)
{
    DataFile file;
    file.type = DataFileType::Globals;
    file.segments.emplace_back(globalsBlockSize);
    Result result = encodeGlobals(globals, file.segments[0].data());
    if (!result.ok)
        return result;
    return writeDataFile(file, stream);
}

Result readVersionText(IInputStream& stream, FirmwareVersionInfo& info)
{
    info = FirmwareVersionInfo();
    TextLineReader reader(stream);
    std::string line;
    while (!reader.isExhausted())
    {
        Result result = reader.readLine(line);
        if (!result.ok)
            return result;
        if (!readVersionLine(line, " SYSTEM_FW_VERSION : ", info.systemMajor, info.systemMinor,
                             info.systemPatch))
            readVersionLine(line, " DSP_FW_VERSION : ", info.dspMajor, info.dspMinor, info.dspPatch);
    }
    return Result::success;
}

Result writeVersionText(const FirmwareVersionInfo& info, IOutputStream& stream)
{
    Result result = writeLine(stream, "SYSTEM_FW_VERSION : %d.%d.%d", info.systemMajor, info.systemMinor,
                              info.systemPatch);
    if (!result.ok)
        return result;
    return writeLine(stream, "DSP_FW_VERSION : %d.%d.%d", info.dspMajor, info.dspMinor, info.dspPatch);
}

Result readFirmwareImage(IInputStream& stream, std::vector<uint8_t>& image)
{
    image.clear();
    uint8_t chunk[256];
    for (;;)
    {
        size_t count = 0;
        Result result = stream.read(chunk, sizeof(chunk), count);
        if (!result.ok)
            return result;
        if (count == 0)
            break;
        image.insert(image.end(), chunk, chunk + std::min(count, sizeof(chunk)));
    }
    std::transform(image.begin(), image.end(), image.begin(), reverseBitOrder);
    return Result::success;
}

Result writeFirmwareImage(const std::vector<uint8_t>& image, IOutputStream& stream)
{
    std::vector<uint8_t> file(image.size());
    std::transform(image.begin(), image.end(), file.begin(), reverseBitOrder);
    if (file.empty())
        return Result::success;
    return stream.write(file.data(), file.size());
}

namespace
{
const std::array<uint8_t, 256> reversedBytes = []
{
    std::array<uint8_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned bit = 0; bit < 8; ++bit)
            if ((byte & (1u << bit)) != 0)
                table[byte] = static_cast<uint8_t>(table[byte] | (0x80u >> bit));
    return table;
}();
} // namespace

uint8_t reverseBitOrder(uint8_t byte)
{
    return reversedBytes[byte];
}

} // namespace Tolvane

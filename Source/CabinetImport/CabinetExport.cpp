/*
 * Decides from a file name whether a cabinet is exported as audio or as a cabinet file. Audio
 * extensions are tried first and any other name gets the cabinet format, so callers need to check
 * the name with isCabinetExportName beforehand.
 */
#include "CabinetImport/CabinetExport.h"

#include "CabinetImport/AudioFileWriter.h"
#include "DataFiles/TolvaneDataFile.h"
#include "DataFiles/TolvaneStreams.h"

#include <algorithm>
#include <cctype>

namespace Tolvane
{
namespace
{

bool isCabinetFileName(const std::string& fileName)
{
    // Without this, size() - 4 would wrap around for a shorter name and substr would throw.
    if (fileName.size() < 4)
        return false;
    std::string extension = fileName.substr(fileName.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".cab";
}

} // namespace

bool isCabinetExportName(const std::string& fileName)
{
    AudioFileType type = AudioFileType::Wav;
    return isCabinetFileName(fileName) || audioFileTypeOf(fileName, type);
}

Result encodeCabinetExport(const TolvaneData::Cabinet& cabinet, int32_t slot, const std::string& fileName,
                           std::vector<uint8_t>& bytes)
{
    AudioFileType type = AudioFileType::Wav;
    if (audioFileTypeOf(fileName, type))
    {
        bytes = encodePlayedHalf(cabinet, type);
        return Result::success;
    }
    VectorOutputStream stream;
    const Result written = writeCabinetFile(cabinet, slot, stream);
    // On failure bytes keeps what the caller had in it.
    if (written.ok)
        bytes = stream.getBytes();
    return written;
}

} // namespace Tolvane

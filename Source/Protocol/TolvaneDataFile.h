#pragma once

#include "TolvaneStreams.h"

#include <cstdint>
#include <vector>

// The text data file format: a header line naming the file type, then segments of 32-bit words
// written as hexadecimal lines, each closed by a checksum line. All functions are synchronous,
// keep no state between calls and may run on any thread; streams are borrowed for the call.

namespace Tolvane
{

enum class DataFileType : int32_t
{
    Preset = 0,
    UserCabinet = 1,
    Globals = 2,
    AmpModel = 3
};

struct DataFile
{
    DataFileType type = DataFileType::UserCabinet;
    // Header index; 0 for globals files.
    int32_t index = 0;
    // Segment contents in file order.
    std::vector<std::vector<uint8_t>> segments;
};

// Parses a data file, tolerating blank and unknown lines, CR LF line ends and loose spacing.
// Checksum lines, size lines and segment numbers are not checked. On failure file may hold
// the segments read so far.
Result readDataFile(IInputStream& stream, DataFile& file);

// Writes the file in its canonical form; the first failing write ends it with that failure.
Result writeDataFile(const DataFile& file, IOutputStream& stream);

// 16-bit BSD checksum: per byte, rotate right by one bit, then add the byte.
uint16_t segmentChecksum(const std::vector<uint8_t>& bytes);

} // namespace Tolvane

#pragma once

#include "DataFiles/TolvaneStreams.h"
#include "DeviceData/TolvaneData.h"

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

// 16-bit BSD checksum of a segment's bytes in memory order.
uint16_t segmentChecksum(const std::vector<uint8_t>& bytes);

// Cabinet files: segment 0 the 2048 samples as little-endian floats, segment 1 the name as a
// long name record; the header index is the slot. On failure the cabinet may be partly filled
// (the samples only when segment 0 is complete) and index may already be set. index may be null.
Result readCabinetFile(IInputStream& stream, TolvaneData::Cabinet& cabinet, int32_t* index = nullptr);
Result writeCabinetFile(const TolvaneData::Cabinet& cabinet, int32_t slot, IOutputStream& stream);

// Globals files: one segment, the 1024-byte globals block. Reading replaces the map's contents.
Result readGlobalsFile(IInputStream& stream, TolvaneData::GlobalsMap& globals);
Result writeGlobalsFile(const TolvaneData::GlobalsMap& globals, IOutputStream& stream);

// Version text: "SYSTEM_FW_VERSION : a.b.c" and "DSP_FW_VERSION : a.b.c" lines. Reading starts
// from a default record; unknown lines are ignored and a later line overrides an earlier one.
Result readVersionText(IInputStream& stream, TolvaneData::FirmwareVersionInfo& info);
Result writeVersionText(const TolvaneData::FirmwareVersionInfo& info, IOutputStream& stream);

// Firmware image files hold the device form with the bit order of every byte reversed. Reading
// takes the whole stream and gives the device form; writing takes the device form.
Result readFirmwareImage(IInputStream& stream, std::vector<uint8_t>& image);
Result writeFirmwareImage(const std::vector<uint8_t>& image, IOutputStream& stream);

// The byte with its bit order reversed (bit 0 becomes bit 7).
uint8_t reverseBitOrder(uint8_t byte);

} // namespace Tolvane

#pragma once

#include "Core/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A bounded check of a zip file's central directory, made on the raw bytes before juce::ZipFile
// sees them: juce::ZipFile turns entry names into strings without validating them and trusts
// every offset and size. Pure functions: any thread.

namespace Lowrig
{

// One entry as the central directory describes it, checked against the file's bytes.
struct ZipEntryLayout
{
    std::string name; // valid UTF-8 without control characters
    bool deflated = false;
    uint32_t crc32 = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    // Where the entry's local header begins and where its compressed bytes end.
    uint64_t firstByte = 0;
    uint64_t endOfData = 0;
};

struct ZipLimits
{
    uint32_t largestEntry;
    uint64_t largestTotal; // of every entry's uncompressed size
};

// Checks that data holds exactly one zip whose end record juce::ZipFile finds where this check
// does, whose directory records and local headers lie inside the file in the places they name,
// whose entries are stored or deflated, unencrypted, within the limits and do not share bytes,
// and whose names are sane. Fails with "Not a valid backup file" for a damaged or unsupported
// zip or one without entries, "Invalid entry name in backup file", "Overlapping entries in
// backup file" or "Backup file expands beyond its size limit".
Tolvane::Result checkZipDirectory(const uint8_t* data, size_t size, const ZipLimits& limits,
                                  std::vector<ZipEntryLayout>& entries);

// True for 1 to 1024 bytes of well-formed UTF-8 (shortest forms, no surrogates) holding no
// control character.
bool isSaneEntryName(const uint8_t* name, size_t length);

// The CRC-32 of zip files (reflected polynomial 0xEDB88320).
uint32_t zipCRC32(const uint8_t* data, size_t size);

} // namespace Lowrig

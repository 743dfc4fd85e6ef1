/*
 * Reads a packed resource file through a function supplied by the caller and serves single
 * resources by name. loadIndex has to run first: it turns the header and the index into a map from
 * names to offsets. readResource then looks a name up in that map and fetches its bytes on demand.
 * Both go through readRange, which checks the limits and fills the buffer.
 */
#include "UI/Skin/ResourceFile.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr uint64_t fileSizeLimit = uint64_t(1) << 32;
constexpr uint64_t readChunkSize = 64 * 1024;
constexpr size_t headerSize = 8;
constexpr size_t entrySize = 16;

uint32_t readLittleEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
           (uint32_t(bytes[3]) << 24);
}
} // namespace

ResourceFile::ResourceFile(ReadFunction read) : readFunction(std::move(read)) {}

bool ResourceFile::readRange(uint32_t offset, uint64_t length, std::vector<uint8_t>& bytes) const
{
    bytes.clear();
    // The sum is taken in 64 bits so that it cannot wrap. A range may end exactly at the limit,
    // and each chunk's start still fits the 32-bit offset passed below.
    if (!readFunction || uint64_t(offset) + length > fileSizeLimit)
        return false;
    if (length == 0)
    {
        // A reader built on memcpy or fread must not be given a null pointer, even for no bytes.
        uint8_t nothing = 0;
        return readFunction(offset, 0, &nothing);
    }

    uint64_t done = 0;
    while (done < length)
    {
        const auto chunk = std::min(readChunkSize, length - done);
        // A length of 150000 is read as 65536, 65536 and 18928 bytes. After a failure the buffer
        // is partly filled and must not be used.
        bytes.resize(size_t(done + chunk));
        if (!readFunction(uint32_t(offset + done), chunk, bytes.data() + done))
            return false;
        done += chunk;
    }
    return true;
}

bool ResourceFile::loadIndex()
{
    entries.clear();

    std::vector<uint8_t> header;
    if (!readRange(0, headerSize, header))
        return false;
    const auto indexOffset = readLittleEndian32(header.data());
    const auto entryCount = readLittleEndian32(header.data() + 4);

    std::vector<uint8_t> index;
    // A 32-bit product would wrap from 2^28 entries on.
    if (!readRange(indexOffset, uint64_t(entryCount) * entrySize, index))
        return false;

    std::vector<uint8_t> nameBytes;
    for (uint32_t i = 0; i < entryCount; ++i)
    {
        const auto* record = index.data() + size_t(i) * entrySize;
        ResourceEntry entry;
        entry.nameOffset = readLittleEndian32(record);
        entry.nameLength = readLittleEndian32(record + 4);
        entry.dataOffset = readLittleEndian32(record + 8);
        entry.dataLength = readLittleEndian32(record + 12);

        if (!readRange(entry.nameOffset, entry.nameLength, nameBytes))
            return false;
        entries[std::string(nameBytes.begin(), nameBytes.end())] = entry;
    }
    return true;
}

bool ResourceFile::readResource(const std::string& name, std::vector<uint8_t>& bytes) const
{
    const auto found = entries.find(name);
    if (found == entries.end())
        return false;
    return readRange(found->second.dataOffset, found->second.dataLength, bytes);
}

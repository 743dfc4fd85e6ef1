/*
 * Packs named blocks into one file image: an 8-byte header, each name followed by its data, and an
 * index at the end. A first pass assigns the offsets and checks the size, and a second writes the
 * bytes, so `packed` is untouched when the size check fails.
 */
#include "ResourcePacker.h"

#include <cstdint>
#include <cstring>

namespace
{
// Offsets are stored in 32 bits; sizes are summed in 64 bits so that the check sees the true
// total.
constexpr uint64_t fileSizeLimit = uint64_t(1) << 32;

void putLittleEndian32(juce::MemoryBlock& block, size_t offset, uint32_t value)
{
    // Shifting makes the byte order independent of the host: 0x01020304 is stored as 04 03 02 01.
    for (size_t i = 0; i < 4; ++i)
        block[offset + i] = char((value >> (8 * i)) & 0xff);
}
} // namespace

bool packResources(const std::vector<PackedResource>& resources, juce::MemoryBlock& packed)
{
    struct Placement
    {
        uint32_t nameOffset, nameLength, dataOffset, dataLength;
    };
    std::vector<Placement> placements;

    uint64_t size = 8;
    for (const auto& resource : resources)
    {
        const auto nameLength = uint64_t(resource.name.getNumBytesAsUTF8());
        const auto dataLength = uint64_t(resource.data.getSize());
        if (size + nameLength + dataLength > fileSizeLimit)
            return false;
        // A first resource with a 2-byte name and 10 data bytes has its name at 8 and data at 10;
        // the next starts at 20.
        placements.push_back(
            {uint32_t(size), uint32_t(nameLength), uint32_t(size + nameLength), uint32_t(dataLength)});
        size += nameLength + dataLength;
    }
    const auto indexOffset = size;
    size += 16 * uint64_t(resources.size());
    if (size > fileSizeLimit)
        return false;

    packed.setSize(size_t(size), true);
    putLittleEndian32(packed, 0, uint32_t(indexOffset));
    putLittleEndian32(packed, 4, uint32_t(resources.size()));
    for (size_t i = 0; i < resources.size(); ++i)
    {
        const auto& place = placements[i];
        auto* bytes = static_cast<char*>(packed.getData());
        std::memcpy(bytes + place.nameOffset, resources[i].name.toRawUTF8(), place.nameLength);
        // An empty block may have no data pointer, which memcpy must not be given.
        if (place.dataLength > 0)
            std::memcpy(bytes + place.dataOffset, resources[i].data.getData(), place.dataLength);
        const auto entry = size_t(indexOffset) + 16 * i;
        putLittleEndian32(packed, entry, place.nameOffset);
        putLittleEndian32(packed, entry + 4, place.nameLength);
        putLittleEndian32(packed, entry + 8, place.dataOffset);
        putLittleEndian32(packed, entry + 12, place.dataLength);
    }
    return true;
}

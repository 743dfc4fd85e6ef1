/*
 * Builds resource files in memory for the skin tests and serves them through the same kind of read
 * function a real file would have. The layout is little-endian: an 8-byte header with the index
 * offset and entry count, then 16 bytes per entry for name offset, name length, data offset and
 * data length. Tests keep the shared file, so they can patch its bytes or compare its read count
 * after handing out a reader.
 */
#pragma once

#include "UI/Skin/ResourceFile.h"

#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// An in-memory resource file whose read function counts its calls.
struct MemoryResourceFile
{
    std::vector<uint8_t> bytes;
    int reads = 0;
};

inline ReadFunction readerOf(const std::shared_ptr<MemoryResourceFile>& file)
{
    return [file](uint32_t offset, uint64_t length, uint8_t* buffer)
    {
        ++file->reads;
        // The sum is taken in 64 bits: offset 44 with length 0xffffffff would wrap to 43 in 32
        // bits and pass.
        if (uint64_t(offset) + length > file->bytes.size())
            return false;
        if (length > 0)
            std::memcpy(buffer, file->bytes.data() + offset, size_t(length));
        return true;
    };
}

inline void putLittleEndian32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

using Resource = std::pair<std::string, std::vector<uint8_t>>;

// A well-formed file: header, the index right after it, then names and data.
inline std::shared_ptr<MemoryResourceFile> buildResourceFile(const std::vector<Resource>& resources)
{
    auto file = std::make_shared<MemoryResourceFile>();
    auto& bytes = file->bytes;
    // The index space is reserved first, so names and data appended below land behind it and
    // bytes.size() is their final offset.
    bytes.resize(8 + 16 * resources.size());
    putLittleEndian32(bytes, 0, 8);
    putLittleEndian32(bytes, 4, uint32_t(resources.size()));
    for (size_t i = 0; i < resources.size(); ++i)
    {
        const auto& [name, data] = resources[i];
        const auto entry = 8 + 16 * i;
        putLittleEndian32(bytes, entry, uint32_t(bytes.size()));
        putLittleEndian32(bytes, entry + 4, uint32_t(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        putLittleEndian32(bytes, entry + 8, uint32_t(bytes.size()));
        putLittleEndian32(bytes, entry + 12, uint32_t(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return file;
}

inline std::vector<uint8_t> pngOf(juce::Colour colour, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream(image, stream);
    const auto* data = static_cast<const uint8_t*>(stream.getData());
    return {data, data + stream.getDataSize()};
}

/*
 * Vets a zip held in memory without unpacking it. checkZipDirectory finds the end record, walks
 * the central directory it points to, has checkRecord compare each record with its local header,
 * and adds up the declared sizes; when all records pass, checkNoOverlap compares their byte
 * ranges. The order matters, because checkRecord reads a record's fields on the strength of bounds
 * its caller has proved. zipCRC32 stands apart: the directory check only copies the stored
 * checksum.
 */
#include "Bundles/ZipDirectory.h"

#include "Core/UTF8Text.h"
#include "DeviceData/ByteOrder.h"

#include <algorithm>
#include <array>

namespace Lowrig
{

using Tolvane::readUInt16LE;
using Tolvane::readUInt32LE;
using Tolvane::Result;

namespace
{
constexpr uint32_t endRecordSignature = 0x06054b50;
constexpr uint32_t directoryRecordSignature = 0x02014b50;
constexpr uint32_t localHeaderSignature = 0x04034b50;
constexpr size_t endRecordSize = 22;
constexpr size_t directoryRecordSize = 46;
constexpr size_t localHeaderSize = 30;
constexpr size_t largestComment = 0xFFFF;
constexpr size_t largestNameLength = 1024;
constexpr uint16_t encryptedFlag = 1;
constexpr uint16_t storedMethod = 0;
constexpr uint16_t deflatedMethod = 8;

bool signatureAt(const uint8_t* data, size_t size, size_t offset, uint32_t signature)
{
    // Subtracting instead of adding 4 to offset keeps a very large offset from wrapping past the
    // size test.
    return offset <= size && size - offset >= 4 && readUInt32LE(data + offset) == signature;
}

// The end record whose comment reaches exactly to the end of the file, searched from the end.
// juce::ZipFile scans backwards in 22-byte windows and takes the first signature of the first
// window that holds one, so the record is accepted only when no other signature begins in the
// 21 bytes before it or anywhere after it: then both find the same record.
bool findEndRecord(const uint8_t* data, size_t size, size_t& found)
{
    if (size < endRecordSize)
        return false;
    // A comment has at most 65535 bytes, which limits how far back the record can begin; std::min
    // keeps a small file from going below 0.
    const size_t lowest = size - endRecordSize - std::min(size - endRecordSize, largestComment);
    // The condition lowers at before the body runs, so the first place tried is size - 22 and the
    // last is lowest, even when that is 0.
    for (size_t at = size - endRecordSize + 1; at-- > lowest;)
    {
        if (readUInt32LE(data + at) != endRecordSignature)
            continue;
        if (at + endRecordSize + readUInt16LE(data + at + 20) != size)
            return false;
        for (size_t other = at >= 21 ? at - 21 : 0; other + 4 <= size; ++other)
        {
            if (other != at && readUInt32LE(data + other) == endRecordSignature)
                return false;
        }
        found = at;
        return true;
    }
    return false;
}

struct CheckedEntry
{
    ZipEntryLayout layout;
    Result result = Result::success;
};

// The caller must have made sure that the record and its name lie inside the data; the places the
// record points to are tested here.
CheckedEntry checkRecord(const uint8_t* data, size_t size, size_t record, size_t directoryOffset)
{
    CheckedEntry checked;
    const uint8_t* fields = data + record;
    const uint16_t flags = readUInt16LE(fields + 8);
    const uint16_t method = readUInt16LE(fields + 10);
    const uint16_t nameLength = readUInt16LE(fields + 28);
    ZipEntryLayout& layout = checked.layout;
    layout.crc32 = readUInt32LE(fields + 16);
    layout.compressedSize = readUInt32LE(fields + 20);
    layout.uncompressedSize = readUInt32LE(fields + 24);
    layout.deflated = method == deflatedMethod;
    layout.firstByte = readUInt32LE(fields + 42);

    if (!isSaneEntryName(fields + directoryRecordSize, nameLength))
    {
        checked.result = TOLVANE_ERROR("Invalid entry name in backup file");
        return checked;
    }
    layout.name.assign(reinterpret_cast<const char*>(fields + directoryRecordSize), nameLength);

    // Widened to 64 bits so that adding header and sizes to a 32-bit offset cannot wrap.
    const uint64_t local = layout.firstByte;
    const bool storedSizesAgree = method != storedMethod || layout.compressedSize == layout.uncompressedSize;
    if ((flags & encryptedFlag) != 0 || (method != storedMethod && method != deflatedMethod) ||
        !storedSizesAgree || readUInt16LE(fields + 34) != 0 || local + localHeaderSize > directoryOffset ||
        !signatureAt(data, size, static_cast<size_t>(local), localHeaderSignature))
    {
        checked.result = TOLVANE_ERROR("Not a valid backup file");
        return checked;
    }
    const uint8_t* header = data + local;
    // The name and extra lengths are read from the local header, since they may differ from the
    // directory's and decide where the data begins.
    layout.endOfData = local + localHeaderSize + readUInt16LE(header + 26) + readUInt16LE(header + 28) +
                       layout.compressedSize;
    if (layout.endOfData > directoryOffset)
        checked.result = TOLVANE_ERROR("Not a valid backup file");
    return checked;
}

// Takes a copy, so that sorting leaves the caller's entries in directory order. Comparing
// neighbours is enough: when each entry starts at or after the end of the one before, none can
// reach back further. Ranges 0 to 100 and 100 to 180 pass; a second start of 99 fails, as do two
// records naming one local header.
Result checkNoOverlap(std::vector<ZipEntryLayout> entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const ZipEntryLayout& a, const ZipEntryLayout& b) { return a.firstByte < b.firstByte; });
    for (size_t i = 1; i < entries.size(); ++i)
    {
        if (entries[i].firstByte < entries[i - 1].endOfData)
            return TOLVANE_ERROR("Overlapping entries in backup file");
    }
    return Result::success;
}

// Entry n is the effect of feeding in the byte n. For 128, seven shifts bring the set bit to the
// bottom and the eighth step gives 0xEDB88320.
const std::array<uint32_t, 256> crcTable = []
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

} // namespace

bool isSaneEntryName(const uint8_t* name, size_t length)
{
    if (length == 0 || length > largestNameLength)
        return false;
    const std::string_view bytes(reinterpret_cast<const char*>(name), length);
    for (size_t i = 0; i < length;)
    {
        const Tolvane::UTF8Step step = Tolvane::utf8StepAt(bytes, i);
        // U+0080..U+009F are control characters too.
        if (!step.wellFormed || step.codePoint < 0x20 || (step.codePoint >= 0x7F && step.codePoint <= 0x9F))
            return false;
        i += step.length;
    }
    return true;
}

// The inversions before and after are part of the zip checksum; no bytes give 0, and the text
// "123456789" gives 0xCBF43926.
uint32_t zipCRC32(const uint8_t* data, size_t size)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = crcTable[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

Result checkZipDirectory(const uint8_t* data, size_t size, const ZipLimits& limits,
                         std::vector<ZipEntryLayout>& entries)
{
    // Filled as records pass, so after a failure it may hold some entries; use it only on success.
    entries.clear();
    size_t end = 0;
    if (data == nullptr || !findEndRecord(data, size, end))
        return TOLVANE_ERROR("Not a valid backup file");
    const uint8_t* record = data + end;
    const uint16_t count = readUInt16LE(record + 10);
    const uint32_t directorySize = readUInt32LE(record + 12);
    const uint32_t directoryOffset = readUInt32LE(record + 16);
    // Disk numbers of 0 and equal counts mean a zip in one piece. The directory must end right
    // where the end record begins, which also puts directoryOffset at or before end, so that end -
    // position below cannot wrap.
    if (count == 0 || readUInt16LE(record + 4) != 0 || readUInt16LE(record + 6) != 0 ||
        readUInt16LE(record + 8) != count || uint64_t(directoryOffset) + directorySize != end)
        return TOLVANE_ERROR("Not a valid backup file");

    uint64_t total = 0;
    size_t position = directoryOffset;
    for (uint16_t i = 0; i < count; ++i)
    {
        if (end - position < directoryRecordSize ||
            !signatureAt(data, size, position, directoryRecordSignature))
            return TOLVANE_ERROR("Not a valid backup file");
        const uint8_t* fields = data + position;
        const size_t recordSize = directoryRecordSize + readUInt16LE(fields + 28) +
                                  readUInt16LE(fields + 30) + readUInt16LE(fields + 32);
        if (end - position < recordSize)
            return TOLVANE_ERROR("Not a valid backup file");
        CheckedEntry checked = checkRecord(data, size, position, directoryOffset);
        if (!checked.result.ok)
            return checked.result;
        if (checked.layout.uncompressedSize > limits.largestEntry)
            return TOLVANE_ERROR("Backup file expands beyond its size limit");
        total += checked.layout.uncompressedSize;
        if (total > limits.largestTotal)
            return TOLVANE_ERROR("Backup file expands beyond its size limit");
        entries.push_back(std::move(checked.layout));
        position += recordSize;
    }
    if (position != end)
        return TOLVANE_ERROR("Not a valid backup file");
    return checkNoOverlap(entries);
}

} // namespace Lowrig

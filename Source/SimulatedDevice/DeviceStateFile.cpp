/*
 * Converts a DeviceMemory to and from one fixed-size binary image and keeps that image on disk.
 * Loading reads the bytes, checks them as a whole with whatIsWrong, and only then copies them
 * field by field into the caller's memory. Saving builds the full image with encodeStateFile
 * before it touches the disk, then goes through a temporary file. Both directions share the offset
 * constants, so a change of layout has to be made in the two of them and calls for a new
 * layoutVersion.
 */
#include "SimulatedDevice/DeviceStateFile.h"

#include "SimulatedDevice/DeviceFirmwareFormat.h"
#include "SimulatedDevice/DeviceWire.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Simulation
{

namespace
{
constexpr char magic[8] = {'L', 'R', 'S', 'I', 'M', 'M', 'E', 'M'};
constexpr uint32_t layoutVersion = 1;
constexpr size_t versionsOffset = 12;
constexpr size_t globalsOffset = 20;
constexpr size_t slotsOffset = globalsOffset + Blocks::globalsSize;
constexpr size_t slotSize = Blocks::longNameSize + Blocks::samplesSize;
constexpr size_t crcOffset = slotsOffset + cabinetSlotCount * slotSize;
// With 1024 bytes of globals the slots start at 20 + 1024 = 1044; three slots of 1024 + 4096 =
// 5120 bytes end at 16404, and the 4-byte checksum brings the file to 16408. A changed block size
// stops the build here instead of shifting the fields of existing files.
static_assert(crcOffset + 4 == stateFileSize);

void putVersion(uint8_t* p, const FirmwareVersion& version)
{
    p[0] = version.major;
    p[1] = version.minor;
    p[2] = version.patch;
    p[3] = 0;
}

FirmwareVersion getVersion(const uint8_t* p)
{
    return {p[0], p[1], p[2]};
}

// Reads at most limit bytes; false when the file cannot be read.
bool readAll(std::FILE* file, std::vector<uint8_t>& bytes, size_t limit)
{
    bytes.resize(limit);
    const size_t got = std::fread(bytes.data(), 1, limit, file);
    bytes.resize(got);
    return std::ferror(file) == 0;
}

// Returns nullptr for a good image. Size comes first because the later checks read at fixed
// offsets. Magic and version come before the checksum, so that a foreign file or another layout is
// named as such rather than as a mismatch.
const char* whatIsWrong(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() != stateFileSize)
        return bytes.size() < stateFileSize ? "too short" : "too long";
    if (std::memcmp(bytes.data(), magic, sizeof(magic)) != 0)
        return "not a simulated device's state";
    if (Wire::getU32(bytes.data() + sizeof(magic)) != layoutVersion)
        return "unknown layout version";
    if (bytes[versionsOffset + 3] != 0 || bytes[versionsOffset + 7] != 0)
        return "bad version fields";
    if (Wire::getU32(bytes.data() + crcOffset) != crc32(bytes.data(), crcOffset))
        return "checksum mismatch";
    return nullptr;
}

std::vector<uint8_t> encodeStateFile(const DeviceMemory& memory)
{
    std::vector<uint8_t> bytes(stateFileSize, 0);
    std::memcpy(bytes.data(), magic, sizeof(magic));
    Wire::putU32(bytes.data() + sizeof(magic), layoutVersion);
    putVersion(bytes.data() + versionsOffset, memory.systemVersion);
    putVersion(bytes.data() + versionsOffset + 4, memory.dspVersion);
    std::memcpy(bytes.data() + globalsOffset, memory.globals.data(), memory.globals.size());
    for (unsigned slot = 0; slot < cabinetSlotCount; ++slot)
    {
        uint8_t* record = bytes.data() + slotsOffset + slot * slotSize;
        Blocks::writeName(memory.names[slot], record, Blocks::longNameSize);
        Blocks::writeSamples(memory.samples[slot], record + Blocks::longNameSize);
    }
    Wire::putU32(bytes.data() + crcOffset, crc32(bytes.data(), crcOffset));
    return bytes;
}
} // namespace

StateFileLoad loadStateFile(const std::string& path, DeviceMemory& memory, std::string& problem)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        // Only a file that does not exist is Missing, and problem is then left untouched; one that
        // exists but cannot be opened is Damaged.
        if (errno == ENOENT)
            return StateFileLoad::Missing;
        problem = std::strerror(errno);
        return StateFileLoad::Damaged;
    }
    std::vector<uint8_t> bytes;
    // One byte more than a valid file: a longer one yields 16409 bytes and fails the size check
    // without being read to its end.
    const bool read = readAll(file, bytes, stateFileSize + 1);
    std::fclose(file);
    if (!read)
    {
        problem = "read error";
        return StateFileLoad::Damaged;
    }
    if (const char* wrong = whatIsWrong(bytes))
    {
        problem = wrong;
        return StateFileLoad::Damaged;
    }
    memory.systemVersion = getVersion(bytes.data() + versionsOffset);
    memory.dspVersion = getVersion(bytes.data() + versionsOffset + 4);
    std::memcpy(memory.globals.data(), bytes.data() + globalsOffset, memory.globals.size());
    for (unsigned slot = 0; slot < cabinetSlotCount; ++slot)
    {
        const uint8_t* record = bytes.data() + slotsOffset + slot * slotSize;
        memory.names[slot] = Blocks::readName(record, Blocks::longNameSize);
        memory.samples[slot] = Blocks::readSamples(record + Blocks::longNameSize);
    }
    return StateFileLoad::Loaded;
}

bool saveStateFile(const std::string& path, const DeviceMemory& memory, std::string& problem)
{
    const std::vector<uint8_t> bytes = encodeStateFile(memory);
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        problem = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fwrite may leave data in the stdio buffer, so a full disk can show up only in fclose; both
    // results count. The file is closed even after a short write, before it is removed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        problem = "write error";
        std::remove(temporary.c_str());
        return false;
    }
    // A failure here leaves the earlier state file in place and drops only the temporary one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        problem = std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Simulation

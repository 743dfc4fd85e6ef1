#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Copies exactly `length` bytes from absolute file offset `offset` into `buffer`; returns true only if
// all of them were read. Called on the GUI thread only; need not be safe for concurrent use.
using ReadFunction = std::function<bool(uint32_t offset, uint64_t length, uint8_t* buffer)>;

// One record of the index of "resources.bin": where a resource's name and bytes are.
struct ResourceEntry
{
    uint32_t nameOffset = 0;
    uint32_t nameLength = 0;
    uint32_t dataOffset = 0;
    uint32_t dataLength = 0;
};

// Reader of "resources.bin": an 8-byte header (index offset, entry count), an index of 16-byte
// entries and the names and data they point to, all little-endian. Names are exact byte strings.
// GUI thread only.
class ResourceFile
{
public:
    // Keeps a copy of `read`, used for every later read.
    explicit ResourceFile(ReadFunction read);

    // Rebuilds the name index from the file. Returns false when the header, the index or a name
    // cannot be read; entries read before the failing name stay indexed. The last entry wins when
    // two share a name.
    bool loadIndex();

    // Reads the bytes of resource `name` into `bytes`. Returns false, leaving `bytes` alone, when the
    // name is not indexed; otherwise returns whether the read succeeded.
    bool readResource(const std::string& name, std::vector<uint8_t>& bytes) const;

    bool contains(const std::string& name) const { return entries.count(name) != 0; }
    size_t size() const { return entries.size(); }

private:
    // Reads `length` bytes at `offset` into `bytes` in bounded chunks, so that a length taken from
    // an untrusted header only grows memory as far as the file really holds data.
    bool readRange(uint32_t offset, uint64_t length, std::vector<uint8_t>& bytes) const;

    ReadFunction readFunction;
    std::map<std::string, ResourceEntry> entries;
};

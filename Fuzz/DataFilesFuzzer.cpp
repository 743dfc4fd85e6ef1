// The text data file readers (any data file, cabinet, globals, version text, firmware image) over
// any bytes, through a stream that hands them out in chunks the input chooses and may never
// report its end, as some JUCE streams do. What reads must write back to what reads the same.

#include "DataFiles/TolvaneDataFile.h"
#include "DataFiles/TolvaneStreams.h"
#include "FuzzInput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
class ChunkedStream : public IInputStream
{
public:
    ChunkedStream(const uint8_t* bytes, size_t length, size_t chunkSize, bool reportsEnd)
        : data(bytes), size(length), chunk(chunkSize), honest(reportsEnd)
    {
    }

    Result read(void* buffer, size_t wanted, size_t& bytesRead) override
    {
        bytesRead = std::min({wanted, chunk, size - position});
        if (bytesRead > 0)
            std::memcpy(buffer, data + position, bytesRead);
        position += bytesRead;
        return Result::success;
    }

    bool isExhausted() override { return honest && position >= size; }

private:
    const uint8_t* data;
    size_t size;
    size_t chunk;
    bool honest;
    size_t position = 0;
};

std::vector<uint8_t> written(const std::function<Result(IOutputStream&)>& write)
{
    VectorOutputStream out;
    FUZZ_CHECK(write(out).ok);
    return out.getBytes();
}

void checkDataFile(ChunkedStream stream)
{
    DataFile file;
    if (!readDataFile(stream, file).ok)
        return;
    const std::vector<uint8_t> text = written([&](IOutputStream& out) { return writeDataFile(file, out); });
    DataFile again;
    MemoryInputStream second(text);
    FUZZ_CHECK(readDataFile(second, again).ok);
    FUZZ_CHECK(again.type == file.type && again.index == file.index && again.segments == file.segments);
}

void checkCabinet(ChunkedStream stream)
{
    Cabinet cabinet;
    int32_t index = 0;
    if (!readCabinetFile(stream, cabinet, &index).ok)
        return;
    const std::vector<uint8_t> text =
        written([&](IOutputStream& out) { return writeCabinetFile(cabinet, index, out); });
    Cabinet again;
    int32_t againIndex = 0;
    MemoryInputStream second(text);
    FUZZ_CHECK(readCabinetFile(second, again, &againIndex).ok);
    FUZZ_CHECK(againIndex == index && again.name == cabinet.name);
    FUZZ_CHECK(std::memcmp(again.samples.data(), cabinet.samples.data(), sizeof(cabinet.samples)) == 0);
}

void checkGlobals(ChunkedStream stream)
{
    GlobalsMap globals;
    if (!readGlobalsFile(stream, globals).ok || globals.size() > globalsEntryCount)
        return;
    const std::vector<uint8_t> text =
        written([&](IOutputStream& out) { return writeGlobalsFile(globals, out); });
    GlobalsMap again;
    MemoryInputStream second(text);
    FUZZ_CHECK(readGlobalsFile(second, again).ok && again == globals);
}

void checkVersionText(ChunkedStream stream)
{
    FirmwareVersionInfo info;
    if (!readVersionText(stream, info).ok)
        return;
    const std::vector<uint8_t> text =
        written([&](IOutputStream& out) { return writeVersionText(info, out); });
    FirmwareVersionInfo again;
    MemoryInputStream second(text);
    FUZZ_CHECK(readVersionText(second, again).ok && again == info);
}

void checkFirmwareImage(ChunkedStream stream, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> image;
    FUZZ_CHECK(readFirmwareImage(stream, image).ok);
    const std::vector<uint8_t> file =
        written([&](IOutputStream& out) { return writeFirmwareImage(image, out); });
    FUZZ_CHECK(file.size() == size && (size == 0 || std::memcmp(file.data(), data, size) == 0));
}
} // namespace

// The first byte chooses the reader (bits 0..2) and the stream: bit 3 set for one that never
// reports its end, bits 4..7 the most bytes one read hands out (2^(n-1), or no limit for 0).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t shape = input.byte();
    const unsigned chunkBits = shape >> 4;
    const size_t chunk = chunkBits == 0 ? SIZE_MAX : size_t(1) << (chunkBits - 1);
    ChunkedStream stream(input.current(), input.remaining(), chunk, (shape & 8) == 0);
    switch (shape & 7)
    {
    case 0:
        checkCabinet(stream);
        break;
    case 1:
        checkGlobals(stream);
        break;
    case 2:
        checkVersionText(stream);
        break;
    case 3:
        checkFirmwareImage(stream, input.current(), input.remaining());
        break;
    default:
        checkDataFile(stream);
        break;
    }
    return 0;
}

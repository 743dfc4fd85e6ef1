#include "FirmwareImageSynthesis.h"

#include "DataFiles/TolvaneDataFile.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"

namespace FirmwareImageSynthesis
{

namespace
{
// A loader-like layout: 4-byte block tags every 1024 bytes, a rising counter in each block's
// first quarter, xorshift noise elsewhere, so the image is neither constant nor compressible.
std::vector<uint8_t> payload()
{
    std::vector<uint8_t> bytes(fileSize - Simulation::deviceFirmwareHeaderSize);
    uint32_t state = 0x4C524446u;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const size_t inBlock = i % 1024;
        if (inBlock < 4)
            bytes[i] = static_cast<uint8_t>("BLK:"[inBlock]);
        else if (inBlock < 256)
            bytes[i] = static_cast<uint8_t>(inBlock ^ (i / 1024));
        else
            bytes[i] = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}
} // namespace

std::vector<uint8_t> deviceImage()
{
    return Simulation::buildDeviceFirmwareImage(dspMajor, dspMinor, dspPatch, payload());
}

std::vector<uint8_t> firmwareFile()
{
    Tolvane::VectorOutputStream stream;
    Tolvane::writeFirmwareImage(deviceImage(), stream);
    return stream.getBytes();
}

} // namespace FirmwareImageSynthesis

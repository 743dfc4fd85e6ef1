/*
 * Checks the cabinets and the firmware image compiled into the program in two ways: by parsing
 * them with the same readers that serve files on disk, and by comparing them byte for byte with
 * what the synthesis code produces. A change to a generator therefore needs the embedded data
 * rebuilt, and the other way round. Further tests look at the meaning of the data: the order and
 * names of the cabinets, their frequency response, and the header of the firmware's device form.
 */
#include "BuiltInData/BuiltInData.h"
#include "DataFiles/TolvaneDataFile.h"
#include "FactoryCabinetSynthesis.h"
#include "FirmwareImageSynthesis.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
std::vector<uint8_t> bytesOf(const LowrigBuiltInData::EmbeddedFile& file)
{
    return std::vector<uint8_t>(file.data, file.data + file.size);
}
} // namespace

TEST(FactoryCabinets, SixCabinetsInMenuOrderParseWithTheirHeaderIndexes)
{
    const char* names[] = {"1x12", "1x15", "2x15", "4x10", "8x10 Boogie", "8x10 SVT"};
    // The header indexes run 0 to 2 twice, so an index alone doesn't identify a cabinet; the name
    // does. Both arrays are read in step with the factory list, and a cabinet added there needs an
    // entry in each.
    const int32_t indexes[] = {0, 1, 2, 0, 1, 2};
    const auto& cabinets = LowrigBuiltInData::factoryCabinets();
    for (size_t i = 0; i < cabinets.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(cabinets[i].name, names[i]);
        EXPECT_EQ(cabinets[i].file.size, 25657u);
        // Addresses are compared, not contents: the lookup must return the list's own entry.
        EXPECT_EQ(LowrigBuiltInData::findFactoryCabinet(names[i]), &cabinets[i]);

        MemoryInputStream stream(cabinets[i].file.data, cabinets[i].file.size);
        Cabinet cabinet;
        int32_t index = -1;
        ASSERT_TRUE(readCabinetFile(stream, cabinet, &index).ok);
        EXPECT_EQ(index, indexes[i]);
        EXPECT_EQ(cabinet.name, names[i]);

        float peak = 0.0f;
        float energy = 0.0f;
        for (size_t s = 0; s < cabinetHalfSampleCount; ++s)
        {
            // The second half of the samples repeats the first, which is why peak and energy are
            // taken from one half.
            ASSERT_EQ(cabinet.samples[s], cabinet.samples[cabinetHalfSampleCount + s]);
            peak = std::fmax(peak, std::fabs(cabinet.samples[s]));
            energy += cabinet.samples[s] * cabinet.samples[s];
        }
        EXPECT_FLOAT_EQ(peak, 0.9966f);
        // A lone impulse at the peak level would have an energy of 0.9966 squared, about 0.993,
        // and so stay below 1.5.
        EXPECT_GT(energy, 1.5f) << "a response, not a bare impulse";
    }
    // The lookup wants the full name. "8x10" begins two of the names and must match neither.
    EXPECT_EQ(LowrigBuiltInData::findFactoryCabinet("8x10"), nullptr);
}

TEST(FactoryCabinets, EmbeddedFilesAreExactlyWhatTheGeneratorWrites)
{
    const auto& designs = FactoryCabinetSynthesis::cabinetDesigns();
    const auto& cabinets = LowrigBuiltInData::factoryCabinets();
    ASSERT_EQ(designs.size(), cabinets.size());
    for (size_t i = 0; i < designs.size(); ++i)
    {
        SCOPED_TRACE(designs[i].name);
        EXPECT_STREQ(designs[i].name, cabinets[i].name);
        EXPECT_EQ(bytesOf(cabinets[i].file), FactoryCabinetSynthesis::cabinetFile(designs[i]));
    }
}

TEST(FactoryCabinets, DeeperCabinetsHaveLessTopAndMoreBottomThanBrighterOnes)
{
    // Level of the response at a frequency, from the cabinet's first half.
    const auto levelAt = [](const char* name, double frequency)
    {
        // The name must be in the factory list, because the entry is used straight away and the
        // lookup gives null for an unknown name.
        const LowrigBuiltInData::FactoryCabinet* entry = LowrigBuiltInData::findFactoryCabinet(name);
        MemoryInputStream stream(entry->file.data, entry->file.size);
        Cabinet cabinet;
        EXPECT_TRUE(readCabinetFile(stream, cabinet).ok);
        // One term of a Fourier transform: the samples are weighed with the cosine and sine of the
        // wanted frequency at 48000 samples a second, and hypot() joins both sums into a level. At
        // 8000 Hz one period spans 6 samples. The level isn't scaled, so it serves to compare
        // cabinets, not as an absolute figure.
        double re = 0.0, im = 0.0;
        for (size_t n = 0; n < cabinetHalfSampleCount; ++n)
        {
            const double phase = 2.0 * 3.14159265358979323846 * frequency * static_cast<double>(n) / 48000.0;
            re += cabinet.samples[n] * std::cos(phase);
            im -= cabinet.samples[n] * std::sin(phase);
        }
        return std::hypot(re, im);
    };
    EXPECT_GT(levelAt("4x10", 8000.0), levelAt("1x15", 8000.0));
    EXPECT_GT(levelAt("1x15", 40.0), levelAt("4x10", 40.0));
    EXPECT_GT(levelAt("2x15", 40.0), levelAt("1x12", 40.0));
}

TEST(BuiltInFirmware, FileFormIs55636BytesAndWhatTheGeneratorWrites)
{
    const LowrigBuiltInData::EmbeddedFile file = LowrigBuiltInData::builtInFirmware();
    EXPECT_EQ(file.size, 55636u);
    EXPECT_EQ(bytesOf(file), FirmwareImageSynthesis::firmwareFile());
}

TEST(BuiltInFirmware, DeviceFormCarriesAValidHeaderForDSP121)
{
    const LowrigBuiltInData::EmbeddedFile file = LowrigBuiltInData::builtInFirmware();
    MemoryInputStream stream(file.data, file.size);
    std::vector<uint8_t> image;
    // The embedded bytes are in file form; readFirmwareImage() turns them into the device form
    // that carries the header.
    ASSERT_TRUE(readFirmwareImage(stream, image).ok);
    EXPECT_EQ(image, FirmwareImageSynthesis::deviceImage());

    Simulation::DeviceFirmwareHeader header;
    ASSERT_TRUE(Simulation::readDeviceFirmwareHeader(image.data(), image.size(), header));
    EXPECT_EQ(header.dspMajor, 1);
    EXPECT_EQ(header.dspMinor, 2);
    EXPECT_EQ(header.dspPatch, 1);
    // Length and CRC cover the payload alone, the bytes after the header, so a changed payload
    // needs both fields renewed.
    EXPECT_EQ(header.payloadLength, image.size() - Simulation::deviceFirmwareHeaderSize);
    EXPECT_EQ(header.payloadCRC, Simulation::crc32(image.data() + Simulation::deviceFirmwareHeaderSize,
                                                   image.size() - Simulation::deviceFirmwareHeaderSize));
}

/*
 * Checks where a firmware image may come from and what bytes it ends up holding. Each source
 * returns a SourcedFirmware with either an archive carrying the image or a problem saying why
 * there is none. The stored bytes are bit-reversed on the way in, so the tests compare the image
 * with reversed file bytes.
 */
#include "BuiltInData/BuiltInData.h"
#include "Commands/FirmwareSource.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

using Commands::SourcedFirmware;
namespace FirmwareSource = Commands::FirmwareSource;

namespace
{
// A firmware file's bytes hold the image with each byte's bits in reverse order.
uint8_t bitsReversed(uint8_t byte)
{
    // Bit n moves to bit 7 - n: 0x01 sets 0x80 >> 0 and gives 0x80, while 0xf0 has bits 4 to 7 and
    // gives 0x0f.
    uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
        if ((byte & (1u << bit)) != 0)
            reversed = static_cast<uint8_t>(reversed | (0x80u >> bit));
    return reversed;
}
} // namespace

TEST(FirmwareSource, TheBuiltInImageGoesOnlyToTheSimulatedDevice)
{
    const SourcedFirmware refused = FirmwareSource::builtIn(false);
    EXPECT_EQ(refused.problem, SourcedFirmware::SimulatedDeviceOnly);
    EXPECT_EQ(refused.archive.firmwareImage, nullptr);

    const SourcedFirmware taken = FirmwareSource::builtIn(true);
    ASSERT_TRUE(taken.ok()) << taken.problem;
    const auto file = LowrigBuiltInData::builtInFirmware();
    ASSERT_NE(taken.archive.firmwareImage, nullptr);
    // The sizes must agree before the loop, which indexes both buffers by the file's size.
    ASSERT_EQ(taken.archive.firmwareImage->size(), file.size);
    for (size_t i = 0; i < file.size; ++i)
        ASSERT_EQ((*taken.archive.firmwareImage)[i], bitsReversed(file.data[i])) << i;
}

TEST(FirmwareSource, AFileGivesItsImage)
{
    TempFolder temp;
    // 0x01, 0x80 and 0xf0 change when reversed; 0x00 and 0x3c read the same both ways.
    const uint8_t bytes[] = {0x01, 0x80, 0xf0, 0x00, 0x3c};
    ASSERT_TRUE(temp.file("dsp.ldr").replaceWithData(bytes, sizeof(bytes)));
    const SourcedFirmware sourced = FirmwareSource::fromFile(temp.file("dsp.ldr"));
    ASSERT_TRUE(sourced.ok()) << sourced.problem;
    EXPECT_EQ(*sourced.archive.firmwareImage, (std::vector<uint8_t>{0x80, 0x01, 0x0f, 0x00, 0x3c}));
}

// Sent as it is, an empty image would leave the device without firmware: refused from a file and
// from memory, where the built-in image is read.
TEST(FirmwareSource, AnEmptyImageIsRefusedOnEveryPath)
{
    TempFolder temp;
    ASSERT_TRUE(temp.file("empty.ldr").create());
    EXPECT_EQ(FirmwareSource::fromFile(temp.file("empty.ldr")).problem, SourcedFirmware::Empty);
    EXPECT_EQ(FirmwareSource::fromImageFile(nullptr, 0).problem, SourcedFirmware::Empty);
    // A missing file and a folder's path are both told apart from a file that exists with no
    // bytes.
    EXPECT_EQ(FirmwareSource::fromFile(temp.file("missing.ldr")).problem, SourcedFirmware::NoSuchFile);
    EXPECT_EQ(FirmwareSource::fromFile(temp.get()).problem, SourcedFirmware::NoSuchFile);
}

#include "BuiltInData/BuiltInData.h"
#include "Commands/FirmwareSource.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using Commands::SourcedFirmware;
namespace FirmwareSource = Commands::FirmwareSource;

namespace
{
// A firmware file's bytes hold the image with each byte's bits in reverse order.
uint8_t bitsReversed(uint8_t byte)
{
    uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
        if ((byte & (1u << bit)) != 0)
            reversed = static_cast<uint8_t>(reversed | (0x80u >> bit));
    return reversed;
}

// What the simulated device takes, DSP 1.3.0, in its file form.
std::vector<uint8_t> imageFile(std::vector<uint8_t>& image)
{
    image = Simulation::buildDeviceFirmwareImage(1, 3, 0, std::vector<uint8_t>(200, 0x3c));
    std::vector<uint8_t> file(image.size());
    std::transform(image.begin(), image.end(), file.begin(), bitsReversed);
    return file;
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
    ASSERT_EQ(taken.archive.firmwareImage->size(), file.size);
    for (size_t i = 0; i < file.size; ++i)
        ASSERT_EQ((*taken.archive.firmwareImage)[i], bitsReversed(file.data[i])) << i;
}

TEST(FirmwareSource, AFileGivesItsImageAndTheVersionItInstalls)
{
    TempFolder temp;
    std::vector<uint8_t> image;
    const std::vector<uint8_t> file = imageFile(image);
    ASSERT_TRUE(temp.file("dsp.ldr").replaceWithData(file.data(), file.size()));
    const SourcedFirmware sourced = FirmwareSource::fromFile(temp.file("dsp.ldr"));
    ASSERT_TRUE(sourced.ok()) << sourced.problem;
    EXPECT_EQ(*sourced.archive.firmwareImage, image);
    EXPECT_EQ(sourced.version.major, 1);
    EXPECT_EQ(sourced.version.minor, 3);
    EXPECT_EQ(sourced.version.patch, 0);
}

// Any file may end in ".ldr": only a whole image, header, size and checksum, is taken.
TEST(FirmwareSource, AFileThatIsNoWholeImageIsRefusedWithTheReason)
{
    TempFolder temp;
    ASSERT_TRUE(temp.file("bad.ldr").replaceWithText("garbage\n"));
    const SourcedFirmware garbage = FirmwareSource::fromFile(temp.file("bad.ldr"));
    EXPECT_EQ(garbage.problem, SourcedFirmware::NotAnImage);
    EXPECT_STREQ(garbage.result.message,
                 "It is not a DSP firmware image: it does not begin with a firmware header");
    EXPECT_EQ(garbage.archive.firmwareImage, nullptr);

    std::vector<uint8_t> image;
    std::vector<uint8_t> file = imageFile(image);
    file.resize(file.size() - 1);
    ASSERT_TRUE(temp.file("cut.ldr").replaceWithData(file.data(), file.size()));
    const SourcedFirmware cut = FirmwareSource::fromFile(temp.file("cut.ldr"));
    EXPECT_EQ(cut.problem, SourcedFirmware::NotAnImage);
    EXPECT_STREQ(cut.result.message,
                 "The firmware image is incomplete or too long: its size is not the one its header gives");
    EXPECT_EQ(FirmwareSource::fromImageFile(file.data(), file.size()).problem, SourcedFirmware::NotAnImage);
}

// Sent as it is, an empty image would leave the device without firmware: refused from a file and
// from memory, where the built-in image is read.
TEST(FirmwareSource, AnEmptyImageIsRefusedOnEveryPath)
{
    TempFolder temp;
    ASSERT_TRUE(temp.file("empty.ldr").create());
    EXPECT_EQ(FirmwareSource::fromFile(temp.file("empty.ldr")).problem, SourcedFirmware::Empty);
    EXPECT_EQ(FirmwareSource::fromImageFile(nullptr, 0).problem, SourcedFirmware::Empty);
    EXPECT_EQ(FirmwareSource::fromFile(temp.file("missing.ldr")).problem, SourcedFirmware::NoSuchFile);
    EXPECT_EQ(FirmwareSource::fromFile(temp.get()).problem, SourcedFirmware::NoSuchFile);
}

/*
 * Tests Tolvane::checkFirmwareImage with images made by the simulated device's own builder. One
 * whole image must pass and yield its version; the damaged copies, each made afresh from the good
 * image, must fail with the message for their kind of damage: no header, wrong size or wrong
 * checksum.
 */
#include "DeviceData/FirmwareImage.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// An image as the simulated device takes it: DSP 1.3.7, 300 bytes of payload.
std::vector<uint8_t> goodImage()
{
    std::vector<uint8_t> payload(300);
    // Gives a varied pattern that wraps at 256: byte 0 is 3, byte 36 is 255 and byte 37 is 6.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 7 + 3);
    return Simulation::buildDeviceFirmwareImage(1, 3, 7, payload);
}

// One way to spoil a good image: apply edits the image in place, and reason is the exact message
// expected afterwards.
struct Damage
{
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
    const char* reason;
};

const char* const notAnImage = "It is not a DSP firmware image: it does not begin with a firmware header";
const char* const wrongSize =
    "The firmware image is incomplete or too long: its size is not the one its header gives";
const char* const damaged = "The firmware image is damaged: its checksum does not match";
} // namespace

TEST(FirmwareImage, AWholeImageGivesTheVersionItInstalls)
{
    Tolvane::FirmwareImageVersion version;
    ASSERT_TRUE(Tolvane::checkFirmwareImage(goodImage(), version).ok);
    EXPECT_EQ(version.major, 1);
    EXPECT_EQ(version.minor, 3);
    EXPECT_EQ(version.patch, 7);
}

TEST(FirmwareImage, AnythingElseIsRefusedWithWhatIsWrong)
{
    // The header takes 16 bytes, so the whole image has 316. Cut to 15 bytes it has no header; cut
    // to 16 the header is readable but promises 300 bytes that are not there. Byte 100 lies in the
    // payload and byte 12 in the stored checksum, so both leave the size right and only the
    // checksum wrong.
    const Damage cases[] = {
        {"text",
         [](std::vector<uint8_t>& image) {
             image.assign({'g', 'a', 'r', 'b', 'a', 'g', 'e', '\n'});
         },
         notAnImage},
        {"empty", [](std::vector<uint8_t>& image) { image.clear(); }, notAnImage},
        {"header cut short", [](std::vector<uint8_t>& image) { image.resize(15); }, notAnImage},
        {"wrong magic", [](std::vector<uint8_t>& image) { image[0] = 'X'; }, notAnImage},
        {"byte 7 set", [](std::vector<uint8_t>& image) { image[7] = 1; }, notAnImage},
        {"payload cut short", [](std::vector<uint8_t>& image) { image.pop_back(); }, wrongSize},
        {"header only", [](std::vector<uint8_t>& image) { image.resize(16); }, wrongSize},
        {"bytes appended", [](std::vector<uint8_t>& image) { image.push_back(0); }, wrongSize},
        {"a payload byte changed", [](std::vector<uint8_t>& image) { image[100] ^= 0x10; }, damaged},
        {"checksum changed", [](std::vector<uint8_t>& image) { image[12] ^= 0x01; }, damaged},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = goodImage();
        c.apply(image);
        // Starts from 9.9.9, which no image here carries, to show that a refusal leaves the
        // caller's version alone.
        Tolvane::FirmwareImageVersion version{9, 9, 9};
        const Tolvane::Result result = Tolvane::checkFirmwareImage(image, version);
        EXPECT_FALSE(result.ok);
        EXPECT_STREQ(result.message, c.reason);
        EXPECT_EQ(version.major, 9);
    }
}

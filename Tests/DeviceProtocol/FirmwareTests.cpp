#include "DeviceProtocol/FirmwareGuard.h"
#include "ProtocolHarness.h"
#include "SimulatedDevice/DeviceFirmwareFormat.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace Tolvane;
using Simulation::FaultAction;

namespace
{
// 16 header bytes and 84 payload bytes: 100 in all.
std::vector<uint8_t> hundredByteImage(uint8_t major, uint8_t minor, uint8_t patch)
{
    std::vector<uint8_t> payload(84);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 13);
    return Simulation::buildDeviceFirmwareImage(major, minor, patch, payload);
}

class ProgressLog
{
public:
    TolvaneProtocol::ProgressFunction function()
    {
        return [this](double fraction)
        {
            std::lock_guard<std::mutex> guard(lock);
            values.push_back(fraction);
        };
    }
    std::vector<double> get() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return values;
    }

private:
    mutable std::mutex lock;
    std::vector<double> values;
};
} // namespace

TEST(FirmwareDownload, SendsStartAndChunksReportsProgressAndTheDeviceRestartsWithTheNewVersion)
{
    ProtocolHarness h;
    const Simulation::DeviceID before = h.deviceId;
    const auto image = hundredByteImage(1, 3, 0);
    ProgressLog progress;
    ASSERT_TRUE(h.protocol->sendFirmware(image, progress.function()).ok);

    const auto sent = h.sentMessages();
    ASSERT_EQ(sent.size(), 3u);
    std::vector<uint8_t> start{FIRMWARE_START, 5, 0};
    start.insert(start.end(), firmwareGuard.begin(), firmwareGuard.end());
    EXPECT_EQ(sent[0], start);
    EXPECT_EQ(sent[1].size(), 64u);
    EXPECT_EQ(sent[1][1], 62);
    EXPECT_EQ(sent[2].size(), 40u);
    EXPECT_EQ(sent[2][1], 38);
    EXPECT_TRUE(std::equal(image.begin() + 62, image.end(), sent[2].begin() + 2));
    EXPECT_EQ(progress.get(), (std::vector<double>{0.62, 1.0}));

    ASSERT_TRUE(awaitCondition([&] { return h.device.restartCount() == 1; }));
    EXPECT_FALSE(h.bus.isAttached(before));
    const Simulation::DeviceID after = h.device.currentDeviceID();
    EXPECT_NE(after, before);
    EXPECT_TRUE(h.bus.isAttached(after));
    EXPECT_EQ(h.device.currentPath(), "sim:lowrig#1");
    EXPECT_EQ(h.protocol->getLinkState(), Failed);

    // A new connection to the restarted device sees the installed version.
    const std::string path = h.device.currentPath();
    USBDeviceManager::HIDDevice device(h.bus, h.bus.openPath(path.c_str()), path, 0x04D8, 0x003F);
    TolvaneUSBPacketIO io(&device, shortReadTimeoutMs);
    TolvaneProtocol protocol(&io, 2, {2000, 200});
    ASSERT_TRUE(awaitCondition([&] { return protocol.getLinkState() == Connected; }));
    TolvaneData::FirmwareVersionInfo info;
    ASSERT_TRUE(protocol.getFirmwareVersionInfo(info).ok);
    EXPECT_EQ(info.dspMajor, 1);
    EXPECT_EQ(info.dspMinor, 3);
    EXPECT_EQ(info.dspPatch, 0);
}

TEST(FirmwareDownload, NackAtStartFailsButKeepsTheLinkWorking)
{
    ProtocolHarness h;
    h.device.injectFault(FIRMWARE_START, FaultAction::Nack);
    EXPECT_EQ(messageOf(h.protocol->sendFirmware(hundredByteImage(1, 3, 0), {})),
              "Got NACK for firmware start");
    EXPECT_TRUE(h.sentMessages(FIRMWARE_DATA).empty());
    h.roundTrip();
}

TEST(FirmwareDownload, NackAtAChunkFailsTheLinkUntilTheErrorIsCleared)
{
    ProtocolHarness h;
    h.device.injectFault(FIRMWARE_DATA, FaultAction::Nack);
    ProgressLog progress;
    EXPECT_EQ(messageOf(h.protocol->sendFirmware(hundredByteImage(1, 3, 0), progress.function())),
              "Got NACK during write transfer");
    EXPECT_EQ(progress.get(), (std::vector<double>{0.62}));
    bool alive = true;
    EXPECT_EQ(messageOf(h.protocol->ping(alive)), "Invalid state");
    h.protocol->clearError();
    h.roundTrip();
    EXPECT_EQ(h.device.restartCount(), 0);
}

TEST(FirmwareDownload, ImageWithABadChecksumIsRefusedAtItsLastChunkAndTheOldFirmwareStays)
{
    ProtocolHarness h;
    auto image = hundredByteImage(1, 3, 0);
    image.back() ^= 0xFF;
    EXPECT_EQ(messageOf(h.protocol->sendFirmware(image, {})), "Got NACK during write transfer");
    EXPECT_EQ(h.sentMessages(FIRMWARE_DATA).size(), 2u);
    EXPECT_EQ(h.device.dspVersion().minor, 2);
    EXPECT_TRUE(h.bus.isAttached(h.deviceId));
    h.protocol->clearError();
    h.roundTrip();
    EXPECT_EQ(h.device.restartCount(), 0);
}

TEST(FirmwareDownload, ImageWithoutTheDeviceHeaderIsRefusedAtTheHeader)
{
    ProtocolHarness h;
    const std::vector<uint8_t> image(200, 0x5A);
    EXPECT_EQ(messageOf(h.protocol->sendFirmware(image, {})), "Got NACK during write transfer");
    EXPECT_EQ(h.sentMessages(FIRMWARE_DATA).size(), 1u);
}

TEST(FirmwareDownload, EmptyImageSendsOneEmptyChunkAndReportsCompletion)
{
    ProtocolHarness h;
    ProgressLog progress;
    EXPECT_TRUE(h.protocol->sendFirmware({}, progress.function()).ok);
    EXPECT_EQ(h.sentMessages(FIRMWARE_DATA), (std::vector<std::vector<uint8_t>>{{FIRMWARE_DATA, 0}}));
    EXPECT_EQ(progress.get(), (std::vector<double>{1.0}));
}

TEST(FirmwareDownload, OnlyDSPZeroIsAccepted)
{
    ProtocolHarness h;
    const auto image = hundredByteImage(1, 3, 0);
    EXPECT_EQ(messageOf(h.protocol->sendFirmwareForSingleDSP(1, image.data(), image.size(), {})),
              "Got NACK for firmware start");
}

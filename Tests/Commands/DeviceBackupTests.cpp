/*
 * Runs device backups against a simulated device that the fixture has filled with known globals
 * and three cabinets. The job runs on a worker thread and reports through a callback into Written,
 * which the test thread polls or reads under a lock. One test reads the finished bundle back and
 * compares it with the filled contents. The other makes the job fail half way and checks both the
 * service's error state and what is left in the folder.
 */
#include "Await.h"
#include "Bundles/BackupArchive.h"
#include "Commands/DeviceBackup.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "FilledDevice.h"
#include "ServiceHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

using namespace ServiceTesting;
using Lowrig::LowrigEditorService;
using Simulation::CabinetSamples;
using Tolvane::TolvaneData::LowrigArchive;
namespace DeviceBackup = Commands::DeviceBackup;

namespace
{
// What the backup's written callback heard, from the worker thread.
class Written
{
public:
    DeviceBackup::WrittenFunction function()
    {
        // The callback keeps a pointer to this object, so a Written has to outlive the job it was
        // handed to.
        return [this](const Tolvane::Result& result)
        {
            std::lock_guard<std::mutex> guard(lock);
            heard = result.ok;
        };
    }
    // Empty until the callback has run, so a caller can tell "not heard yet" from a reported
    // failure.
    std::optional<bool> ok()
    {
        std::lock_guard<std::mutex> guard(lock);
        return heard;
    }

private:
    std::mutex lock;
    std::optional<bool> heard;
};
} // namespace

class DeviceBackupOnDevice : public ServiceTest
{
protected:
    void SetUp() override
    {
        startAndAwait(LowrigEditorService::Idle, {}, shortTimings().service, FilledDevice::fill);
    }

    TempFolder temp;
};

TEST_F(DeviceBackupOnDevice, TheBundleReadBackHoldsTheDevicesGlobalsAndCabinets)
{
    const juce::File target = temp.file("Device.bbu");
    Written written;
    ASSERT_TRUE(DeviceBackup::start(service(), target, {}, written.function()).ok);
    ASSERT_TRUE(awaitCondition([&] { return written.ok().has_value(); }));
    EXPECT_TRUE(*written.ok());

    LowrigArchive saved;
    ASSERT_TRUE(Lowrig::readBackupBundle(target, saved).ok);
    ASSERT_NE(saved.globals, nullptr);
    EXPECT_EQ(*saved.globals, FilledDevice::globals());
    ASSERT_EQ(saved.cabinets.size(), 3u);
    for (unsigned slot = 0; slot < 3; ++slot)
    {
        // The assertion on the count above keeps this index in range.
        const auto& entry = saved.cabinets[slot];
        EXPECT_EQ(entry.slot, static_cast<int32_t>(slot));
        EXPECT_EQ(entry.cabinet.name, FilledDevice::name(slot));
        // The device holds a cabinet's samples twice over, one copy per channel.
        const CabinetSamples expected = FilledDevice::samples(slot);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), entry.cabinet.samples.begin()));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), entry.cabinet.samples.begin() + 1024));
    }
}

TEST_F(DeviceBackupOnDevice, AFaultPartWayLeavesNoFileAndAnOldBundleUntouched)
{
    struct Case
    {
        const char* name;
        bool oldBundle;
    };
    for (const Case& c : {Case{"New.bbu", false}, Case{"Old.bbu", true}})
    {
        SCOPED_TRACE(c.name);
        // The fixture's own SetUp has already run, and the first case ends in ErrorState, so each
        // case starts over with a newly filled device that is awaited until Idle.
        TearDown();
        record.clear();
        SetUp();
        const juce::File target = temp.file(c.name);
        ASSERT_TRUE(!c.oldBundle || target.replaceWithText("an older bundle"));
        // The globals and the first cabinet are read; the second cabinet's samples are refused.
        device->injectFault(Tolvane::READ_REQUEST, Simulation::FaultAction::Nack, 4);
        Written written;
        const auto ticket = DeviceBackup::start(service(), target, {}, written.function());
        ASSERT_TRUE(ticket.ok);
        ASSERT_TRUE(awaitEnd(ticket));
        // A job that fails while reading does not call the written callback at all, so the
        // optional stays empty instead of holding false.
        EXPECT_FALSE(written.ok().has_value());
        EXPECT_EQ(service().getState(), LowrigEditorService::ErrorState);
        EXPECT_EQ(service().getErrorMessage(), "Failed to get cabinet data");
        if (c.oldBundle)
        {
            EXPECT_EQ(target.loadFileAsString(), "an older bundle");
        }
        else
        {
            EXPECT_FALSE(target.exists());
        }
        // The whole folder is compared, so a partly written file left under another name would
        // fail here too: nothing for New.bbu, and just the old bundle for Old.bbu.
        EXPECT_EQ(temp.listing(), c.oldBundle ? juce::StringArray{c.name} : juce::StringArray());
    }
}

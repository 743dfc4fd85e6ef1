/*
 * Restores a bundle onto a filled simulated device, with and without a safety backup taken first.
 * The service's worker thread reports through callbacks into Heard, and the tests wait on its
 * optionals or on the service's state before they look at the device. The first test follows the
 * whole round: save, write, then put the saved state back. The others cover a safety backup that
 * cannot be saved, a restore that skips it, and the reading of bundles on their own.
 */
#include "Await.h"
#include "Bundles/BackupArchive.h"
#include "Commands/SafeRestore.h"
#include "FilledDevice.h"
#include "ServiceHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

using namespace ServiceTesting;
using Lowrig::LowrigEditorService;
using Tolvane::TolvaneData::GlobalsMap;
using Tolvane::TolvaneData::LowrigArchive;
namespace SafeRestore = Commands::SafeRestore;

namespace
{
// A bundle's contents that differ from the device in a global and in cabinet 1.
LowrigArchive bundleToRestore()
{
    // The device starts with AmpType2 at 2.0 and cabinet 1 named "Slot 1", so 4.0 and "Restored"
    // show that the bundle was written. Everything not listed here should keep its filled value.
    LowrigArchive archive;
    archive.globals = std::make_unique<GlobalsMap>(GlobalsMap{{Lowrig::AmpType2, bitsOf(4.0f)}});
    archive.cabinets.push_back({1, {}});
    archive.cabinets.back().cabinet.name = "Restored";
    archive.cabinets.back().cabinet.samples.fill(0.125f);
    return archive;
}

// What a restore's callbacks heard, from the worker thread.
class Heard
{
public:
    // The three callbacks hold a pointer to this object, so it must live until the restore has
    // ended. Each fills its own optional, which lets a test check that a callback was not called.
    SafeRestore::Callbacks callbacks()
    {
        SafeRestore::Callbacks callbacks;
        callbacks.safetyBackupSaved = [this](const juce::File& file)
        {
            std::lock_guard<std::mutex> guard(lock);
            saved = file;
        };
        callbacks.safetyBackupFailed = [this](const Tolvane::Result& result)
        {
            std::lock_guard<std::mutex> guard(lock);
            // A Result may carry a null message, from which a std::string cannot be built. The
            // empty text still fills the optional, so the failure counts as heard.
            failure = result.message != nullptr ? result.message : "";
        };
        callbacks.ended = [this](const SafeRestore::Report& heard, const juce::File& safetyBackup)
        {
            std::lock_guard<std::mutex> guard(lock);
            report = heard;
            endedWith = safetyBackup;
        };
        return callbacks;
    }

    std::optional<juce::File> savedFile()
    {
        std::lock_guard<std::mutex> guard(lock);
        return saved;
    }
    std::optional<std::string> failureText()
    {
        std::lock_guard<std::mutex> guard(lock);
        return failure;
    }
    std::optional<SafeRestore::Report> endReport()
    {
        std::lock_guard<std::mutex> guard(lock);
        return report;
    }
    juce::File safetyBackupAtEnd()
    {
        std::lock_guard<std::mutex> guard(lock);
        return endedWith;
    }

private:
    std::mutex lock;
    std::optional<juce::File> saved;
    std::optional<std::string> failure;
    std::optional<SafeRestore::Report> report;
    // Stays an empty File both before the end and when the restore ends without a safety backup;
    // only the report tells the two apart.
    juce::File endedWith;
};
} // namespace

class SafeRestoreOnDevice : public ServiceTest
{
protected:
    void SetUp() override
    {
        startAndAwait(LowrigEditorService::Idle, {}, shortTimings().service, FilledDevice::fill);
    }

    // Compares the globals as a whole map, so an extra or missing entry fails as well as a changed
    // value.
    void expectDeviceAsFilled()
    {
        EXPECT_EQ(device->globals(), FilledDevice::globals());
        for (unsigned slot = 0; slot < 3; ++slot)
        {
            EXPECT_EQ(device->cabinetName(slot), FilledDevice::name(slot));
            EXPECT_EQ(device->cabinetSamples(slot), FilledDevice::samples(slot));
        }
    }

    TempFolder temp;
};

TEST_F(SafeRestoreOnDevice, SavesTheDeviceFirstWritesTheBundleAndPutsTheSavedStateBack)
{
    Heard restore;
    // The test only names this folder and does not create it; the restore has to do so before it
    // can save there.
    const juce::File folder = temp.file("Backups");
    ASSERT_TRUE(SafeRestore::start(service(), bundleToRestore(), {true, folder}, restore.callbacks()).ok);
    ASSERT_TRUE(awaitCondition([&] { return restore.endReport().has_value(); }));
    EXPECT_TRUE(restore.endReport()->complete);
    ASSERT_TRUE(restore.savedFile().has_value());
    EXPECT_EQ(restore.safetyBackupAtEnd(), *restore.savedFile());
    EXPECT_EQ(restore.savedFile()->getParentDirectory(), folder);
    EXPECT_EQ(device->globals().at(Lowrig::AmpType2), bitsOf(4.0f));
    EXPECT_EQ(device->cabinetName(1), "Restored");

    // The safety backup must show the device as it was before the bundle was written: AmpType2 at
    // 2.0 rather than 4.0, and "Slot 1" rather than "Restored".
    LowrigArchive saved;
    ASSERT_TRUE(SafeRestore::readBundle(*restore.savedFile(), saved).ok);
    ASSERT_NE(saved.globals, nullptr);
    EXPECT_EQ(saved.globals->at(Lowrig::AmpType2), bitsOf(2.0f));
    ASSERT_EQ(saved.cabinets.size(), 3u);
    EXPECT_EQ(saved.cabinets[1].cabinet.name, "Slot 1");

    Heard putBack;
    // The end report arrives from the worker thread, so hearing it does not by itself show that
    // the service is ready for another job.
    ASSERT_TRUE(awaitState(LowrigEditorService::Idle));
    ASSERT_TRUE(SafeRestore::putBack(service(), *restore.savedFile(), putBack.callbacks()).ok);
    ASSERT_TRUE(awaitCondition([&] { return putBack.endReport().has_value(); }));
    EXPECT_TRUE(putBack.endReport()->complete);
    // Putting back makes no safety backup of its own: no saved file is heard, the end gets an
    // empty File, and the folder still holds one file at the end.
    EXPECT_FALSE(putBack.savedFile().has_value());
    EXPECT_EQ(putBack.safetyBackupAtEnd(), juce::File());
    expectDeviceAsFilled();
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST_F(SafeRestoreOnDevice, WhenTheSafetyBackupCannotBeSavedNothingIsWritten)
{
    // A plain file where the backups folder should be makes creating that folder fail.
    ASSERT_TRUE(temp.file("not a folder").replaceWithText("a file"));
    struct Case
    {
        juce::File folder;
        const char* failure;
    };
    // The second case is a File without a path, which gets its own message. Both cases can share
    // one device because neither may change it.
    for (const Case& c : {Case{temp.file("not a folder"), "Failed to create backups folder"},
                          Case{juce::File(), "No folder for safety backups"}})
    {
        Heard restore;
        // Starting succeeds in both cases; the folder's trouble is reported later, through the
        // callback.
        ASSERT_TRUE(
            SafeRestore::start(service(), bundleToRestore(), {true, c.folder}, restore.callbacks()).ok);
        // Heard while restoring; Idle again once the task has ended without writing.
        ASSERT_TRUE(awaitCondition(
            [&] { return restore.failureText() && service().getState() == LowrigEditorService::Idle; }));
        EXPECT_EQ(*restore.failureText(), c.failure);
        // The end callback is for restores that went on to write, so a failed safety backup leaves
        // the report empty.
        EXPECT_FALSE(restore.endReport().has_value());
        EXPECT_FALSE(restore.savedFile().has_value());
        expectDeviceAsFilled();
    }
}

TEST_F(SafeRestoreOnDevice, WithoutASafetyBackupTheBundleIsWrittenAtOnce)
{
    Heard restore;
    ASSERT_TRUE(
        SafeRestore::start(service(), bundleToRestore(), {false, temp.file("Backups")}, restore.callbacks())
            .ok);
    ASSERT_TRUE(awaitCondition([&] { return restore.endReport().has_value(); }));
    EXPECT_TRUE(restore.endReport()->complete);
    EXPECT_FALSE(restore.savedFile().has_value());
    // The folder is named in the options but the flag is false, so it must not even be created.
    EXPECT_FALSE(temp.file("Backups").exists());
    EXPECT_EQ(device->cabinetName(1), "Restored");
}

TEST(SafeRestore, ABundleIsReadAsItIsAndOneWithoutGlobalsOrCabinetsHoldsNothing)
{
    TempFolder temp;
    ASSERT_TRUE(Lowrig::writeBackupBundle(bundleToRestore(), temp.file("full.bbu")).ok);
    ASSERT_TRUE(temp.file("junk.bbu").replaceWithText("not a zip"));

    // The bundle comes back with just the one cabinet it was written with.
    LowrigArchive full;
    ASSERT_TRUE(SafeRestore::readBundle(temp.file("full.bbu"), full).ok);
    EXPECT_TRUE(SafeRestore::holdsSomething(full));
    ASSERT_EQ(full.cabinets.size(), 1u);
    EXPECT_EQ(full.cabinets[0].cabinet.name, "Restored");
    LowrigArchive junk;
    EXPECT_FALSE(SafeRestore::readBundle(temp.file("junk.bbu"), junk).ok);

    EXPECT_FALSE(SafeRestore::holdsSomething(LowrigArchive()));
    LowrigArchive onlyFirmware;
    // A firmware image alone does not count as something to restore.
    onlyFirmware.firmwareImage = std::make_unique<std::vector<uint8_t>>(10, 0x5a);
    EXPECT_FALSE(SafeRestore::holdsSomething(onlyFirmware));
}

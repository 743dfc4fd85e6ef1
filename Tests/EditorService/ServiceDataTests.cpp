/*
 * Follows parameters, cabinets, backups and restores between the service, the simulated device and
 * the listeners. Each test begins in Idle with a device that already holds known globals and three
 * named cabinets, so results can be compared with exact values. Work is started through the
 * service, runs on its worker thread and is awaited by its ticket before anything is checked. Two
 * small recorders carry progress values and the backup archive from that thread to the test under
 * a mutex.
 */
#include "Await.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "ServiceHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace ServiceTesting;
using Lowrig::LowrigEditorService;
using Lowrig::ParameterValue;
using Simulation::CabinetSamples;
using Simulation::SimulatedLowrigDevice;
using Tolvane::TolvaneData::GlobalsMap;
using Tolvane::TolvaneData::LowrigArchive;

namespace
{

// Sample i is (seed + 1) / (i + 2), so each seed gives different data: seed 0 starts 1/2, 1/3,
// 1/4, while seed 10 starts with 11/2 = 5.5. A swapped slot or a shifted sample therefore shows up
// in a comparison.
CabinetSamples samplesFor(unsigned seed)
{
    CabinetSamples samples{};
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(seed + 1) / static_cast<float>(i + 2);
    return samples;
}

// The device keeps each value as the bits of a float, integer parameters included. AmpType2 is
// deliberately fractional, to show the rounding when it is read as an integer.
const GlobalsMap deviceGlobals = {
    {Lowrig::PercentA, bitsOf(0.75f)}, {Lowrig::AmpType2, bitsOf(2.5f)}, {Lowrig::LevelDb, bitsOf(-3.0f)}};

// Handed to the start of the fixture so that the attach refresh already finds this data and the
// service's cached values match it.
void fillDevice(SimulatedLowrigDevice& target)
{
    target.setGlobals(deviceGlobals);
    for (unsigned slot = 0; slot < 3; ++slot)
    {
        target.setCabinetSamples(slot, samplesFor(slot));
        target.setCabinetName(slot, "Slot " + std::to_string(slot));
    }
}

// Collects progress values and runs an optional check at each, on the worker thread.
class ProgressRecord
{
public:
    // The returned function keeps a pointer to this object, which must therefore outlive the task.
    // The check runs before the value is stored and before the mutex is taken, so it could call
    // get without a deadlock.
    std::function<void(double)> function(std::function<void(double)> check = {})
    {
        return [this, check](double value)
        {
            if (check)
                check(value);
            std::lock_guard<std::mutex> guard(lock);
            values.push_back(value);
        };
    }
    std::vector<double> get()
    {
        std::lock_guard<std::mutex> guard(lock);
        return values;
    }

private:
    std::mutex lock;
    std::vector<double> values;
};

// Receives the backup archive on the worker thread.
class BackupResult
{
public:
    // The archive and the flag are set under one lock, so once isDone returns true, get returns
    // the complete archive. As above, the object must outlive the task that calls the function.
    LowrigEditorService::BackupDoneFunction function()
    {
        return [this](const LowrigArchive& received)
        {
            std::lock_guard<std::mutex> guard(lock);
            archive = received;
            done = true;
        };
    }
    bool isDone()
    {
        std::lock_guard<std::mutex> guard(lock);
        return done;
    }
    // Returns a copy, so the caller can read it without holding the lock.
    LowrigArchive get()
    {
        std::lock_guard<std::mutex> guard(lock);
        return archive;
    }

private:
    std::mutex lock;
    bool done = false;
    LowrigArchive archive;
};

} // namespace

class ServiceData : public ServiceTest
{
protected:
    // Waits for Idle, which means the attach refresh has ended before the test body starts
    // counting states or refreshes. One test also calls this directly to begin again with a new
    // device.
    void SetUp() override
    {
        startAndAwait(LowrigEditorService::Idle, {}, shortTimings().service, fillDevice);
    }
};

TEST_F(ServiceData, AParameterWriteReachesTheDeviceTheCacheAndTheListeners)
{
    // -3.5 is exact as a float, so it survives the way to the device and back and can be compared
    // for equality.
    const ParameterValue level{ParameterValue::Float, -3.5};
    ASSERT_TRUE(awaitEnd(service().setParameterValue(Lowrig::LevelDb, level)));
    ASSERT_EQ(record.parameterChanges().size(), 1u);

    EXPECT_EQ(record.parameterChanges()[0].first, Lowrig::LevelDb);
    EXPECT_EQ(record.parameterChanges()[0].second, level);
    const auto sent = device->receivedParameters();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].address, Lowrig::LevelDb);
    EXPECT_EQ(sent[0].value, -3.5f);
    EXPECT_EQ(device->globals().at(Lowrig::LevelDb), bitsOf(-3.5f));
    ParameterValue readBack;
    // Reads the service's own value, which must have followed the write without another refresh.
    ASSERT_TRUE(service().getParameterValue(Lowrig::LevelDb, readBack).ok);
    EXPECT_EQ(readBack, level);
    EXPECT_EQ(service().getState(), LowrigEditorService::Idle);
}

TEST_F(ServiceData, IntegerWritesReadBackAsIntegersAlsoForKeysTheDeviceDidNotSend)
{
    // This ticket is not awaited: writes run in queue order, so the end of the next one implies
    // the end of this one.
    ASSERT_TRUE(service().setParameterValue(Lowrig::AmpType2, {ParameterValue::Integer, 4}).ok);
    ASSERT_TRUE(awaitEnd(service().setParameterValue(Lowrig::OutputSelect, {ParameterValue::Integer, 0})));

    ParameterValue readBack;
    ASSERT_TRUE(service().getParameterValue(Lowrig::AmpType2, readBack).ok);
    EXPECT_EQ(readBack, (ParameterValue{ParameterValue::Integer, 4}));
    // The device receives the integer 4 as the float 4.0.
    EXPECT_EQ(device->globals().at(Lowrig::AmpType2), bitsOf(4.0f));
    // The default of 520 is 1; the written 0 is now held.
    ASSERT_TRUE(service().getParameterValue(Lowrig::OutputSelect, readBack).ok);
    EXPECT_EQ(readBack, (ParameterValue{ParameterValue::Integer, 0}));
    const auto sent = device->receivedParameters();
    // Writes to different parameters are not merged, so both arrive.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].address, Lowrig::OutputSelect);
    EXPECT_EQ(sent[1].value, 0.0f);
}

TEST_F(ServiceData, WritesQueuedBehindASlowDeviceSendOnlyTheLatestValueOfEachParameterInOrder)
{
    // The sequence is one level write in flight, 39 more that share a single queued task, one amp
    // type write, and a last level write. Of these 42 calls the device must receive just three:
    // -1.0, -30.0 and the amp type.
    const auto id = device->currentDeviceID();
    // The attach refresh, which has ended, sent its notify message last.
    ASSERT_EQ(device->notifyCount(), 1);
    // The device holds the first write until it is released, so that the others queue up behind it.
    bus.setWriteDelayMs(id, 60000);
    // Lifts the delay on any way out of the test. A failed ASSERT returns early, and the device
    // would otherwise go on holding its write for up to a minute.
    struct Release
    {
        Simulation::SimulatedHIDBus& bus;
        Simulation::DeviceID id;
        ~Release() { bus.setWriteDelayMs(id, 0); }
    } release{bus, id};
    ASSERT_TRUE(service().setParameterValue(Lowrig::LevelDb, {ParameterValue::Float, -1.0}).ok);
    // Waits until the first write is on the bus. Before that, it would still be in the queue and a
    // later value could replace it, leaving two level writes merged into one.
    ASSERT_TRUE(awaitCondition(
        [&]
        {
            const auto written = bus.writtenReports(id);
            // Byte 1 of a report holds the message type; the size check guards that access.
            return !written.empty() && written.back().size() > 1 &&
                   written.back()[1] == Tolvane::SET_PARAMETER;
        }));

    std::vector<LowrigEditorService::TaskNumber> levelWrites;
    // Steps 2 to 40 give the values -1.0 down to -20.0, none of which may reach the device.
    for (int step = 2; step <= 40; ++step)
    {
        const auto ticket =
            service().setParameterValue(Lowrig::LevelDb, {ParameterValue::Float, -0.5 * step});
        ASSERT_TRUE(ticket.ok);
        levelWrites.push_back(ticket.task);
    }
    const auto ampWrite = service().setParameterValue(Lowrig::AmpType2, {ParameterValue::Integer, 4});
    ASSERT_TRUE(ampWrite.ok);
    // Joins the level write already queued, and so keeps its place ahead of the amp type although
    // it was requested later.
    const auto lastLevelWrite = service().setParameterValue(Lowrig::LevelDb, {ParameterValue::Float, -30.0});
    bus.setWriteDelayMs(id, 0);
    // Every later value of the level joined the one write queued behind the first.
    EXPECT_EQ(std::count(levelWrites.begin(), levelWrites.end(), lastLevelWrite.task),
              static_cast<std::ptrdiff_t>(levelWrites.size()));

    // The amp type's write was queued last: once it has ended, nothing else is left to send.
    ASSERT_TRUE(awaitEnd(ampWrite));
    // Listeners hear only of values that were sent, so the replaced ones cause no notification.
    ASSERT_EQ(record.parameterChanges().size(), 3u);
    const auto sent = device->receivedParameters();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].address, Lowrig::LevelDb);
    EXPECT_EQ(sent[0].value, -1.0f);
    EXPECT_EQ(sent[1].address, Lowrig::LevelDb);
    EXPECT_EQ(sent[1].value, -30.0f);
    EXPECT_EQ(sent[2].address, Lowrig::AmpType2);
    EXPECT_EQ(sent[2].value, 4.0f);
    const auto heard = record.parameterChanges();
    EXPECT_EQ(heard[1].second, (ParameterValue{ParameterValue::Float, -30.0}));
    EXPECT_EQ(heard[2].second, (ParameterValue{ParameterValue::Integer, 4}));
    ParameterValue readBack;
    ASSERT_TRUE(service().getParameterValue(Lowrig::LevelDb, readBack).ok);
    EXPECT_EQ(readBack, (ParameterValue{ParameterValue::Float, -30.0}));
}

TEST_F(ServiceData, ValuesReadFromTheDeviceAreConvertedByType)
{
    ParameterValue value;
    ASSERT_TRUE(service().getParameterValue(Lowrig::AmpType2, value).ok);
    // The device holds 2.5, which becomes 3 for an integer parameter.
    EXPECT_EQ(value, (ParameterValue{ParameterValue::Integer, 3}));
    ASSERT_TRUE(service().getParameterValue(Lowrig::PercentA, value).ok);
    EXPECT_EQ(value, (ParameterValue{ParameterValue::Float, 0.75}));
    // Not held by the device: the default.
    ASSERT_TRUE(service().getParameterValue(Lowrig::AmpType3, value).ok);
    EXPECT_EQ(value, (ParameterValue{ParameterValue::Integer, 3}));

    // No parameter has the number 600; reading its value and reading its info fail with different
    // texts.
    const Tolvane::Result missing =
        service().getParameterValue(static_cast<Lowrig::LowrigParamID>(600), value);
    EXPECT_FALSE(missing.ok);
    EXPECT_STREQ(missing.message, "No scope for parameter");
    Lowrig::ParameterInfo info;
    const Tolvane::Result noInfo = service().getParameterInfo(static_cast<Lowrig::LowrigParamID>(600), info);
    EXPECT_STREQ(noInfo.message, "Parameter info not found");
    ASSERT_TRUE(service().getParameterInfo(Lowrig::LevelDb, info).ok);
    EXPECT_EQ(info.decimals, 1);
    // The slots run from 0 to 2, so 3 yields the placeholder name.
    EXPECT_EQ(service().getCabinetName(3), "?");
}

TEST_F(ServiceData, BackupThenRestoreGivesTheDeviceItsDataBack)
{
    ProgressRecord backupProgress;
    BackupResult backup;
    const size_t statesBefore = record.states().size();
    // Once the end is reported, the archive has been delivered as well, so isDone needs no wait of
    // its own.
    ASSERT_TRUE(awaitEnd(service().beginBackup(backupProgress.function(), backup.function())));
    ASSERT_TRUE(backup.isDone());
    const auto heard = record.states();
    EXPECT_EQ(std::vector<State>(heard.begin() + static_cast<std::ptrdiff_t>(statesBefore), heard.end()),
              (std::vector<State>{LowrigEditorService::BackingUp, LowrigEditorService::BackingUp,
                                  LowrigEditorService::Idle}));
    // Progress is slot / 3, reported as each cabinet is begun; the final 1.0 is not reported.
    EXPECT_EQ(backupProgress.get(), (std::vector<double>{0.0, 1 / 3.0, 2 / 3.0}));

    const LowrigArchive archive = backup.get();
    // A backup leaves the version and the firmware image empty and fills in only globals and
    // cabinets.
    EXPECT_FALSE(archive.versionInfo);
    EXPECT_FALSE(archive.firmwareImage);
    ASSERT_TRUE(archive.globals);
    EXPECT_EQ(*archive.globals, deviceGlobals);
    ASSERT_EQ(archive.cabinets.size(), 3u);
    for (unsigned slot = 0; slot < 3; ++slot)
    {
        const auto& entry = archive.cabinets[slot];
        EXPECT_EQ(entry.slot, static_cast<int32_t>(slot));
        EXPECT_EQ(entry.cabinet.name, "Slot " + std::to_string(slot));
        const CabinetSamples expected = samplesFor(slot);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), entry.cabinet.samples.begin()));
        // The archive holds the device's samples twice; the second copy begins at index 1024.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), entry.cabinet.samples.begin() + 1024));
    }

    // Everything is replaced first, so that the later comparisons can succeed only through the
    // restore. AmpType1 is not in the backup and must be gone again afterwards.
    device->setGlobals({{Lowrig::AmpType1, bitsOf(4.0f)}});
    for (unsigned slot = 0; slot < 3; ++slot)
    {
        // Seeds 10 to 12 differ from the backed-up 0 to 2.
        device->setCabinetSamples(slot, samplesFor(10 + slot));
        device->setCabinetName(slot, "Changed");
    }
    ProgressRecord restoreProgress;
    const int refreshesBefore = record.dataRefreshedCount();
    const size_t beforeRestore = record.states().size();
    ASSERT_TRUE(awaitEnd(service().beginRestore(archive, restoreProgress.function())));
    // The restore ends with one refresh, through which the service's cabinet names follow the
    // device.
    EXPECT_EQ(record.dataRefreshedCount(), refreshesBefore + 1);
    EXPECT_EQ(record.states()[beforeRestore], LowrigEditorService::Restoring);
    EXPECT_EQ(record.states().back(), LowrigEditorService::Idle);
    EXPECT_EQ(restoreProgress.get(), (std::vector<double>{0.0, 1 / 3.0, 2 / 3.0}));

    EXPECT_EQ(device->globals(), deviceGlobals);
    for (unsigned slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(device->cabinetSamples(slot), samplesFor(slot));
        EXPECT_EQ(device->cabinetName(slot), "Slot " + std::to_string(slot));
        EXPECT_EQ(service().getCabinetName(slot), "Slot " + std::to_string(slot));
    }
}

TEST_F(ServiceData, ARestoreWithoutGlobalsWritesOnlyItsCabinetsInArchiveOrderWithProgressBySlot)
{
    LowrigArchive archive;
    // Slot 1 is left out and the order is descending, to tell archive order from slot order.
    for (int slot : {2, 0})
    {
        archive.cabinets.push_back({slot, {}});
        archive.cabinets.back().cabinet.name = "Restored " + std::to_string(slot);
    }
    // Filled on the worker thread without a lock, and read only after the task has ended.
    std::vector<std::pair<std::string, std::string>> namesAtProgress;
    ProgressRecord progress;
    const auto check = [&](double)
    {
        // Captures the names on the device at the moment each cabinet is begun, which reveals what
        // had been written by then.
        namesAtProgress.emplace_back(device->cabinetName(2), device->cabinetName(0));
    };
    ASSERT_TRUE(awaitEnd(service().beginRestore(archive, progress.function(check))));
    EXPECT_EQ(service().getState(), LowrigEditorService::Idle);

    // Progress depends on the slot and not on the position in the archive: slot 2 gives 2/3, then
    // slot 0 gives 0, so the value can go backwards.
    EXPECT_EQ(progress.get(), (std::vector<double>{2 / 3.0, 0.0}));
    // Slot 2 was written before slot 0 was begun.
    EXPECT_EQ(namesAtProgress, (std::vector<std::pair<std::string, std::string>>{{"Slot 2", "Slot 0"},
                                                                                 {"Restored 2", "Slot 0"}}));
    EXPECT_EQ(device->cabinetName(0), "Restored 0");
    EXPECT_EQ(device->cabinetName(1), "Slot 1");
    EXPECT_EQ(device->globals(), deviceGlobals);
}

TEST_F(ServiceData, ACabinetWrittenWhileBusyIsNotSentAndTheDeviceIsReadAgainAfterwards)
{
    BackupResult backup;
    // The gate holds the backup open so that the cabinet write below meets a busy service.
    const auto backupTicket = service().beginBackup([this](double) { gate.pass(); }, backup.function());
    ASSERT_TRUE(backupTicket.ok);
    ASSERT_TRUE(awaitCondition([&] { return gate.reached(); }));

    Tolvane::TolvaneData::Cabinet cabinet;
    cabinet.name = "Not sent";
    // The call succeeds although nothing is sent; it only marks the device to be read again.
    EXPECT_TRUE(service().setCabinet(1, cabinet).ok);
    // Changed on the device alone, so the service can learn this name only by reading again.
    device->setCabinetName(1, "Changed on the device");
    const int refreshesBefore = record.dataRefreshedCount();
    gate.open();

    ASSERT_TRUE(awaitEnd(backupTicket));
    EXPECT_TRUE(backup.isDone());
    // The extra refresh belongs to the backup task: it has already happened when the end of that
    // task is reported.
    EXPECT_EQ(record.dataRefreshedCount(), refreshesBefore + 1);
    EXPECT_EQ(service().getCabinetName(1), "Changed on the device");
    EXPECT_EQ(device->cabinetName(1), "Changed on the device");
}

TEST_F(ServiceData, ACabinetWriteReachesTheDeviceAndTheNames)
{
    Tolvane::TolvaneData::Cabinet cabinet;
    cabinet.name = "8x10 SVT";
    // 0.25 is exact as a float, so the samples can be compared for equality.
    cabinet.samples.fill(0.25f);
    const int refreshesBefore = record.dataRefreshedCount();
    const auto written = service().setCabinet(2, cabinet);
    ASSERT_TRUE(awaitEnd(written));
    EXPECT_TRUE(record.endOf(written.task)->result.ok);
    // The write is followed by one refresh notification, after which the service shows the new
    // name.
    EXPECT_EQ(record.dataRefreshedCount(), refreshesBefore + 1);
    EXPECT_EQ(service().getCabinetName(2), "8x10 SVT");
    EXPECT_EQ(device->cabinetName(2), "8x10 SVT");
    CabinetSamples expected;
    expected.fill(0.25f);
    EXPECT_EQ(device->cabinetSamples(2), expected);
}

TEST_F(ServiceData, TransferFailuresOfTheTasksAreReportedWithTheirTexts)
{
    // Each case names the message type that the device refuses, the task to start and the error
    // text that must result. The start functions return a plain Result so that tasks begun in
    // different ways fit one table.
    struct Case
    {
        const char* name;
        uint8_t refusedMessage;
        std::function<Tolvane::Result(LowrigEditorService&)> start;
        const char* text;
    };
    LowrigArchive oneCabinet;
    oneCabinet.cabinets.push_back({1, {}});
    LowrigArchive withGlobals = oneCabinet;
    // Globals are sent before cabinets. Refusing the same TRANSFER_START therefore gives the
    // globals text for this archive and the cabinet text for the one without globals.
    withGlobals.globals = std::make_unique<GlobalsMap>(deviceGlobals);
    const Case cases[] = {
        {"backup", Tolvane::READ_REQUEST,
         [](LowrigEditorService& s) { return s.beginBackup({}, [](const LowrigArchive&) {}); },
         "Failed to get globals"},
        {"restore globals", Tolvane::TRANSFER_START,
         [&](LowrigEditorService& s) { return s.beginRestore(withGlobals, {}); }, "Failed to set globals"},
        {"restore cabinet", Tolvane::TRANSFER_START,
         [&](LowrigEditorService& s) { return s.beginRestore(oneCabinet, {}); },
         "Failed to set cabinet data"},
        {"cabinet", Tolvane::TRANSFER_START,
         [](LowrigEditorService& s) { return s.setCabinet(0, Tolvane::TolvaneData::Cabinet{}); },
         "Failed to set cabinet data"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs a new service, because ErrorState refuses most tasks. GoogleTest itself
        // runs SetUp before the first round and TearDown after the last, so the calls stay paired.
        TearDown();
        record.clear();
        SetUp();
        // Injected only after SetUp, since the attach refresh has to succeed first.
        device->injectFault(c.refusedMessage, Simulation::FaultAction::Nack);
        // Starting succeeds; the refusal shows only later, when the task meets it and puts the
        // service into ErrorState.
        ASSERT_TRUE(c.start(service()).ok);
        ASSERT_TRUE(awaitState(LowrigEditorService::ErrorState));
        EXPECT_EQ(service().getErrorMessage(), c.text);
    }
}

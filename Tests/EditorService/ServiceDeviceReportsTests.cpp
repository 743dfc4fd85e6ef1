/*
 * Tests what the service does when the simulated device reports a parameter change by itself. Each
 * test waits for the attach refresh to end in Idle, clears the record so that just the later
 * callbacks count, turns knobs on the device and polls until the listener has heard the reports.
 */
#include "Await.h"
#include "ServiceHarness.h"

#include <gtest/gtest.h>

using namespace ServiceTesting;
using Lowrig::LowrigEditorService;
using Lowrig::ParameterValue;

class ServiceDeviceReports : public ServiceTest
{
};

TEST_F(ServiceDeviceReports, AKnobTurnedOnTheDeviceUpdatesTheCopyAndReachesTheListeners)
{
    startAndAwait(LowrigEditorService::Idle);
    record.clear();
    // 517 is the level, a float; 514 amp type 2, a whole number.
    device->turnKnob(517, -12.5f);
    device->turnKnob(514, 3.0f);
    ASSERT_TRUE(awaitCondition([&] { return record.parameterChanges().size() == 2; }));

    const auto changes = record.parameterChanges();
    EXPECT_EQ(changes[0].first, Lowrig::LevelDb);
    EXPECT_EQ(changes[0].second.kind, ParameterValue::Float);
    // -12.5 has an exact binary form, so an equality check works for it both as a float and as a
    // double.
    EXPECT_EQ(changes[0].second.value, -12.5);
    EXPECT_EQ(changes[1].first, Lowrig::AmpType2);
    EXPECT_EQ(changes[1].second.kind, ParameterValue::Integer);
    EXPECT_EQ(changes[1].second.value, 3.0);
    ParameterValue held;
    ASSERT_TRUE(service().getParameterValue(Lowrig::LevelDb, held).ok);
    EXPECT_EQ(held.value, -12.5);
    ASSERT_TRUE(service().getParameterValue(Lowrig::AmpType2, held).ok);
    EXPECT_EQ(held.value, 3.0);
    EXPECT_EQ(service().getState(), LowrigEditorService::Idle);
}

TEST_F(ServiceDeviceReports, AChangeOfAnAddressOutsideTheMapIsLoggedAndDropped)
{
    startAndAwait(LowrigEditorService::Idle);
    record.clear();
    CapturedLog log;
    device->turnKnob(600, 1.0f);
    // Reports arrive in order: once the level's has arrived, the other was handled.
    device->turnKnob(517, 2.0f);
    ASSERT_TRUE(awaitCondition([&] { return !record.parameterChanges().empty(); }));
    const auto changes = record.parameterChanges();
    // A count of one shows that 600 reached no listener: it was sent first, so its change would
    // stand ahead of the level's.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, Lowrig::LevelDb);
    EXPECT_TRUE(contains(log.text(), "WARNING: The device reported a change of unknown parameter 600\n"));
}

/*
 * Checks that calls posted through an anchor's handle from another thread run later on the GUI
 * thread, in posting order, and are dropped when the target is gone. Each test joins the posting
 * thread first and only then dispatches, so the calls are still queued when the test goes on.
 */
#include "DispatchUntil.h"
#include "GUIThread/GUIThread.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
struct Target
{
    std::vector<int> calls;
    bool onGUIThread = true;
    // Declared last, so it is destroyed before the members that posted calls touch.
    GUIThread::Anchor<Target> anchor{*this};
};
} // namespace

TEST(GUIThread, ACallPostedFromAnotherThreadRunsOnTheGUIThreadInOrder)
{
    Target target;
    const auto handle = target.anchor.handle();
    std::thread other(
        [handle]
        {
            for (int i = 0; i < 3; ++i)
                handle.post(
                    [i](Target& reached)
                    {
                        // Accumulated with &&: one call on a wrong thread keeps it false.
                        reached.onGUIThread = reached.onGUIThread &&
                                              juce::MessageManager::getInstance()->isThisTheMessageThread();
                        reached.calls.push_back(i);
                    });
        });
    other.join();
    ASSERT_TRUE(dispatchUntil([&] { return target.calls.size() == 3; }));
    EXPECT_EQ(target.calls, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(target.onGUIThread);
}

TEST(GUIThread, ACallForATargetThatIsGoneIsDropped)
{
    auto target = std::make_unique<Target>();
    const auto handle = target->anchor.handle();
    std::atomic<bool> reachedGoneTarget{false};
    std::thread other([&] { handle.post([&](Target&) { reachedGoneTarget = true; }); });
    other.join();
    // Destroyed with its call still waiting.
    target.reset();
    // Calls run in the order they were posted: once this one has run, the first has had its turn.
    bool later = false;
    GUIThread::post([&] { later = true; });
    ASSERT_TRUE(dispatchUntil([&] { return later; }));
    EXPECT_FALSE(reachedGoneTarget);
}

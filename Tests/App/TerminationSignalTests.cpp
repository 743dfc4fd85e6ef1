/*
 * Checks that SIGTERM is turned into a call on the GUI thread while a TerminationSignal exists,
 * and that the handler set before it works again afterwards. The test installs a counting handler
 * of its own first, so both sides can be observed.
 */
#include "App/TerminationSignal.h"
#include "DispatchUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace
{
// The type a signal handler may write to.
volatile std::sig_atomic_t earlierHandlerCalls = 0;

void earlierHandler(int)
{
    earlierHandlerCalls = earlierHandlerCalls + 1;
}
} // namespace

TEST(TerminationSignal, EachSigtermReachesTheGUIThreadAndTheEarlierHandlerComesBack)
{
    struct sigaction earlier
    {
    };
    earlier.sa_handler = earlierHandler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction saved
    {
    };
    ASSERT_EQ(sigaction(SIGTERM, &earlier, &saved), 0);

    {
        const auto guiThread = std::this_thread::get_id();
        int calls = 0;
        bool onGUIThread = true;
        TerminationSignal signal(
            [&]
            {
                ++calls;
                onGUIThread = onGUIThread && std::this_thread::get_id() == guiThread;
            });
        std::raise(SIGTERM);
        ASSERT_TRUE(dispatchUntil([&] { return calls == 1; }));
        // Raised only after the first call has arrived, so the two signals cannot merge into one.
        std::raise(SIGTERM);
        ASSERT_TRUE(dispatchUntil([&] { return calls == 2; }));
        EXPECT_TRUE(onGUIThread);
        EXPECT_EQ(earlierHandlerCalls, 0);
    }

    // Were the earlier handler not back, the default action would end the whole test program here.
    std::raise(SIGTERM);
    EXPECT_EQ(earlierHandlerCalls, 1);
    sigaction(SIGTERM, &saved, nullptr);
}

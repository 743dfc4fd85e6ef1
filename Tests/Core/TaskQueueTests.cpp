/*
 * Tests the order, cancelling and shutdown of a queue that runs task bodies on another thread.
 * Tasks write their names to a Journal and their onDone callbacks add "done", so one list shows
 * what ran, what was skipped and in which order. A Gate holds a body in place while the test adds
 * tasks, cancels or destroys the queue. The tests wait on the journal's size or on atomic flags,
 * except where the queue itself guarantees that the work is over.
 */
#include "Await.h"
#include "Core/TaskQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using Tolvane::Result;
using Tolvane::TaskQueue;

namespace
{

// What the tasks did, in order, from whichever thread.
class Journal
{
public:
    void add(const std::string& entry)
    {
        std::lock_guard<std::mutex> guard(lock);
        entries.push_back(entry);
    }
    // Returns a copy, so the test can compare it without holding the lock while tasks go on
    // adding.
    std::vector<std::string> get()
    {
        std::lock_guard<std::mutex> guard(lock);
        return entries;
    }
    size_t size() { return get().size(); }

private:
    std::mutex lock;
    std::vector<std::string> entries;
};

// A latch a task body waits on until the test opens it.
class Gate
{
public:
    void open() { opened = true; }
    // Sets reached first, so a test can wait until the body is really running. Without a flag to
    // watch, only open ends the wait; with one, cancelling the task ends it too.
    void waitUntilOpen(const std::atomic<bool>* orCancelled = nullptr)
    {
        reached = true;
        while (!opened && !(orCancelled != nullptr && *orCancelled))
            std::this_thread::yield();
    }
    std::atomic<bool> reached{false};

private:
    std::atomic<bool> opened{false};
};

// The body runs after this function has returned, so the name is copied into it. The journal is
// held by reference and must outlive the queue.
TaskQueue::Task::Body record(Journal& journal, const std::string& name)
{
    return [&journal, name](TaskQueue::Task&)
    {
        journal.add(name);
        return Result::success;
    };
}

std::function<void()> recordDone(Journal& journal, const std::string& name)
{
    return [&journal, name]
    {
        journal.add(name + " done");
    };
}

} // namespace

TEST(TaskQueue, RunsTasksInTheOrderAddedWithoutOverlap)
{
    // Declared before the queue and so destroyed after it, which keeps the journal and flags alive
    // for tasks still running when the test leaves.
    Journal journal;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    TaskQueue queue;
    for (const char* name : {"A", "B", "C"})
        queue.addTask(
            [&, name = std::string(name)](TaskQueue::Task&)
            {
                // fetch_add gives the count before adding, so anything but 0 means another body
                // was inside at the same time.
                if (running.fetch_add(1) != 0)
                    overlapped = true;
                journal.add(name);
                running.fetch_sub(1);
                return Result::success;
            },
            recordDone(journal, name));
    // Six entries are three bodies and three callbacks; the order below also shows that each
    // onDone comes before the next body.
    ASSERT_TRUE(awaitCondition([&] { return journal.size() == 6; }));
    EXPECT_EQ(journal.get(), (std::vector<std::string>{"A", "A done", "B", "B done", "C", "C done"}));
    EXPECT_FALSE(overlapped);
}

TEST(TaskQueue, CancelAllOnAnIdleQueueChangesNothingAndLaterTasksRun)
{
    Journal journal;
    TaskQueue queue;
    queue.cancelAll();
    queue.addTask(record(journal, "A"), recordDone(journal, "A"));
    ASSERT_TRUE(awaitCondition([&] { return journal.size() == 2; }));
    EXPECT_EQ(journal.get(), (std::vector<std::string>{"A", "A done"}));
}

TEST(TaskQueue, CancelAllReachesTheRunningBodyAndSkipsTheWaitingOnes)
{
    Journal journal;
    Gate gate;
    std::atomic<bool> sawCancelled{false};
    TaskQueue queue;
    queue.addTask(
        [&](TaskQueue::Task& task)
        {
            // Called without the cancelled flag, so the body stays here through cancelAll and
            // reads the flag only after the gate opens.
            gate.waitUntilOpen();
            sawCancelled = task.cancelled.load();
            journal.add("A");
            return Result::success;
        },
        recordDone(journal, "A"));
    queue.addTask(record(journal, "B"), recordDone(journal, "B"));
    queue.addTask(record(journal, "C"), recordDone(journal, "C"));
    // Without this wait, A might still be queued when cancelAll comes, and its body would be
    // skipped like those of B and C.
    ASSERT_TRUE(awaitCondition([&] { return gate.reached.load(); }));

    queue.cancelAll();
    gate.open();

    // Four entries, not six: the cancelled tasks B and C lose their bodies but still get their
    // onDone, in order.
    ASSERT_TRUE(awaitCondition([&] { return journal.size() == 4; }));
    EXPECT_TRUE(sawCancelled);
    EXPECT_EQ(journal.get(), (std::vector<std::string>{"A", "A done", "B done", "C done"}));
}

TEST(TaskQueue, ATaskAddedByABodyRunsBeforeTasksAddedAfterIt)
{
    Journal journal;
    Gate gate;
    std::atomic<bool> added{false};
    TaskQueue queue;
    queue.addTask(
        [&](TaskQueue::Task&)
        {
            // Added from inside a running body, so addTask must not wait for that body to end.
            queue.addTask(record(journal, "from A"));
            added = true;
            // Holds A until "later" is queued too, so both tasks are waiting together and their
            // order is put to the test.
            gate.waitUntilOpen();
            journal.add("A");
            return Result::success;
        });
    ASSERT_TRUE(awaitCondition([&] { return added.load(); }));
    queue.addTask(record(journal, "later"));
    gate.open();
    ASSERT_TRUE(awaitCondition([&] { return journal.size() == 3; }));
    EXPECT_EQ(journal.get(), (std::vector<std::string>{"A", "from A", "later"}));
}

TEST(TaskQueue, DestructionEndsABodyThatPollsItsCancelledFlag)
{
    Journal journal;
    std::atomic<bool> polling{false};
    auto queue = std::make_unique<TaskQueue>();
    queue->addTask(
        [&](TaskQueue::Task& task)
        {
            polling = true;
            while (!task.cancelled)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            journal.add("A cancelled");
            return Result::success;
        },
        recordDone(journal, "A"));
    // The body must have started; a task still waiting at destruction would have its body skipped
    // and "A cancelled" would be missing.
    ASSERT_TRUE(awaitCondition([&] { return polling.load(); }));
    // Destruction cancels the running task and returns after its body and onDone are over, so the
    // journal can be read at once with no waiting.
    queue.reset();
    EXPECT_EQ(journal.get(), (std::vector<std::string>{"A cancelled", "A done"}));
}

TEST(TaskQueue, ATaskAddedAfterFinishRunsOnlyItsOnDoneAtOnce)
{
    Journal journal;
    TaskQueue queue;
    queue.addTask(record(journal, "A"), recordDone(journal, "A"));
    ASSERT_TRUE(awaitCondition([&] { return journal.size() == 2; }));
    queue.finish();
    // After finish, the onDone has already run when addTask returns, which is why the next line
    // does not wait.
    queue.addTask(record(journal, "B"), recordDone(journal, "B"));
    EXPECT_EQ(journal.get(), (std::vector<std::string>{"A", "A done", "B done"}));
}

TEST(TaskQueue, DestructionRunsTheOnDoneOfEveryWaitingTaskAndNoneOfTheirBodies)
{
    Journal journal;
    Gate gate;
    auto queue = std::make_unique<TaskQueue>();
    std::atomic<bool> started{false};
    queue->addTask(
        [&](TaskQueue::Task& task)
        {
            started = true;
            // The gate is never opened in this test, so only the cancelling done by the
            // destruction lets A go on.
            gate.waitUntilOpen(&task.cancelled);
            journal.add("A");
            return Result::success;
        },
        recordDone(journal, "A"));
    queue->addTask(record(journal, "B"), recordDone(journal, "B"));
    queue->addTask(record(journal, "C"), recordDone(journal, "C"));
    ASSERT_TRUE(awaitCondition([&] { return started.load(); }));
    queue.reset();
    EXPECT_EQ(journal.get(), (std::vector<std::string>{"A", "A done", "B done", "C done"}));
}

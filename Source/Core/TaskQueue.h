#pragma once

#include "Core/Result.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Tolvane
{

// One worker thread that runs tasks first in, first out, one at a time. Cancellation only marks
// tasks: a cancelled task that has not started is skipped (its onDone still runs); a running body
// sees its flag and decides itself whether to stop.
//
// addTask and cancelAll may be called from any thread, also from inside a running body. No lock of
// the queue is held while a body or onDone runs. The queue must not be destroyed from its own
// worker thread.
class TaskQueue
{
public:
    struct Task
    {
        using Body = std::function<Result(Task&)>;

        Body body;                    // the work; never empty
        std::function<void()> onDone; // may be empty; runs after body, or instead of it when cancelled
        std::atomic<bool> cancelled{false};

        Task(Body bodyFunction, std::function<void()> doneFunction);
        Task(Task&& other) noexcept;
        Task& operator=(Task&& other) noexcept;
    };

    // Starts the worker thread; throws std::system_error when it cannot.
    TaskQueue();
    // finish().
    ~TaskQueue();
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    // Appends a task; body must not be empty. The body receives its own record, which stays valid
    // for the whole run. Tasks added while destruction has begun are skipped.
    void addTask(Task::Body body, std::function<void()> onDone = {});
    // Marks every waiting task and the running one as cancelled. Removes nothing, waits for nothing.
    void cancelAll();
    // Cancels everything, waits for the running body to return and runs the onDone of every task
    // left; then ends the worker thread. A task added afterwards runs only its onDone, at once.
    // Not from the worker thread.
    void finish();

private:
    void cancelAllLocked();
    void workerLoop();

    std::deque<Task> tasks;
    Task* current = nullptr;
    std::mutex queueLock;
    std::condition_variable wakeUp;
    bool running = true;
    bool workerEnded = false;
    std::thread worker;
};

} // namespace Tolvane

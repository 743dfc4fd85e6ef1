/*
 * A locked deque feeds one worker thread, which moves each task out, runs it unlocked and
 * publishes it through current so that cancellation can reach it. finish() clears running; the
 * worker still empties the deque before it sets workerEnded, and from then on addTask calls onDone
 * on the caller's own thread.
 */
#include "Core/TaskQueue.h"

#include <utility>

namespace Tolvane
{

TaskQueue::Task::Task(Body bodyFunction, std::function<void()> doneFunction)
    : body(std::move(bodyFunction)), onDone(std::move(doneFunction))
{
}

// An atomic cannot be moved, so the flag's value is carried over by hand.
TaskQueue::Task::Task(Task&& other) noexcept
    : body(std::move(other.body)), onDone(std::move(other.onDone)), cancelled(other.cancelled.load())
{
}

TaskQueue::Task& TaskQueue::Task::operator=(Task&& other) noexcept
{
    body = std::move(other.body);
    onDone = std::move(other.onDone);
    cancelled = other.cancelled.load();
    return *this;
}

TaskQueue::TaskQueue() : worker([this] { workerLoop(); }) {}

TaskQueue::~TaskQueue()
{
    finish();
}

void TaskQueue::finish()
{
    {
        // Changing running under the lock keeps the worker from missing the wake-up between its
        // check and its wait.
        std::lock_guard<std::mutex> guard(queueLock);
        running = false;
        cancelAllLocked();
    }
    wakeUp.notify_all();
    if (worker.joinable())
        worker.join();
}

void TaskQueue::addTask(Task::Body body, std::function<void()> onDone)
{
    {
        std::unique_lock<std::mutex> guard(queueLock);
        if (workerEnded)
        {
            // Unlocked first, so that onDone may call addTask again without deadlock.
            guard.unlock();
            if (onDone)
                onDone();
            return;
        }
        tasks.emplace_back(std::move(body), std::move(onDone));
        // Once draining, nothing starts any more.
        if (!running)
            tasks.back().cancelled = true;
    }
    wakeUp.notify_all();
}

void TaskQueue::cancelAll()
{
    std::lock_guard<std::mutex> guard(queueLock);
    cancelAllLocked();
}

void TaskQueue::cancelAllLocked()
{
    for (Task& task : tasks)
        task.cancelled = true;
    if (current != nullptr)
        current->cancelled = true;
}

void TaskQueue::workerLoop()
{
    std::unique_lock<std::mutex> guard(queueLock);
    for (;;)
    {
        if (tasks.empty())
        {
            if (!running)
            {
                workerEnded = true;
                return;
            }
            wakeUp.wait(guard);
            continue;
        }
        // A local task keeps its address while other threads change the deque.
        Task task(std::move(tasks.front()));
        tasks.pop_front();
        const bool wasCancelled = task.cancelled;
        current = &task;
        guard.unlock();

        if (!wasCancelled)
            task.body(task);
        if (task.onDone)
            task.onDone();
        // Release what the functions captured before taking the lock: their destructors may call in.
        task.body = nullptr;
        task.onDone = nullptr;

        // current is cleared under the lock before task is destroyed, so cancelAllLocked never
        // follows a dangling pointer.
        guard.lock();
        current = nullptr;
    }
}

} // namespace Tolvane

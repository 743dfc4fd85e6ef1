#pragma once

#include <mutex>

// Lets callbacks that run on other threads reach an object only while it exists: close (called by
// the object's destructor) waits for a running callback and turns every later one away. Shared by
// the callbacks through a std::shared_ptr.
template <typename Target>
class CallbackGuard
{
public:
    explicit CallbackGuard(Target& object) : target(&object) {}

    // Runs function(target) unless closed; returns whether it ran. function must not call close.
    template <typename Function>
    bool run(Function&& function)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (target == nullptr)
            return false;
        function(*target);
        return true;
    }

    void close()
    {
        std::lock_guard<std::mutex> guard(lock);
        target = nullptr;
    }

private:
    std::mutex lock;
    Target* target;
};

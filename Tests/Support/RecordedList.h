#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

// What a callback on another thread records, in arrival order; the test reads copies.
template <typename T>
class RecordedList
{
public:
    void add(T item)
    {
        std::lock_guard<std::mutex> guard(lock);
        items.push_back(std::move(item));
    }
    std::vector<T> all() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return items;
    }
    bool contains(const T& item) const
    {
        std::lock_guard<std::mutex> guard(lock);
        return std::find(items.begin(), items.end(), item) != items.end();
    }

private:
    mutable std::mutex lock;
    std::vector<T> items;
};

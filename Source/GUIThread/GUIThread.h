#pragma once

#include <functional>
#include <memory>
#include <utility>

// The one way code on another thread reaches the GUI thread: a call posted to JUCE's message queue
// that reaches its target only while the target exists. The target owns an Anchor; callbacks on
// other threads hold Handles, which, like juce::WeakReference, do not keep the target alive, and
// may be copied and posted from any thread.
namespace GUIThread
{

// Runs call on the GUI thread soon; any thread. Dropped once JUCE's message loop has gone.
void post(std::function<void()> call);

template <typename Target>
class Handle
{
public:
    Handle() = default;

    // Runs function(target) on the GUI thread unless the target is gone by then; any thread.
    template <typename Function>
    void post(Function function) const
    {
        GUIThread::post(
            [weak = target, function = std::move(function)]() mutable
            {
                if (const auto alive = weak.lock())
                    function(**alive);
            });
    }

private:
    template <typename>
    friend class Anchor;
    explicit Handle(std::weak_ptr<Target*> anchored) : target(std::move(anchored)) {}

    std::weak_ptr<Target*> target;
};

// A member of its target, made in the target's constructor and gone with it, both on the GUI
// thread; what is posted through its handles after that is dropped.
template <typename Target>
class Anchor
{
public:
    explicit Anchor(Target& anchored) : target(std::make_shared<Target*>(&anchored)) {}
    Anchor(const Anchor&) = delete;
    Anchor& operator=(const Anchor&) = delete;

    Handle<Target> handle() const { return Handle<Target>(target); }

    template <typename Function>
    void post(Function function) const
    {
        handle().post(std::move(function));
    }

private:
    const std::shared_ptr<Target*> target;
};

} // namespace GUIThread

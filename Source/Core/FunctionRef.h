#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace Tolvane
{

template <typename Signature>
class FunctionRef;

// A non-owning reference to a callable, so that passing a lambda never allocates. The callable
// must outlive every call made through the reference (a temporary argument lives long enough).
template <typename R, typename... Args>
class FunctionRef<R(Args...)>
{
public:
    template <typename F, typename = std::enable_if_t<!std::is_same<std::decay_t<F>, FunctionRef>::value>>
    FunctionRef(F&& callable) // NOLINT: implicit by design, like std::function
        : object(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          invoke([](void* target, Args... args) -> R
                 { return (*static_cast<std::remove_reference_t<F>*>(target))(std::forward<Args>(args)...); })
    {
    }

    R operator()(Args... args) const { return invoke(object, std::forward<Args>(args)...); }

private:
    void* object;
    R (*invoke)(void*, Args...);
};

} // namespace Tolvane

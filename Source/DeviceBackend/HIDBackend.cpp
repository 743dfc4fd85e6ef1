#include "DeviceBackend/HIDBackend.h"

namespace Lowrig
{

namespace
{
class SystemHIDBackend final : public IHIDBackend
{
public:
    void start() override { hid_init(); }
    void stop() override { hid_exit(); }
    Tolvane::IHIDAPI& api() override { return Tolvane::systemHIDAPI(); }
};
} // namespace

std::unique_ptr<IHIDBackend> makeSystemHIDBackend()
{
    return std::make_unique<SystemHIDBackend>();
}

} // namespace Lowrig

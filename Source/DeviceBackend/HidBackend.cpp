#include "DeviceBackend/HidBackend.h"

namespace
{
class SystemHidBackend final : public HidBackend
{
public:
    void start() override { hid_init(); }
    void stop() override { hid_exit(); }
    Tolvane::HidApi& api() override { return Tolvane::systemHidApi(); }
};
} // namespace

std::unique_ptr<HidBackend> makeSystemHidBackend()
{
    return std::make_unique<SystemHidBackend>();
}

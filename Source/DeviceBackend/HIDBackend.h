#pragma once

#include "DeviceLink/HIDAPI.h"

#include <memory>

namespace Lowrig
{

// Where the application's HID access goes: the real hidapi, or a simulated bus. start and stop run
// on the GUI thread, around the device manager's whole life.
class IHIDBackend
{
public:
    virtual ~IHIDBackend() = default;
    // Start-up, before the device manager exists.
    virtual void start() = 0;
    // Shut-down, after the device manager is gone.
    virtual void stop() = 0;
    // The seam the device manager calls; lives as long as this object.
    virtual Tolvane::IHIDAPI& api() = 0;
    // Whether the devices behind api() are simulated: the window tells the user, and only the
    // simulated device takes the built-in firmware image.
    virtual bool isSimulated() const { return false; }
};

// The real hidapi: start is hid_init (its result is not checked), stop is hid_exit.
std::unique_ptr<IHIDBackend> makeSystemHIDBackend();

} // namespace Lowrig

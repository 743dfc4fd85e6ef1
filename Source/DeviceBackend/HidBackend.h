#pragma once

#include "DeviceLink/HidApi.h"

#include <memory>

// Where the application's HID access goes: the real hidapi, or a simulated bus. start and stop run
// on the GUI thread, around the device manager's whole life.
class HidBackend
{
public:
    virtual ~HidBackend() = default;
    // Start-up, before the device manager exists.
    virtual void start() = 0;
    // Shut-down, after the device manager is gone.
    virtual void stop() = 0;
    // The seam the device manager calls; lives as long as this object.
    virtual Tolvane::HidApi& api() = 0;
    // Whether the devices behind api() are simulated: the window tells the user, and only the
    // simulated device takes the built-in firmware image.
    virtual bool isSimulated() const { return false; }
};

// The real hidapi: start is hid_init (its result is not checked), stop is hid_exit.
std::unique_ptr<HidBackend> makeSystemHidBackend();

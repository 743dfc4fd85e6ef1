#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The built-in DSP firmware image: a device-form image installing DSP firmware 1.2.1 whose
// payload is deterministic patterned and pseudo-random bytes. Pure functions, any thread.

namespace FirmwareImageSynthesis
{

constexpr uint8_t dspMajor = 1;
constexpr uint8_t dspMinor = 2;
constexpr uint8_t dspPatch = 1;
// Size of the image in its ".ldr" file form.
constexpr size_t fileSize = 55636;

// Header and payload in device form, fileSize bytes.
std::vector<uint8_t> deviceImage();

// The ".ldr" file form of deviceImage(): every byte's bit order reversed.
std::vector<uint8_t> firmwareFile();

} // namespace FirmwareImageSynthesis

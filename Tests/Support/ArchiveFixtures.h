/*
 * Builds a firmware bundle in memory from the versions and image bytes given, without comparing
 * the two, so a test can state versions that differ from the image.
 */
#pragma once

#include "DeviceData/TolvaneData.h"

#include <cstdint>
#include <memory>
#include <vector>

// A firmware bundle's contents: the versions it states (system major, DSP major.minor.patch) and
// the image.
inline Tolvane::TolvaneData::LowrigArchive firmwareArchive(uint8_t systemMajor, uint8_t dspMajor,
                                                           uint8_t dspMinor, uint8_t dspPatch,
                                                           std::vector<uint8_t> image)
{
    Tolvane::TolvaneData::LowrigArchive archive;
    archive.versionInfo = std::make_unique<Tolvane::TolvaneData::FirmwareVersionInfo>();
    archive.versionInfo->systemMajor = systemMajor;
    archive.versionInfo->dspMajor = dspMajor;
    archive.versionInfo->dspMinor = dspMinor;
    archive.versionInfo->dspPatch = dspPatch;
    // The image arrives by value and is moved on, so a caller passing a temporary causes no copy
    // of its bytes.
    archive.firmwareImage = std::make_unique<std::vector<uint8_t>>(std::move(image));
    return archive;
}

// The decoders of the device's records (globals block, cabinet name in both forms, cabinet
// samples) over any bytes; what decodes encodes to a block that decodes the same.

#include "Core/UTF8Text.h"
#include "DeviceData/TolvaneData.h"
#include "FuzzInput.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Tolvane::TolvaneData;

namespace
{
// The input's first size bytes, zero-padded: device blocks have a fixed size.
std::vector<uint8_t> block(const uint8_t* data, size_t available, size_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    std::memcpy(bytes.data(), data, std::min(available, size));
    return bytes;
}

void checkGlobals(const uint8_t* data, size_t size)
{
    GlobalsMap map{{12345, 1}};
    FUZZ_CHECK(decodeGlobals(data, size, map).ok);
    FUZZ_CHECK(map.size() <= size / globalsEntrySize && map.count(emptyGlobalsKey) == 0);
    uint8_t encoded[globalsBlockSize];
    if (!encodeGlobals(map, encoded).ok)
    {
        FUZZ_CHECK(map.size() > globalsEntryCount);
        return;
    }
    GlobalsMap again;
    FUZZ_CHECK(decodeGlobals(encoded, sizeof(encoded), again).ok && again == map);
}

void checkName(const uint8_t* data, size_t size, CabinetNameForm form)
{
    const std::vector<uint8_t> record = block(data, size, cabinetNameRecordSize(form));
    std::string name = "previous";
    FUZZ_CHECK(decodeCabinetName(record.data(), form, name).ok);
    // A byte that is not UTF-8 becomes U+FFFD, three bytes.
    FUZZ_CHECK(name.size() <= 3 * cabinetNameMaxLength(form) && name.find('\0') == std::string::npos);
    FUZZ_CHECK(Tolvane::isUTF8(name));
    std::vector<uint8_t> encoded(cabinetNameRecordSize(form));
    FUZZ_CHECK(encodeCabinetName(name, form, encoded.data()).ok);
    std::string again;
    FUZZ_CHECK(decodeCabinetName(encoded.data(), form, again).ok);
    FUZZ_CHECK(name.size() <= cabinetNameMaxLength(form) ? again == name
                                                         : name.compare(0, again.size(), again) == 0);
}

void checkSamples(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> samples = block(data, size, cabinetBlockSize);
    Cabinet cabinet;
    FUZZ_CHECK(cabinetFromDeviceBlock(samples.data(), cabinet).ok);
    for (size_t i = 0; i < cabinetHalfSampleCount; ++i)
        FUZZ_CHECK(std::memcmp(&cabinet.samples[i], &cabinet.samples[i + cabinetHalfSampleCount],
                               sizeof(float)) == 0);
    std::vector<uint8_t> encoded(cabinetBlockSize);
    FUZZ_CHECK(cabinetToDeviceBlock(cabinet, encoded.data()).ok);
    FUZZ_CHECK(encoded == samples);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkGlobals(data, size);
    checkName(data, size, CabinetNameForm::Long);
    checkName(data, size, CabinetNameForm::Short);
    checkSamples(data, size);
    return 0;
}

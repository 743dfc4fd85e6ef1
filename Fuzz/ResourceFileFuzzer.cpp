// The reader of the skin's resource file over any bytes: its index and every resource the skin
// asks for, read through a read function that, like the application's, refuses ranges outside
// the file.

#include "FuzzInput.h"
#include "UI/Skin/ResourceFile.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ResourceFile file(
        [data, size](uint32_t offset, uint64_t length, uint8_t* buffer)
        {
            if (offset > size || length > size - offset)
                return false;
            if (length > 0)
                std::memcpy(buffer, data + offset, static_cast<size_t>(length));
            return true;
        });
    file.loadIndex();
    static const char* const names[] = {"Background.png",
                                        "LargeDialFilm.png",
                                        "FXDialFilm.png",
                                        "SwitchUp.png",
                                        "SwitchCenter.png",
                                        "SwitchDown.png",
                                        "CloseOff.png",
                                        "CloseOn.png",
                                        "MaximizeOff.png",
                                        "MaximizeOn.png",
                                        "MinimizeOff.png",
                                        "MinimizeOn.png",
                                        ""};
    for (const char* name : names)
    {
        std::vector<uint8_t> bytes;
        if (file.readResource(name, bytes))
            FUZZ_CHECK(file.contains(name) && bytes.size() <= size);
    }
    return 0;
}

// Writes the built-in firmware image, in its ".ldr" file form, to the path given.

#include "FirmwareImageSynthesis.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: firmware-image-generator OUTPUT.ldr\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = FirmwareImageSynthesis::firmwareFile();
    std::FILE* file = std::fopen(argv[1], "wb");
    const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file == nullptr || std::fclose(file) != 0 || !written)
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

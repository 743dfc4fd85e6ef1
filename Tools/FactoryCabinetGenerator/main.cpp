// Writes the six factory cabinet files into the folder given on the command line.

#include "FactoryCabinetSynthesis.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: factory-cabinet-generator OUTPUT_FOLDER\n");
        return 2;
    }
    for (const auto& design : FactoryCabinetSynthesis::cabinetDesigns())
    {
        const std::string path = std::string(argv[1]) + "/" + design.fileName;
        const std::vector<uint8_t> bytes = FactoryCabinetSynthesis::cabinetFile(design);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // fwrite is skipped when the file did not open, and a partial write leaves this false.
        const bool written =
            file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // fclose runs before written is tested, so the file is closed even after a partial write.
        // Buffered bytes may fail only on closing, so that result counts too.
        if (file == nullptr || std::fclose(file) != 0 || !written)
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

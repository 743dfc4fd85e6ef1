// Rig names as file names: any name, typed or found, gives a file name Linux takes and that
// stays inside the rigs folder; a name short enough comes back whole from its file name; and any
// file name found in the folder reads as some name.

#include "FuzzInput.h"
#include "Rigs/RigFileNames.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string name(reinterpret_cast<const char*>(data), size);
    // The library refuses an empty name before it asks for a file name.
    if (name.empty())
        return 0;
    const std::string fileName = Lowrig::rigFileName(name);
    FUZZ_CHECK(Lowrig::isRigFileName(fileName));
    FUZZ_CHECK(fileName.size() <= Lowrig::rigFileNameLimit);
    // Each byte is written as at most three.
    if (3 * name.size() + 4 <= Lowrig::rigFileNameLimit)
        FUZZ_CHECK(Lowrig::rigNameFromFileName(fileName) == name);
    FUZZ_CHECK(Lowrig::isRigFileName(Lowrig::numberedRigFileName(fileName, 1000000)));
    (void)Lowrig::rigNameFromFileName(name);
    return 0;
}

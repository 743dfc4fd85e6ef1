/*
 * Hands out pointer-and-size views of byte arrays linked into the program, without copying them.
 * Cabinets go through one table, which both the listing and the search by name use.
 */
#include "BuiltInData/BuiltInData.h"

namespace LowrigBuiltInData
{

namespace Embedded
{
#define LOWRIG_EMBEDDED_FILE(symbol)                                                                         \
    extern const unsigned char symbol[];                                                                     \
    extern const size_t symbol##Size;
// Each use declares a pair, here factoryCabinet1x12 and factoryCabinet1x12Size.
LOWRIG_EMBEDDED_FILE(factoryCabinet1x12)
LOWRIG_EMBEDDED_FILE(factoryCabinet1x15)
LOWRIG_EMBEDDED_FILE(factoryCabinet2x15)
LOWRIG_EMBEDDED_FILE(factoryCabinet4x10)
LOWRIG_EMBEDDED_FILE(factoryCabinet8x10Boogie)
LOWRIG_EMBEDDED_FILE(factoryCabinet8x10SVT)
LOWRIG_EMBEDDED_FILE(firmwareImage)
#undef LOWRIG_EMBEDDED_FILE
} // namespace Embedded

namespace
{
EmbeddedFile embedded(const unsigned char* data, size_t size)
{
    return {data, size};
}
} // namespace

const std::array<FactoryCabinet, factoryCabinetCount>& factoryCabinets()
{
    using namespace Embedded;
    // A local static is initialised once even when threads race for the first call. Keep the rows
    // equal to factoryCabinetCount: too many do not compile, and too few leave null names that
    // findFactoryCabinet would compare.
    static const std::array<FactoryCabinet, factoryCabinetCount> cabinets = {{
        {"1x12", embedded(factoryCabinet1x12, factoryCabinet1x12Size)},
        {"1x15", embedded(factoryCabinet1x15, factoryCabinet1x15Size)},
        {"2x15", embedded(factoryCabinet2x15, factoryCabinet2x15Size)},
        {"4x10", embedded(factoryCabinet4x10, factoryCabinet4x10Size)},
        {"8x10 Boogie", embedded(factoryCabinet8x10Boogie, factoryCabinet8x10BoogieSize)},
        {"8x10 SVT", embedded(factoryCabinet8x10SVT, factoryCabinet8x10SVTSize)},
    }};
    return cabinets;
}

const FactoryCabinet* findFactoryCabinet(const std::string& name)
{
    for (const FactoryCabinet& cabinet : factoryCabinets())
    {
        // Compares the characters, not the pointers, and case counts: "8x10 svt" finds nothing.
        if (name == cabinet.name)
            return &cabinet;
    }
    return nullptr;
}

EmbeddedFile builtInFirmware()
{
    return embedded(Embedded::firmwareImage, Embedded::firmwareImageSize);
}

} // namespace LowrigBuiltInData

/*
 * Loads the factory cabinets on first use and keeps their played halves and mean level for the
 * rest of the process. Both accessors go through references(), so whichever is called first pays
 * for the loading.
 */
#include "CabinetImport/FactoryReference.h"

#include "BuiltInData/BuiltInData.h"
#include "CabinetImport/FittingSteps.h"
#include "DataFiles/TolvaneDataFile.h"
#include "DataFiles/TolvaneStreams.h"

#include <algorithm>
#include <vector>

namespace Tolvane
{
namespace
{

struct FactoryReferences
{
    FactoryReferences()
    {
        const auto& factory = LowrigBuiltInData::factoryCabinets();
        double levelSum = 0.0;
        for (size_t i = 0; i < factory.size(); ++i)
        {
            MemoryInputStream stream(factory[i].file.data, factory[i].file.size);
            TolvaneData::Cabinet cabinet;
            // The built-in files are checked by their own tests; a damaged one leaves its unit
            // impulse as the reference.
            readCabinetFile(stream, cabinet);
            std::copy(cabinet.samples.begin(), cabinet.samples.begin() + cabinetImpulseLength,
                      played[i].begin());
            // Averages decibels rather than energies: levels of -10 and -20 give -15.
            levelSum += energyLevelDb(played[i].data(), cabinetImpulseLength);
        }
        meanLevelDb = levelSum / static_cast<double>(factory.size());
    }

    std::array<std::array<float, cabinetImpulseLength>, LowrigBuiltInData::factoryCabinetCount> played{};
    double meanLevelDb = 0.0;
};

const FactoryReferences& references()
{
    // A function-local static is built once even when several threads arrive together; the others
    // wait until it is complete.
    static const FactoryReferences loaded;
    return loaded;
}

} // namespace

const std::array<float, cabinetImpulseLength>& factoryCabinetPlayed(size_t index)
{
    // An index past the last cabinet makes at() throw std::out_of_range.
    return references().played.at(index);
}

double factoryCabinetLevelDb()
{
    return references().meanLevelDb;
}

} // namespace Tolvane

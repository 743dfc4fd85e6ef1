/*
 * Compares two rigs and words what differs, old value before the arrow. The globals take two
 * passes, first the captioned parameters in the order of parameterNames(), then the keys that
 * belong to no parameter; the cabinets follow by slot. Values are compared as stored bits and
 * become floats only to be shown.
 */
#include "Rigs/RigDifference.h"

#include "Core/UTF8Text.h"
#include "EditorService/LowrigParamMap.h"
#include "EditorService/ParameterText.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace Lowrig
{

using namespace Tolvane::TolvaneData;

namespace
{
// The UTF-8 bytes of U+2192 between two spaces.
const char* const arrow = " \xE2\x86\x92 ";

// Copying the bytes reads the bits as a float without breaking the aliasing rules: 0x3F800000
// gives 1.
float floatOf(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Keeps a missing entry apart from a stored zero, so that the two count as different.
std::optional<uint32_t> entry(const GlobalsMap& globals, int32_t key)
{
    const auto found = globals.find(key);
    if (found == globals.end())
        return std::nullopt;
    return found->second;
}

std::string shownParameter(const ParameterInfo& info, std::optional<uint32_t> bits)
{
    if (!bits)
        return "none";
    return shownValue(info, LowrigParamMap::fromDeviceValue(info, floatOf(*bits)).value);
}

std::string shownRawValue(std::optional<uint32_t> bits)
{
    if (!bits)
        return "none";
    char text[32];
    // %g writes at most six significant digits and an exponent, which 32 bytes hold with room to
    // spare.
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(floatOf(*bits)));
    return text;
}

std::string shownCabinetName(const std::string& name)
{
    return name.empty() ? "(no name)" : Tolvane::textFromBytes(name, "Cabinet name");
}

void compareGlobals(const GlobalsMap& from, const GlobalsMap& to, RigDifference& difference)
{
    // Built on the first call. C++ lets one thread run the initialiser while others wait, so
    // compareRigs may still be called from any thread.
    static const LowrigParamMap parameters;
    for (const ParameterName& name : parameterNames())
    {
        // Dereferenced without a check: each id in parameterNames() must be one findParameter
        // knows.
        const ParameterInfo& info = *parameters.findParameter(name.id);
        const auto before = entry(from, info.key);
        const auto after = entry(to, info.key);
        if (before != after)
            difference.texts.push_back(std::string(name.caption) + ": " + shownParameter(info, before) +
                                       arrow + shownParameter(info, after));
    }
    // The keys of both sides; insert skips those already there. The values in this map are not
    // used, as each side is looked up again.
    GlobalsMap keys = from;
    keys.insert(to.begin(), to.end());
    for (const auto& [key, unused] : keys)
    {
        // Takes the key of an entry to be the parameter's id, and skips it so that no parameter is
        // listed twice.
        if (parameters.findParameter(static_cast<LowrigParamID>(key)) != nullptr)
            continue;
        const auto before = entry(from, key);
        const auto after = entry(to, key);
        if (before != after)
            difference.texts.push_back("Setting " + std::to_string(key) + ": " + shownRawValue(before) +
                                       arrow + shownRawValue(after));
    }
    difference.globals = from != to;
}
} // namespace

RigDifference compareRigs(const Rig& from, const Rig& to)
{
    RigDifference difference;
    compareGlobals(from.globals, to.globals, difference);
    for (size_t slot = 0; slot < from.cabinets.size(); ++slot)
    {
        const Cabinet& before = from.cabinets[slot];
        const Cabinet& after = to.cabinets[slot];
        difference.cabinetNames[slot] = before.name != after.name;
        difference.cabinetSamples[slot] = !sameStoredSamples(before, after);
        const std::string label = "Cabinet " + std::to_string(slot + 1) + ": ";
        // A changed name takes the place of the line about samples: when both differ, both flags
        // are set but the texts show the names only.
        if (difference.cabinetNames[slot])
            difference.texts.push_back(label + shownCabinetName(before.name) + arrow +
                                       shownCabinetName(after.name));
        else if (difference.cabinetSamples[slot])
            difference.texts.push_back(label + shownCabinetName(before.name) + ", other samples");
    }
    return difference;
}

} // namespace Lowrig

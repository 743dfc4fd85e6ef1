#pragma once

#include <juce_core/juce_core.h>

#include <vector>

struct PackedResource
{
    juce::String name;
    juce::MemoryBlock data;
};

// Lays `resources` out as a resource file: the 8-byte header, then each name and its data, then
// the index of 16-byte entries, all little-endian. Returns false when the result would not fit the
// file's 32-bit offsets.
bool packResources(const std::vector<PackedResource>& resources, juce::MemoryBlock& packed);

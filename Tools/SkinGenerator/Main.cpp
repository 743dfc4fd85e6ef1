/*
 * Paints the skin's images, encodes each as PNG in memory, packs them under their names and writes
 * the pack as one file. Previews, if asked for, are made from the same images afterwards. Each
 * failed step prints a message and ends the run with status 1.
 */
#include "ResourcePacker.h"
#include "SkinImageSet.h"
#include "SkinPreview.h"
#include "SkinStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

// Paints the skin and writes it as a resource file; with --preview also writes PNG previews.
int main(int argc, char* argv[])
{
    const auto withPreview = argc == 4 && juce::String(argv[2]) == "--preview";
    if (argc != 2 && !withPreview)
    {
        std::cerr << "usage: SkinGenerator <resources.bin> [--preview <folder>]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto images = paintSkinImageSet();
    // Checked before anything is written, so a caption that is too small stops the run with the
    // old resource file still in place.
    if (SkinStyle::smallestCaptionHeight() < SkinStyle::minimumCaptionHeight)
    {
        std::cerr << "SkinGenerator: a caption is " << SkinStyle::smallestCaptionHeight()
                  << " px high, below the " << SkinStyle::minimumCaptionHeight
                  << " px a window of the skin's size can show readably\n";
        return 1;
    }

    std::vector<PackedResource> resources;
    for (const auto& named : images)
    {
        juce::MemoryOutputStream png;
        if (!juce::PNGImageFormat().writeImageToStream(named.image, png))
        {
            std::cerr << "SkinGenerator: cannot encode " << named.name << "\n";
            return 1;
        }
        resources.push_back({named.name, png.getMemoryBlock()});
    }

    juce::MemoryBlock packed;
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(argv[1]));
    // The file is replaced only once every image is encoded and the pack is complete.
    if (!packResources(resources, packed) || !output.replaceWithData(packed.getData(), packed.getSize()))
    {
        std::cerr << "SkinGenerator: cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    // The resource file is already written by now, so a failed preview returns 1 but leaves the
    // new resources behind.
    if (withPreview)
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(argv[3]));
        if (!writeSkinPreview(folder, images))
        {
            std::cerr << "SkinGenerator: cannot write previews to " << folder.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}

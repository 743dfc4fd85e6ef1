/*
 * Renders the application icon afresh at each of five sizes and stores each as a PNG in the folder
 * layout of a desktop icon theme, stopping at the first failure.
 */
#include "IconPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

// Writes the application icon as FOLDER/<size>x<size>/apps/<NAME>.png for every size the desktop
// asks of an application: usage: SkinIconGenerator <folder> <name>
int main(int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: SkinIconGenerator <folder> <name>\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(argv[1]));
    for (const int size : {48, 64, 128, 256, 512})
    {
        const juce::String sizeName = juce::String(size) + "x" + juce::String(size);
        const auto file =
            folder.getChildFile(sizeName).getChildFile("apps").getChildFile(juce::String(argv[2]) + ".png");
        juce::MemoryOutputStream png;
        // The order matters: the folder must exist before the file is written, and the PNG is
        // complete in memory before the file is touched. Sizes written before a failure stay in
        // place.
        if (!file.getParentDirectory().createDirectory() ||
            !juce::PNGImageFormat().writeImageToStream(paintApplicationIcon(size), png) ||
            !file.replaceWithData(png.getData(), png.getDataSize()))
        {
            std::cerr << "SkinIconGenerator: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}

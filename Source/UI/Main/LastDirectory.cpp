/*
 * Reads and writes one path in the settings and checks it against the disk on each read, so a
 * folder deleted since then counts as none.
 */
#include "UI/Main/LastDirectory.h"

namespace
{
const char* const lastDirectoryKey = "lastDirectory";
}

juce::File getLastDirectory(juce::PropertiesFile* settings)
{
    if (settings == nullptr)
        return {};
    const auto path = settings->getValue(lastDirectoryKey, {});
    // A hand-edited relative path names nothing.
    if (!juce::File::isAbsolutePath(path))
        return {};
    // A save target is stored as its own path while it does not exist. Once /a/b.cab has been
    // written, this step turns it into /a.
    auto folder = juce::File(path);
    if (folder.existsAsFile())
        folder = folder.getParentDirectory();
    return folder.isDirectory() ? folder : juce::File();
}

juce::File getDefaultFile(juce::PropertiesFile* settings, const juce::String& name)
{
    auto folder = getLastDirectory(settings);
    if (!folder.isDirectory())
        folder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    return name.isEmpty() ? folder : folder.getChildFile(name);
}

void setLastDirectory(juce::PropertiesFile* settings, const juce::File& file)
{
    if (settings == nullptr)
        return;
    const auto remembered = file.existsAsFile() ? file.getParentDirectory() : file;
    settings->setValue(lastDirectoryKey, remembered.getFullPathName());
}

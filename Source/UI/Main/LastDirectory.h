#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The folder the file dialogs start in, kept as "lastDirectory" in the settings. settings may be
// null: nothing is remembered then. GUI thread.

// The remembered folder (the folder of a remembered file that exists), or an empty juce::File when
// it does not exist.
juce::File getLastDirectory(juce::PropertiesFile* settings);
// name in the remembered folder (the user's documents folder when there is none); the folder itself
// when name is empty.
juce::File getDefaultFile(juce::PropertiesFile* settings, const juce::String& name);
// Remembers the file's folder, or the path itself when it does not exist yet (a save target).
void setLastDirectory(juce::PropertiesFile* settings, const juce::File& file);

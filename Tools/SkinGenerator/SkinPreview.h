#pragma once

#include "SkinImageSet.h"

// Writes PNG previews into `folder`: the background alone, and the panel as the window composes it
// with sample values (knobs, selector texts, routing, title buttons). Returns false if a file
// could not be written.
bool writeSkinPreview(const juce::File& folder, const std::vector<NamedImage>& images);

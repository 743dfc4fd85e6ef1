#pragma once

#include "UI/Skin/ResourceFile.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

// The pictures of the skin, by the id the widgets ask for them with.
enum class SkinImageID : int32_t
{
    Background = 0,
    LargeDialFilm = 1,
    FXDialFilm = 2,
    SwitchUp = 3,
    SwitchCenter = 4,
    SwitchDown = 5,
    CloseOff = 6,
    CloseOn = 7,
    MaximizeOff = 8,
    MaximizeOn = 9,
    MinimizeOff = 10,
    MinimizeOn = 11
};

// Skin images decoded lazily from a resource file: each registered id is read and decoded on its
// first request and then shared. GUI thread only.
class SkinImages
{
public:
    // Keeps a copy of `read` for the lifetime of this object.
    explicit SkinImages(ReadFunction read);

    // Rebuilds the resource index; see ResourceFile::loadIndex.
    bool loadIndex() { return resources.loadIndex(); }

    // Maps `id` to resource `name`, dropping any image cached for it.
    void registerImage(SkinImageID id, std::string name);

    // The image of `id`, decoded on first request (a shared handle). Null when the id is not
    // registered; an id whose resource is missing or unreadable is forgotten; bytes that no image
    // format recognises give null now and are tried again on the next request.
    juce::Image getImage(SkinImageID id);

    // Forgets every id and releases every cached image; the resource index stays.
    void clear() { images.clear(); }

private:
    ResourceFile resources;
    std::map<SkinImageID, std::pair<std::string, juce::Image>> images;
};

// Creates the program's one SkinImages over a copy of `read` (replacing an earlier one), reads the
// index and, if that succeeded, registers the skin's twelve images. Returns whether the index was
// read; on failure no image is available. GUI thread, once during start-up.
bool loadSkin(ReadFunction read);

// The skin image of `id`, or a null image when it is unavailable or loadSkin was not called.
juce::Image getSkinImage(SkinImageID id);

// Releases every skin image; later requests give null images. Last step of shut-down.
void releaseSkinImages();

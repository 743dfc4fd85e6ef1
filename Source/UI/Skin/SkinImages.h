#pragma once

#include "UI/Skin/ResourceFile.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
// first request (or ahead of it, on threads of its own) and then shared. GUI thread only.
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

    // Reads the registered images of `ids` now and decodes each on a thread of its own, so that
    // the decoding overlaps the rest of start-up; getImage then waits for that decode.
    void decodeAhead(const std::vector<SkinImageID>& ids);

    // Forgets every id and releases every cached image (after waiting for decodes under way); the
    // resource index stays.
    void clear() { images.clear(); }

private:
    struct Entry
    {
        std::string name;
        juce::Image image;
        std::future<juce::Image> decoding;
    };

    ResourceFile resources;
    std::map<SkinImageID, Entry> images;
};

// Creates the program's one SkinImages over a copy of `read` (replacing an earlier one), reads the
// index and, if that succeeded, registers the skin's twelve images. Returns whether the index was
// read; on failure no image is available. GUI thread, once during start-up.
bool loadSkin(ReadFunction read);

// The skin image of `id`, or a null image when it is unavailable or loadSkin was not called.
juce::Image getSkinImage(SkinImageID id);

// Starts decoding the skin images of `ids` ahead of their first request; see
// SkinImages::decodeAhead.
void decodeSkinImagesAhead(const std::vector<SkinImageID>& ids);

// Releases every skin image; later requests give null images. Last step of shut-down.
void releaseSkinImages();

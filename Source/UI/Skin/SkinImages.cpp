/*
 * Keeps one program-wide set of skin images and decodes each when it is first asked for, or
 * earlier on another thread. loadSkin builds the set, indexes the resource file and maps ids to
 * names; the other free functions then act on that set and do nothing useful before it exists.
 * File reads stay on the calling thread and only the decoding moves elsewhere.
 */
#include "UI/Skin/SkinImages.h"

#include <vector>

namespace
{
std::unique_ptr<SkinImages>& globalSkin()
{
    static std::unique_ptr<SkinImages> skin;
    return skin;
}

const std::pair<SkinImageID, const char*> skinResourceNames[] = {
    {SkinImageID::Background, "Background.png"},     {SkinImageID::LargeDialFilm, "LargeDialFilm.png"},
    {SkinImageID::FXDialFilm, "FXDialFilm.png"},     {SkinImageID::SwitchUp, "SwitchUp.png"},
    {SkinImageID::SwitchCenter, "SwitchCenter.png"}, {SkinImageID::SwitchDown, "SwitchDown.png"},
    {SkinImageID::CloseOff, "CloseOff.png"},         {SkinImageID::CloseOn, "CloseOn.png"},
    {SkinImageID::MaximizeOff, "MaximizeOff.png"},   {SkinImageID::MaximizeOn, "MaximizeOn.png"},
    {SkinImageID::MinimizeOff, "MinimizeOff.png"},   {SkinImageID::MinimizeOn, "MinimizeOn.png"},
};
} // namespace

SkinImages::SkinImages(ReadFunction read) : resources(std::move(read)) {}

namespace
{
// Runs on worker threads too, so it touches only its argument. The stream borrows the bytes
// instead of copying them.
juce::Image decode(const std::vector<uint8_t>& bytes)
{
    juce::MemoryInputStream stream(bytes.data(), bytes.size(), false);
    return juce::ImageFileFormat::loadFrom(stream);
}
} // namespace

void SkinImages::registerImage(SkinImageID id, std::string name)
{
    // Replacing an entry whose decode is under way waits for that decode, because its future comes
    // from std::async.
    images[id] = Entry{std::move(name), juce::Image(), {}};
}

juce::Image SkinImages::getImage(SkinImageID id)
{
    const auto found = images.find(id);
    if (found == images.end())
        return {};

    auto& entry = found->second;
    // get() waits if necessary and empties the future, so a result is collected once. A null
    // result falls through to a new read.
    if (entry.decoding.valid())
        entry.image = entry.decoding.get();
    if (entry.image.isValid())
        return entry.image;

    std::vector<uint8_t> bytes;
    if (!resources.readResource(entry.name, bytes))
    {
        // Later requests then return at once instead of repeating the failed read. The reference
        // `entry` is invalid from here on.
        images.erase(found);
        return {};
    }
    entry.image = decode(bytes);
    return entry.image;
}

void SkinImages::decodeAhead(const std::vector<SkinImageID>& ids)
{
    for (const auto id : ids)
    {
        const auto found = images.find(id);
        if (found == images.end())
            continue;
        auto& entry = found->second;
        std::vector<uint8_t> bytes;
        if (entry.image.isValid() || entry.decoding.valid() || !resources.readResource(entry.name, bytes))
            continue;
        // The task owns its bytes and shares nothing with this object. A deferred launch would put
        // the decoding off until getImage asks for it.
        entry.decoding = std::async(std::launch::async, [data = std::move(bytes)] { return decode(data); });
    }
}

bool loadSkin(ReadFunction read)
{
    auto& skin = globalSkin();
    skin = std::make_unique<SkinImages>(std::move(read));
    if (!skin->loadIndex())
        return false;
    for (const auto& [id, name] : skinResourceNames)
        skin->registerImage(id, name);
    return true;
}

juce::Image getSkinImage(SkinImageID id)
{
    const auto& skin = globalSkin();
    return skin != nullptr ? skin->getImage(id) : juce::Image();
}

void decodeSkinImagesAhead(const std::vector<SkinImageID>& ids)
{
    if (const auto& skin = globalSkin())
        skin->decodeAhead(ids);
}

void releaseSkinImages()
{
    if (auto& skin = globalSkin())
        skin->clear();
}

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

void SkinImages::registerImage(SkinImageID id, std::string name)
{
    images[id] = {std::move(name), juce::Image()};
}

juce::Image SkinImages::getImage(SkinImageID id)
{
    const auto found = images.find(id);
    if (found == images.end())
        return {};

    auto& cached = found->second.second;
    if (cached.isValid())
        return cached;

    std::vector<uint8_t> bytes;
    if (!resources.readResource(found->second.first, bytes))
    {
        images.erase(found);
        return {};
    }

    juce::MemoryInputStream stream(bytes.data(), bytes.size(), false);
    cached = juce::ImageFileFormat::loadFrom(stream);
    return cached;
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

void releaseSkinImages()
{
    if (auto& skin = globalSkin())
        skin->clear();
}

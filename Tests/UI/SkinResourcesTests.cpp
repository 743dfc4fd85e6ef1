/*
 * Runs the built resource file through the shared skin and compares each listed image with the
 * size computed from the layout constants and the image scale. The file is read from disk by a
 * small adapter that turns a JUCE stream into a read function. JUCE has to be running before the
 * skin is loaded, and the skin is released while it still is.
 */
#include "UI/Skin/LowrigSkinLayout.h"
#include "UI/Skin/SkinImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

// The resources.bin that the build paints: every image is present, decodes, and has the size the
// window's layout needs at the skin's image scale.
namespace
{
// The stream is held by a shared pointer because the function returned here is copyable and
// outlives this call. Its copies move the same file position, so calls must follow one another.
ReadFunction fileReader(const juce::File& file)
{
    auto stream = std::make_shared<juce::FileInputStream>(file);
    return [stream](uint32_t offset, uint64_t length, uint8_t* buffer)
    {
        // Zero bytes are always available, so an empty entry doesn't depend on the stream's state.
        if (length == 0)
            return true;
        // The length check comes first because it guards the casts to int further on. Fewer bytes
        // than asked for make the call fail.
        return length <= uint64_t(std::numeric_limits<int>::max()) && stream->openedOk() &&
               stream->setPosition(juce::int64(offset)) && stream->read(buffer, int(length)) == int(length);
    };
}
} // namespace

TEST(SkinResources, BuiltResourceFileHoldsEveryImageAtTwiceTheLayoutSize)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ASSERT_TRUE(loadSkin(fileReader(juce::File(LOWRIG_RESOURCES_BIN))));

    namespace Skin = LowrigSkin;
    const auto s = Skin::imageScale;
    struct Expected
    {
        SkinImageID id;
        int width, height;
    };
    // Sizes are in image pixels, layout size times s. The film's frames are square and stacked, so
    // its height is the knob's width times the row count.
    const Expected expected[] = {
        {SkinImageID::Background, Skin::skinWidth * s, Skin::skinHeight * s},
        {SkinImageID::FXDialFilm, Skin::knobA.width * s, Skin::knobA.width * s * Skin::knobFilmRows},
        {SkinImageID::CloseOff, Skin::closeButton.width * s, Skin::closeButton.height * s},
        {SkinImageID::CloseOn, Skin::closeButton.width * s, Skin::closeButton.height * s},
        {SkinImageID::MaximizeOff, Skin::maximiseButton.width * s, Skin::maximiseButton.height * s},
        {SkinImageID::MaximizeOn, Skin::maximiseButton.width * s, Skin::maximiseButton.height * s},
        {SkinImageID::MinimizeOff, Skin::minimiseButton.width * s, Skin::minimiseButton.height * s},
        {SkinImageID::MinimizeOn, Skin::minimiseButton.width * s, Skin::minimiseButton.height * s},
    };
    for (const auto& e : expected)
    {
        const auto image = getSkinImage(e.id);
        EXPECT_EQ(image.getWidth(), e.width) << int(e.id);
        EXPECT_EQ(image.getHeight(), e.height) << int(e.id);
    }
    // For these only a successful decode is required.
    for (auto id : {SkinImageID::LargeDialFilm, SkinImageID::SwitchUp, SkinImageID::SwitchCenter,
                    SkinImageID::SwitchDown})
        EXPECT_TRUE(getSkinImage(id).isValid()) << int(id);

    const auto normal = getSkinImage(SkinImageID::CloseOff);
    const auto pressed = getSkinImage(SkinImageID::CloseOn);
    // Samples one point inside the button, at 6 across and 16 down before scaling, where the two
    // states must differ.
    EXPECT_NE(normal.getPixelAt(s * 16 - s * 10, s * 16), pressed.getPixelAt(s * 16 - s * 10, s * 16))
        << "the pressed button looks different";
    releaseSkinImages();
}

/*
 * Loads the built resource file from disk into the shared skin and measures the images that come
 * out. Expected sizes are computed from the layout constants times the image scale, so a change of
 * layout without a matching change in the painted images fails here. One test compares sizes and
 * button states; the other scans the background's pixels for a caption. Both start JUCE before
 * loading and release the skin before JUCE shuts down.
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
// The returned function owns the stream through a shared pointer, so copies of it share one file
// position. Each call seeks and then reads, which means two calls must not overlap.
ReadFunction fileReader(const juce::File& file)
{
    auto stream = std::make_shared<juce::FileInputStream>(file);
    return [stream](uint32_t offset, uint64_t length, uint8_t* buffer)
    {
        // An empty read succeeds without touching the stream, even if the file didn't open.
        if (length == 0)
            return true;
        // The stream's read takes an int, so longer lengths are refused before the cast. A short
        // read counts as failure, because the caller expects the whole range.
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
    // The dial film is one column of square frames: as wide as the knob, and the knob's width
    // times the number of rows high.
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
    // These images have no size to compare with here, so it is enough that they decode.
    for (auto id : {SkinImageID::LargeDialFilm, SkinImageID::SwitchUp, SkinImageID::SwitchCenter,
                    SkinImageID::SwitchDown})
        EXPECT_TRUE(getSkinImage(id).isValid()) << int(id);

    const auto normal = getSkinImage(SkinImageID::CloseOff);
    const auto pressed = getSkinImage(SkinImageID::CloseOn);
    // Both coordinates scale with the image: the point is 6 across and 16 down in layout pixels,
    // or (12, 32) at a scale of 2.
    EXPECT_NE(normal.getPixelAt(s * 16 - s * 10, s * 16), pressed.getPixelAt(s * 16 - s * 10, s * 16))
        << "the pressed button looks different";
    releaseSkinImages();
}

TEST(SkinResources, TheBlendCaptionKeepsTheShapeOfItsLettersAboveItsNarrowModule)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ASSERT_TRUE(loadSkin(fileReader(juce::File(LOWRIG_RESOURCES_BIN))));
    const auto background = getSkinImage(SkinImageID::Background);
    const auto s = LowrigSkin::imageScale;
    // The module between the EQ and BLEND taps is 25 pixels wide; "BLEND" in the chain's 9.5-pixel
    // bold caption needs more. Above the module the caption's bright pixels span the whole word.
    const auto eqTap = LowrigSkin::routingPoints[3].x;
    const auto blendTap = LowrigSkin::routingPoints[4].x;
    // The start values mean that nothing was found: any matching pixel lowers left and raises
    // right, and right stays at -1 without one.
    int left = std::numeric_limits<int>::max(), right = -1;
    // The scanned strip covers layout rows 96 to 113 and reaches 10 pixels beyond both taps, so a
    // caption wider than the gap between them is still caught whole.
    for (int y = 96 * s; y < 114 * s; ++y)
        for (int x = (eqTap - 10) * s; x < (blendTap + 10) * s; ++x)
            if (background.getPixelAt(x, y).getBrightness() > 0.7f)
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "no caption above the module";
    const auto wordWidth = juce::Font(9.5f * s, juce::Font::bold).getStringWidthFloat("BLEND");
    // Both end columns count, hence the added 1: bright columns 100 to 189 are 90 wide. The tenth
    // of slack allows for side bearings and dim, smoothed edges.
    EXPECT_GT(right - left + 1, 0.9f * wordWidth) << left << ".." << right;
    releaseSkinImages();
}

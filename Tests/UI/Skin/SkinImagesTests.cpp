/*
 * Checks the path from a read function through loadSkin to the decoded image that getSkinImage
 * returns. Most tests use the skin shared by the free functions, which the fixture releases after
 * each test; one drives a SkinImages object directly. The file's read counter shows whether a
 * request touched the file or was answered without it, so tests take the count just before the
 * request they examine.
 */
#include "ResourceFileFixtures.h"
#include "UI/Skin/SkinImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
class SkinImagesTest : public ::testing::Test
{
protected:
    // The loaded skin outlives a test body, so it is released here, while JUCE is still
    // initialised; the fixture's members are destroyed only afterwards.
    void TearDown() override { releaseSkinImages(); }

    // Declared before the PNG members because members are constructed in order, and JUCE should be
    // running when they are encoded.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const std::vector<uint8_t> redPng = pngOf(juce::Colours::red, 4, 3);
    const std::vector<uint8_t> bluePng = pngOf(juce::Colours::blue, 2, 2);
};
} // namespace

TEST_F(SkinImagesTest, LoadedSkinDecodesEachRegisteredImage)
{
    auto file = buildResourceFile({{"Background.png", redPng}, {"CloseOn.png", bluePng}});
    ASSERT_TRUE(loadSkin(readerOf(file)));

    const auto background = getSkinImage(SkinImageID::Background);
    ASSERT_TRUE(background.isValid());
    EXPECT_EQ(background.getWidth(), 4);
    EXPECT_EQ(background.getPixelAt(1, 1), juce::Colours::red);
    EXPECT_EQ(getSkinImage(SkinImageID::CloseOn).getWidth(), 2);
}

TEST_F(SkinImagesTest, LoadingReadsOnlyTheIndexAndDecodingHappensOnceOnFirstRequest)
{
    auto file = buildResourceFile({{"Background.png", redPng}});
    ASSERT_TRUE(loadSkin(readerOf(file)));
    // Loading reads the index, so the counts are compared with this value and not with zero.
    const auto readsAfterLoad = file->reads;

    const auto first = getSkinImage(SkinImageID::Background);
    const auto readsAfterFirst = file->reads;
    const auto second = getSkinImage(SkinImageID::Background);

    EXPECT_GT(readsAfterFirst, readsAfterLoad);
    EXPECT_EQ(file->reads, readsAfterFirst) << "the second request comes from the cache";
    // Comparing two juce::Image objects tests whether they share the same pixel data, not whether
    // their pixels look alike. A second decode of the same bytes would fail here.
    EXPECT_TRUE(first == second) << "both requests share one image";
}

TEST_F(SkinImagesTest, SecondEntryWithTheSameNameIsUsed)
{
    auto file = buildResourceFile({{"Background.png", redPng}, {"Background.png", bluePng}});
    ASSERT_TRUE(loadSkin(readerOf(file)));
    EXPECT_EQ(getSkinImage(SkinImageID::Background).getPixelAt(0, 0), juce::Colours::blue);
}

TEST_F(SkinImagesTest, NameDifferingOnlyInCaseDoesNotSatisfyTheRequest)
{
    auto file = buildResourceFile({{"background.png", redPng}});
    // A file without the expected name is still a valid skin; the absence shows only when the
    // image is requested.
    ASSERT_TRUE(loadSkin(readerOf(file)));
    EXPECT_FALSE(getSkinImage(SkinImageID::Background).isValid());
}

TEST_F(SkinImagesTest, EmptyFileLoadsButGivesNoImages)
{
    auto file = buildResourceFile({});
    ASSERT_TRUE(loadSkin(readerOf(file)));
    // Covers the ids 0 to 11; 12 and -1 are tested as unknown ids further down.
    for (int id = 0; id < 12; ++id)
        EXPECT_FALSE(getSkinImage(SkinImageID(id)).isValid()) << id;
}

TEST_F(SkinImagesTest, DamagedIndexRegistersNoImage)
{
    auto file = buildResourceFile({{"Background.png", redPng}});
    // Points the index offset at 1048576, far beyond the end of this small file.
    putLittleEndian32(file->bytes, 0, 1u << 20);
    EXPECT_FALSE(loadSkin(readerOf(file)));
    const auto reads = file->reads;
    EXPECT_FALSE(getSkinImage(SkinImageID::Background).isValid());
    // An unchanged count shows that the request was refused without another attempt to read.
    EXPECT_EQ(file->reads, reads);
}

TEST_F(SkinImagesTest, MissingFileGivesNoImages)
{
    // A reader that fails every call stands for a file that can't be opened.
    EXPECT_FALSE(loadSkin([](uint32_t, uint64_t, uint8_t*) { return false; }));
    EXPECT_FALSE(getSkinImage(SkinImageID::Background).isValid());
}

TEST_F(SkinImagesTest, UnknownIdsGiveNullWithoutReadingTheFile)
{
    auto file = buildResourceFile({{"Background.png", redPng}});
    ASSERT_TRUE(loadSkin(readerOf(file)));
    const auto reads = file->reads;
    // One past the last id and one before the first, the two edges of the valid range.
    EXPECT_FALSE(getSkinImage(SkinImageID(12)).isValid());
    EXPECT_FALSE(getSkinImage(SkinImageID(-1)).isValid());
    EXPECT_EQ(file->reads, reads);
}

TEST_F(SkinImagesTest, UnreadableImageIsForgottenAfterTheFirstRequest)
{
    auto file = buildResourceFile({{"Background.png", redPng}});
    // Byte 16 holds the data offset of the first entry. The index doesn't depend on it, so loading
    // succeeds and the first request for the image fails.
    putLittleEndian32(file->bytes, 8 + 8, 1u << 20);
    ASSERT_TRUE(loadSkin(readerOf(file)));

    EXPECT_FALSE(getSkinImage(SkinImageID::Background).isValid());
    const auto reads = file->reads;
    EXPECT_FALSE(getSkinImage(SkinImageID::Background).isValid());
    // After a failed read the image is dropped, so the second request doesn't go back to the file.
    EXPECT_EQ(file->reads, reads);
}

TEST_F(SkinImagesTest, UndecodableImageIsReadAgainOnEveryRequest)
{
    // These bytes can be read but are no image. Unlike a failed read, a failed decode leaves the
    // image registered, and the next request reads it again.
    auto file = buildResourceFile({{"Background.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'}}});
    ASSERT_TRUE(loadSkin(readerOf(file)));

    EXPECT_FALSE(getSkinImage(SkinImageID::Background).isValid());
    const auto reads = file->reads;
    EXPECT_FALSE(getSkinImage(SkinImageID::Background).isValid());
    EXPECT_GT(file->reads, reads);
}

TEST_F(SkinImagesTest, FormatIsRecognisedFromTheBytesNotTheName)
{
    // The entry is named .png but holds a 3 by 3 JPEG, which the lambda encodes on the spot. A
    // decoder chosen by the extension would give no image.
    auto file = buildResourceFile({{"Background.png", []
                                    {
                                        juce::Image image(juce::Image::RGB, 3, 3, true);
                                        juce::MemoryOutputStream stream;
                                        juce::JPEGImageFormat().writeImageToStream(image, stream);
                                        const auto* data = static_cast<const uint8_t*>(stream.getData());
                                        return std::vector<uint8_t>(data, data + stream.getDataSize());
                                    }()}});
    ASSERT_TRUE(loadSkin(readerOf(file)));
    EXPECT_EQ(getSkinImage(SkinImageID::Background).getWidth(), 3);
}

TEST_F(SkinImagesTest, ReleasedSkinGivesNullImagesThoughTheFileIsStillOpen)
{
    auto file = buildResourceFile({{"Background.png", redPng}});
    ASSERT_TRUE(loadSkin(readerOf(file)));
    // Fills the cache first, so that the release has a decoded image to drop as well as the
    // registration.
    ASSERT_TRUE(getSkinImage(SkinImageID::Background).isValid());

    releaseSkinImages();
    const auto reads = file->reads;
    EXPECT_FALSE(getSkinImage(SkinImageID::Background).isValid());
    EXPECT_EQ(file->reads, reads);
}

TEST_F(SkinImagesTest, RegisteringAnIDAgainReplacesItsNameAndDropsTheCachedImage)
{
    auto file = buildResourceFile({{"red", redPng}, {"blue", bluePng}});
    SkinImages images(readerOf(file));
    ASSERT_TRUE(images.loadIndex());
    // Requesting the image between the two registrations matters: it puts the red image in the
    // cache, which the second registration must then discard.
    images.registerImage(SkinImageID::Background, "red");
    EXPECT_EQ(images.getImage(SkinImageID::Background).getPixelAt(0, 0), juce::Colours::red);

    images.registerImage(SkinImageID::Background, "blue");
    EXPECT_EQ(images.getImage(SkinImageID::Background).getPixelAt(0, 0), juce::Colours::blue);
}

TEST_F(SkinImagesTest, ImagesDecodedAheadAreReadAtOnceAndGiveTheSamePixels)
{
    auto file = buildResourceFile({{"Background.png", redPng}, {"CloseOn.png", bluePng}});
    ASSERT_TRUE(loadSkin(readerOf(file)));
    const auto readsAfterLoad = file->reads;

    // MinimizeOn has no entry in this file, so the call must also cope with an image that can't be
    // read ahead.
    decodeSkinImagesAhead({SkinImageID::Background, SkinImageID::MinimizeOn});
    const auto readsAhead = file->reads;
    EXPECT_GT(readsAhead, readsAfterLoad) << "the bytes are read on the calling thread";

    const auto background = getSkinImage(SkinImageID::Background);
    EXPECT_EQ(file->reads, readsAhead) << "the request takes the decode made ahead";
    ASSERT_TRUE(background.isValid());
    EXPECT_EQ(background.getPixelAt(3, 2), juce::Colours::red);
    EXPECT_TRUE(background == getSkinImage(SkinImageID::Background));
    EXPECT_FALSE(getSkinImage(SkinImageID::MinimizeOn).isValid()) << "a missing image stays missing";
    // CloseOn wasn't in the list decoded ahead and takes the ordinary path, which must still work
    // beside it.
    EXPECT_EQ(getSkinImage(SkinImageID::CloseOn).getPixelAt(0, 0), juce::Colours::blue);
}

TEST_F(SkinImagesTest, UnrecognisedBytesDecodedAheadGiveNullAndAreTriedAgain)
{
    auto file = buildResourceFile({{"Background.png", {1, 2, 3, 4}}});
    ASSERT_TRUE(loadSkin(readerOf(file)));
    // Decoding ahead follows the same rule as a direct request: a failed decode is not remembered,
    // so the later request reads the bytes again.
    decodeSkinImagesAhead({SkinImageID::Background});
    EXPECT_FALSE(getSkinImage(SkinImageID::Background).isValid());
    const auto reads = file->reads;
    EXPECT_FALSE(getSkinImage(SkinImageID::Background).isValid());
    EXPECT_GT(file->reads, reads);
}

TEST_F(SkinImagesTest, ReleasingWhileImagesAreDecodedAheadWaitsForThem)
{
    // A larger image than the other tests use, to make it more likely that the decode is still
    // running when the release comes.
    auto file = buildResourceFile({{"Background.png", pngOf(juce::Colours::green, 600, 400)}});
    ASSERT_TRUE(loadSkin(readerOf(file)));
    decodeSkinImagesAhead({SkinImageID::Background});
    releaseSkinImages();
    // Nothing decoded ahead may turn up in the cache after the release.
    EXPECT_FALSE(getSkinImage(SkinImageID::Background).isValid());
}

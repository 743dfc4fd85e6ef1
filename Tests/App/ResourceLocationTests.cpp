/*
 * Checks where the resource file is looked for, relative to the program, and how the function
 * returned for reading it behaves. Each test puts its files into a fresh folder tree and opens
 * them through openResourceFile, which takes the first candidate that is there. A missing file is
 * reported in the log when opening, yet the returned function can still be called and then reports
 * failure.
 */
#include "App/ResourceLocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A program folder tree in a temporary directory: <root>/bin/program and <root>/share/lowrig-editor.
class ResourceLocationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::createTempFile("install");
        ASSERT_TRUE(root.getChildFile("bin").createDirectory());
        ASSERT_TRUE(root.getChildFile("share/lowrig-editor").createDirectory());
    }
    void TearDown() override { root.deleteRecursively(); }

    // No file is ever created here: only the position of the path matters, since the candidates
    // are worked out from it.
    juce::File program() const { return root.getChildFile("bin/program"); }
    juce::File beside() const { return root.getChildFile("bin/resources.bin"); }
    juce::File shared() const { return root.getChildFile("share/lowrig-editor/resources.bin"); }

    // Turns a read into one string to compare. A failed read gives "(failed)", which is distinct
    // from the empty string that a successful read of no bytes gives.
    static std::string readAll(const ReadFunction& read, uint32_t offset, uint64_t length)
    {
        std::vector<uint8_t> bytes(length);
        if (!read(offset, length, bytes.data()))
            return "(failed)";
        return std::string(bytes.begin(), bytes.end());
    }

    juce::File root;
};
} // namespace

TEST_F(ResourceLocationTest, LooksBesideTheProgramThenInShare)
{
    const std::vector<juce::File> candidates = resourceFileCandidates(program());
    // Neither file exists at this point, so the candidates are listed without regard to what is on
    // the disk.
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], beside());
    EXPECT_EQ(candidates[1], shared());
}

TEST_F(ResourceLocationTest, TheFileBesideTheProgramWins)
{
    ASSERT_TRUE(beside().replaceWithText("beside"));
    ASSERT_TRUE(shared().replaceWithText("shared"));
    // Both texts have six letters, so the read succeeds with either file and the content alone
    // decides.
    EXPECT_EQ(readAll(openResourceFile(program()), 0, 6), "beside");
}

TEST_F(ResourceLocationTest, AnInstalledFileInShareIsFound)
{
    ASSERT_TRUE(shared().replaceWithText("shared"));
    testing::internal::CaptureStdout();
    const ReadFunction read = openResourceFile(program());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Offset 2 in "shared" skips "sh", and the next three bytes are "are".
    EXPECT_EQ(readAll(read, 2, 3), "are");
}

TEST_F(ResourceLocationTest, ReadsSucceedOnlyWhenEveryByteIsThere)
{
    ASSERT_TRUE(beside().replaceWithText("0123456789"));
    const ReadFunction read = openResourceFile(program());
    EXPECT_EQ(readAll(read, 7, 3), "789");
    // The file has 10 bytes: 7 + 3 ends exactly at the end, while 7 + 4 would need an eleventh.
    // The read then fails as a whole instead of giving the three bytes there are.
    EXPECT_EQ(readAll(read, 7, 4), "(failed)");
    EXPECT_EQ(readAll(read, 100, 1), "(failed)");
    EXPECT_EQ(readAll(read, 0, 0), "");
}

TEST_F(ResourceLocationTest, AMissingFileLogsThreeDebugLinesAndReadsNothing)
{
    testing::internal::CaptureStdout();
    const ReadFunction read = openResourceFile(program());
    // The whole output is compared, so the wording, the order and the empty names are all part of
    // what is kept.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DEBUG: Failed to get fs path for resource\n"
                                                      "DEBUG: Failed to open resource file ''\n"
                                                      "DEBUG: URL: \n");
    uint8_t byte = 0;
    EXPECT_FALSE(read(0, 1, &byte));
}

TEST_F(ResourceLocationTest, AnEmptyFileOpensQuietly)
{
    // Creates a file of zero bytes. Unlike a missing one it opens without a log line, and only the
    // read fails.
    ASSERT_TRUE(beside().create());
    testing::internal::CaptureStdout();
    const ReadFunction read = openResourceFile(program());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    uint8_t byte = 0;
    EXPECT_FALSE(read(0, 1, &byte));
}

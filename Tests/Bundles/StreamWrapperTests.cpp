/*
 * Tests the adapters that let the Tolvane file readers and writers work on JUCE streams. Memory
 * streams cover the normal path, and two stub streams that refuse their work show that a failure
 * comes out of the calling file function as a message.
 */
#include "Bundles/IOUtils.h"
#include "DataFiles/TolvaneDataFile.h"

#include <gtest/gtest.h>

using namespace Tolvane;

namespace
{
// Claims 100 bytes and never reports its end, so a reader can stop only because of the negative
// count.
class BrokenInputStream : public juce::InputStream
{
public:
    juce::int64 getTotalLength() override { return 100; }
    bool isExhausted() override { return false; }
    int read(void*, int) override { return -1; }
    juce::int64 getPosition() override { return 0; }
    bool setPosition(juce::int64) override { return false; }
};

class FullDiskOutputStream : public juce::OutputStream
{
public:
    void flush() override {}
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return 0; }
    bool write(const void*, size_t) override { return false; }
};
} // namespace

TEST(StreamWrappers, InStreamWrapperReadsAndForwardsExhaustion)
{
    const char text[] = "abcdef";
    juce::MemoryInputStream source(text, 6, false);
    Lowrig::InStreamWrapper stream(source);
    // Six bytes through a buffer of four give counts of 4, 2 and 0. A short or empty read still
    // succeeds, so callers must look at the count to notice the end.
    char buffer[4];
    size_t count = 0;
    ASSERT_TRUE(stream.read(buffer, 4, count).ok);
    EXPECT_EQ(count, 4u);
    EXPECT_FALSE(stream.isExhausted());
    ASSERT_TRUE(stream.read(buffer, 4, count).ok);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_TRUE(stream.isExhausted());
    ASSERT_TRUE(stream.read(buffer, 4, count).ok);
    EXPECT_EQ(count, 0u);
}

TEST(StreamWrappers, NegativeReadCountFailsWithStreamReadFailed)
{
    BrokenInputStream source;
    Lowrig::InStreamWrapper stream(source);
    TolvaneData::Cabinet cabinet;
    EXPECT_STREQ(readCabinetFile(stream, cabinet).message, "Stream read failed");
}

TEST(StreamWrappers, OutStreamWrapperWritesAndReportsRefusedWrites)
{
    juce::MemoryOutputStream memory;
    Lowrig::OutStreamWrapper stream(memory);
    ASSERT_TRUE(writeVersionText(TolvaneData::FirmwareVersionInfo(), stream).ok);
    // A default version is all zeros and still produces both lines, each ended by a newline.
    EXPECT_EQ(memory.toString(), "SYSTEM_FW_VERSION : 0.0.0\nDSP_FW_VERSION : 0.0.0\n");

    FullDiskOutputStream full;
    Lowrig::OutStreamWrapper refusing(full);
    // The stream turns down each write, and the wrapper has to turn that false into an error
    // result that writeGlobalsFile passes on.
    EXPECT_STREQ(writeGlobalsFile({}, refusing).message, "Stream write failed");
}

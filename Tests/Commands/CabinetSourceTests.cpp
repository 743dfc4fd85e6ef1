#include "BuiltInData/BuiltInData.h"
#include "CabinetFileFixtures.h"
#include "Commands/CabinetSource.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

using Commands::SourcedCabinet;
using Tolvane::TolvaneData::Cabinet;
namespace CabinetSource = Commands::CabinetSource;

namespace
{
std::string audioFixture(const char* name)
{
    const char* data = std::getenv("LOWRIG_TEST_DATA");
    return std::string(data != nullptr ? data : "Tests/Data") + "/Audio/" + name;
}
} // namespace

TEST(CabinetSource, TakesWavAiffAndCabinetFilesByTheirNames)
{
    struct Case
    {
        const char* name;
        bool importable;
        bool cabinetFile;
    };
    for (const Case& c :
         {Case{"a.wav", true, false}, Case{"a.WAV", true, false}, Case{"a.aif", true, false},
          Case{"a.aiff", true, false}, Case{"a.cab", true, true}, Case{"a.CAB", true, true},
          Case{"a.bbu", false, false}, Case{"a.wav.txt", false, false}, Case{"cab", false, false}})
    {
        const juce::File file("/tmp/" + juce::String(c.name));
        EXPECT_EQ(CabinetSource::isImportable(file), c.importable) << c.name;
        EXPECT_EQ(CabinetSource::isCabinetFile(file), c.cabinetFile) << c.name;
    }
}

TEST(CabinetSource, ACabinetFileComesAsItIsUnderItsOwnName)
{
    TempFolder temp;
    Cabinet written;
    for (size_t i = 0; i < written.samples.size(); ++i)
        written.samples[i] = static_cast<float>(i % 97) / 128.0f - 0.25f;
    written.name = "Fridge 4x10";
    ASSERT_TRUE(writeCabinetFileAt(temp.file("other name.cab"), written));

    const SourcedCabinet sourced = CabinetSource::fromFile(temp.file("other name.cab"));
    ASSERT_TRUE(sourced.ok()) << sourced.problem;
    EXPECT_EQ(sourced.cabinet.name, "Fridge 4x10");
    EXPECT_EQ(sourced.cabinet.samples, written.samples);
}

// The fixture's first 100 samples as doubles, written beside it by the tool that made it.
TEST(CabinetSource, AnAudioFileIsConvertedIntoBothHalvesAndNamedAfterTheFile)
{
    const std::string path = audioFixture("wav-f32-mono-48000.wav");
    std::ifstream in(path + ".f64", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> reference(bytes.size() / sizeof(double));
    std::memcpy(reference.data(), bytes.data(), reference.size() * sizeof(double));
    ASSERT_EQ(reference.size(), 100u);

    const SourcedCabinet sourced = CabinetSource::fromFile(juce::File(path));
    ASSERT_TRUE(sourced.ok()) << sourced.problem;
    EXPECT_EQ(sourced.cabinet.name, "wav-f32-mono-48000");
    for (size_t i = 0; i < 1024; ++i)
    {
        const float expected = i < 100 ? static_cast<float>(reference[i]) : 0.0f;
        ASSERT_EQ(sourced.cabinet.samples[i], expected) << i;
        ASSERT_EQ(sourced.cabinet.samples[1024 + i], expected) << i;
    }
}

TEST(CabinetSource, RefusesWhatWouldNotMakeASoundCabinetAndSaysWhy)
{
    TempFolder temp;
    ASSERT_TRUE(writeCabinetFileAt(temp.file("nan.cab"), cabinetWithNonFiniteSamples()));
    ASSERT_TRUE(temp.file("junk.cab").replaceWithText("not a cabinet"));
    ASSERT_TRUE(temp.file("junk.wav").replaceWithText("RIFF junk"));
    ASSERT_TRUE(temp.file("junk.aiff").replaceWithText("FORM junk"));
    struct Case
    {
        const char* name;
        SourcedCabinet::Problem problem;
    };
    for (const Case& c :
         {Case{"missing.cab", SourcedCabinet::NoSuchFile}, Case{"missing.wav", SourcedCabinet::NoSuchFile},
          Case{"nan.cab", SourcedCabinet::NotFinite}, Case{"junk.cab", SourcedCabinet::UnreadableCabinetFile},
          Case{"junk.wav", SourcedCabinet::UnsupportedAudioFile},
          Case{"junk.aiff", SourcedCabinet::UnsupportedAudioFile}})
    {
        const SourcedCabinet sourced = CabinetSource::fromFile(temp.file(c.name));
        EXPECT_EQ(sourced.problem, c.problem) << c.name;
        EXPECT_FALSE(sourced.ok()) << c.name;
        if (c.problem == SourcedCabinet::UnreadableCabinetFile ||
            c.problem == SourcedCabinet::UnsupportedAudioFile)
        {
            EXPECT_NE(sourced.result.message, nullptr) << c.name;
        }
    }
}

TEST(CabinetSource, ReadingACabinetFileAsItIsKeepsNonFiniteSamplesAndGivesItsIndex)
{
    TempFolder temp;
    ASSERT_TRUE(writeCabinetFileAt(temp.file("nan.cab"), cabinetWithNonFiniteSamples()));
    int32_t index = -1;
    const SourcedCabinet sourced = CabinetSource::readCabinetFile(temp.file("nan.cab"), &index);
    ASSERT_TRUE(sourced.ok());
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(std::isnan(sourced.cabinet.samples[3]));
}

TEST(CabinetSource, EachFactoryCabinetComesUnderItsMenuName)
{
    const auto& factory = LowrigBuiltInData::factoryCabinets();
    const auto names = CabinetSource::factoryCabinetNames();
    ASSERT_EQ(names.size(), factory.size());
    for (size_t index = 0; index < factory.size(); ++index)
    {
        Cabinet cabinet;
        ASSERT_TRUE(CabinetSource::factoryCabinet(index, cabinet).ok) << index;
        EXPECT_EQ(cabinet.name, factory[index].name);
        EXPECT_EQ(names[index], factory[index].name);
        EXPECT_TRUE(hasOnlyFiniteSamples(cabinet));
    }
    Cabinet untouched;
    untouched.name = "kept";
    EXPECT_FALSE(CabinetSource::factoryCabinet(factory.size(), untouched).ok);
    EXPECT_EQ(untouched.name, "kept");
}

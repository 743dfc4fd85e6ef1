/*
 * Runs lowrig-tool as a separate process and checks its exit status, its output streams and the
 * files it leaves. Each test works in its own TempFolder, makes its input there with writeWav, a
 * built archive or the tool itself, and reads results back through the library, so the tool's
 * output is compared with something it did not print. Status 2 stands for a command line that
 * cannot run and status 1 for a command that failed on its input or output; both must give a
 * single error line.
 */
#include "ArchiveFixtures.h"
#include "BuiltInData/BuiltInData.h"
#include "Bundles/BackupArchive.h"
#include "Bundles/IOUtils.h"
#include "CabinetImport/AudioFileReader.h"
#include "CabinetImport/UserCabinetImporter.h"
#include "DataFiles/TolvaneDataFile.h"
#include "TempFolder.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
// A 16-bit PCM WAV of frames frames; channel c of frame i is (i * 37 + c * 1000) % 20000 - 10000.
void writeWav(const juce::File& file, int rate, int channels, int frames)
{
    // Builds the whole file in memory, with the little-endian numbers that writeInt and writeShort
    // give and WAV needs. The RIFF size counts what follows its first 8 bytes: 4 for WAVE, 24 for
    // the fmt chunk and 8 for the data chunk's header make 36, plus the samples.
    juce::MemoryOutputStream out;
    const int dataSize = frames * channels * 2;
    out.write("RIFF", 4);
    out.writeInt(36 + dataSize);
    out.write("WAVEfmt ", 8);
    // The fmt chunk has 16 bytes, and format 1 is integer PCM. Bytes per second and bytes per
    // frame follow from 2 bytes a sample: stereo at 44100 Hz gives 176400 and 4.
    out.writeInt(16);
    out.writeShort(1);
    out.writeShort(static_cast<short>(channels));
    out.writeInt(rate);
    out.writeInt(rate * channels * 2);
    out.writeShort(static_cast<short>(channels * 2));
    out.writeShort(16);
    out.write("data", 4);
    out.writeInt(dataSize);
    for (int i = 0; i < frames; ++i)
    {
        // Channels are interleaved within a frame. Values run from -10000 to 9999, so the cast to
        // short loses nothing.
        for (int c = 0; c < channels; ++c)
            out.writeShort(static_cast<short>((i * 37 + c * 1000) % 20000 - 10000));
    }
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but
    // carries on.
    ASSERT_TRUE(file.replaceWithData(out.getData(), out.getDataSize()));
}

// Pass index to get the slot number from the file's header as well; it may be left null. A failed
// read is reported, and the cabinet is still returned.
Cabinet readCabinet(const juce::File& file, int32_t* index = nullptr)
{
    juce::FileInputStream input(file);
    Lowrig::InStreamWrapper stream(input);
    Cabinet cabinet;
    EXPECT_TRUE(readCabinetFile(stream, cabinet, index).ok) << file.getFullPathName();
    return cabinet;
}

// Standard output must be empty, so a script never takes an error for a result. errLines drops
// empty lines, so the count is of lines with text.
void expectOneErrorLine(const ToolRun& run)
{
    EXPECT_TRUE(run.out.empty()) << run.out;
    ASSERT_EQ(run.errLines().size(), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("lowrig-tool: ", 0), 0u) << run.err;
}

// addLines gives an empty last entry when the text ends in a newline. Removing it makes the size
// the number of lines printed: "a\nb\n" gives 2, not 3.
juce::StringArray lines(const std::string& text)
{
    juce::StringArray split;
    split.addLines(juce::String(text));
    if (!split.isEmpty() && split[split.size() - 1].isEmpty())
        split.remove(split.size() - 1);
    return split;
}

// Group and command; the second string may hold two words, such as "cab send", which have to be
// split before they are passed on. A new command belongs here to have its help checked.
const std::vector<std::vector<std::string>> everyCommand = {
    {"cab", "import"},      {"cab", "info"},       {"audio", "info"},     {"bundle", "list"},
    {"factory", "list"},    {"factory", "export"}, {"device", "list"},    {"device", "info"},
    {"device", "get"},      {"device", "set"},     {"device", "backup"},  {"device", "restore"},
    {"device", "cab send"}, {"device", "cab get"}, {"device", "firmware"}};
} // namespace

TEST(LowrigTool, EveryCommandExplainsItselfWithHelp)
{
    TempFolder temp;
    for (const auto& command : everyCommand)
    {
        SCOPED_TRACE(command[0] + " " + command[1]);
        std::vector<std::string> words = {command[0]};
        juce::StringArray name;
        // "cab send" must reach the tool as two arguments, as a shell would pass it.
        name.addTokens(command[1], " ", "");
        for (const auto& word : name)
            words.push_back(word.toStdString());
        words.push_back("--help");
        const ToolRun run = runTool(temp.get(), words);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.rfind("usage: lowrig-tool " + command[0] + " " + command[1], 0), 0u) << run.out;
        EXPECT_TRUE(run.err.empty());
    }
    // The general help must list the same commands, each indented by two spaces.
    const ToolRun overview = runTool(temp.get(), {"--help"});
    EXPECT_EQ(overview.exitCode, 0);
    for (const auto& command : everyCommand)
        EXPECT_NE(overview.out.find("  " + command[0] + " " + command[1]), std::string::npos);
}

TEST(LowrigTool, CommandLinesThatCannotRunGiveOneErrorLineAndStatus2)
{
    TempFolder temp;
    // In order: no words, an unknown group, a group alone, an unknown command, a missing output,
    // one file too many, two options without a value or misspelt, and an option the command does
    // not take. None of the named files exists, so the words alone must cause the refusal.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"cabinet"},
        {"cab"},
        {"cab", "export", "x"},
        {"cab", "import", "a.wav"},
        {"cab", "info", "a.cab", "b.cab"},
        {"cab", "import", "a.wav", "b.cab", "--slot"},
        {"cab", "info", "a.cab", "--sample"},
        {"factory", "list", "--name=x"},
    };
    for (const auto& arguments : cases)
    {
        // The empty case has no first word, so arguments[0] may not be read there.
        SCOPED_TRACE(
            juce::StringArray(juce::String(arguments.empty() ? "" : arguments[0])).joinIntoString(" ") +
            " ... (" + std::to_string(arguments.size()) + " words)");
        const ToolRun run = runTool(temp.get(), arguments);
        EXPECT_EQ(run.exitCode, 2);
        expectOneErrorLine(run);
    }
}

TEST(LowrigTool, CabImportWritesWhatTheEditorsImportMakes)
{
    TempFolder temp;
    // The space and the upper-case extension are part of the test: the file must still be taken as
    // a WAV, and the cabinet's name must be the file name without its extension.
    writeWav(temp.file("Bright Cab.WAV"), 44100, 2, 700);
    const ToolRun run = runTool(temp.get(), {"cab", "import", "Bright Cab.WAV", "out.cab"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.empty() && run.err.empty()) << run.out << run.err;

    std::array<float, cabinetSampleCount> expected;
    // The expected samples come from calling importCabinet directly on the same file.
    ASSERT_TRUE(importCabinet(temp.file("Bright Cab.WAV").getFullPathName().toRawUTF8(), expected).ok);
    int32_t index = -1;
    const Cabinet cabinet = readCabinet(temp.file("out.cab"), &index);
    // Without --slot the header index is 0; starting from -1 shows that it was really read.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(cabinet.name, "Bright Cab");
    // memcmp compares bits, so even 0.0 and -0.0 would count as different.
    EXPECT_EQ(std::memcmp(cabinet.samples.data(), expected.data(), sizeof(expected)), 0);
    EXPECT_EQ(temp.file("out.cab").getSize(), 25657);
}

TEST(LowrigTool, CabImportOfOneSecondFilesWritesTheBytesItAlwaysWrote)
{
    // FNV-1a of the written cabinet files, pinned so that a faster import can never change them.
    const std::pair<int, uint64_t> expected[] = {
        {44100, 0x358e30f69ef19589u}, {96000, 0x141cd74f348ce805u}, {192000, 0x76f984a7b5032875u}};
    TempFolder temp;
    for (const auto& [rate, checksum] : expected)
    {
        // As many frames as the rate makes exactly one second. Both files are overwritten on each
        // pass.
        writeWav(temp.file("second.wav"), rate, 2, rate);
        ASSERT_EQ(runTool(temp.get(), {"cab", "import", "second.wav", "out.cab"}).exitCode, 0);
        juce::MemoryBlock bytes;
        ASSERT_TRUE(temp.file("out.cab").loadFileAsData(bytes));
        // The hash starts from the FNV offset basis, and each byte is mixed in before multiplying
        // by the FNV prime. The cast to uint8_t matters: a negative char would be sign-extended
        // and flip the upper 56 bits.
        uint64_t hash = 0xcbf29ce484222325ull;
        for (size_t i = 0; i < bytes.getSize(); ++i)
            hash = (hash ^ static_cast<uint8_t>(bytes[i])) * 0x100000001b3ull;
        EXPECT_EQ(hash, checksum) << rate;
    }
}

TEST(LowrigTool, CabImportTakesSlotAndNameAndReadsCabinetFilesAsTheyAre)
{
    TempFolder temp;
    writeWav(temp.file("mono.wav"), 48000, 1, 300);
    // Covers both ways to give an option's value: as the next word and after an equals sign.
    ASSERT_EQ(
        runTool(temp.get(), {"cab", "import", "mono.wav", "a.cab", "--slot", "2", "--name=Low End"}).exitCode,
        0);
    int32_t index = -1;
    const Cabinet first = readCabinet(temp.file("a.cab"), &index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(first.name, "Low End");
    // Frame 1 of the mono file is 37 - 10000 = -9963, about -0.304 of full scale. At 48000 Hz the
    // samples arrive unresampled, so single values can be checked.
    EXPECT_FLOAT_EQ(first.samples[1], (37 - 10000) / 32768.0f);
    // The WAV has 300 frames, so the cabinet is filled with zeros after them.
    EXPECT_EQ(first.samples[400], 0.0f);

    // A cabinet file as input keeps its name and samples; only the slot changes, from 2 to 1.
    ASSERT_EQ(runTool(temp.get(), {"cab", "import", "a.cab", "b.CAB", "--slot", "1"}).exitCode, 0);
    const Cabinet second = readCabinet(temp.file("b.CAB"), &index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(second.name, "Low End");
    EXPECT_EQ(second.samples, first.samples);
}

TEST(LowrigTool, FailingCommandsLeaveAnExistingOutputUntouched)
{
    TempFolder temp;
    writeWav(temp.file("good.wav"), 96000, 2, 100);
    writeWav(temp.file("slow.wav"), 22050, 2, 100);
    temp.file("text.cab").replaceWithText("# File Type: Globals data\n\n");
    // A folder with something in it stands where an output file should go, so it can be neither
    // overwritten nor lost.
    ASSERT_TRUE(temp.file("folder.cab").createDirectory());
    ASSERT_TRUE(temp.file("folder.cab").getChildFile("inside").replaceWithText("x"));
    // Unsupported rate, missing input, wrong kind of data, refused slot, output that is a folder,
    // output in a missing folder, and a factory name that is only the start of two real ones. Each
    // case needs four words, as the trace reads the third and fourth.
    const std::vector<std::vector<std::string>> cases = {
        {"cab", "import", "slow.wav", "out.cab"},    {"cab", "import", "missing.wav", "out.cab"},
        {"cab", "import", "text.cab", "out.cab"},    {"cab", "import", "good.wav", "out.cab", "--slot", "3"},
        {"cab", "import", "good.wav", "folder.cab"}, {"cab", "import", "good.wav", "no/such/folder.cab"},
        {"factory", "export", "8x10", "out.cab"},
    };
    for (const auto& arguments : cases)
    {
        SCOPED_TRACE(arguments[2] + " -> " + arguments[3]);
        // Written anew for each case, so damage done by one cannot show up in the next.
        ASSERT_TRUE(temp.file("out.cab").replaceWithText("previous"));
        const ToolRun run = runTool(temp.get(), arguments);
        EXPECT_EQ(run.exitCode, 1);
        expectOneErrorLine(run);
        EXPECT_EQ(temp.file("out.cab").loadFileAsString(), "previous");
        EXPECT_EQ(temp.file("folder.cab").getChildFile("inside").loadFileAsString(), "x");
        // The full listing also catches temporary files left behind and a folder "no" made on the
        // way.
        EXPECT_EQ(temp.listing(),
                  juce::StringArray("folder.cab", "good.wav", "out.cab", "slow.wav", "text.cab"));
    }
}

TEST(LowrigTool, CabInfoShowsNameIndexPeakAndWithSamplesEverySample)
{
    TempFolder temp;
    ASSERT_EQ(runTool(temp.get(), {"factory", "export", "8x10 Boogie", "boogie.cab"}).exitCode, 0);
    const ToolRun run = runTool(temp.get(), {"cab", "info", "boogie.cab", "--samples"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const juce::StringArray output = lines(run.out);
    // Four lines of description, then one line per sample for both halves of 1024.
    ASSERT_EQ(output.size(), 4 + 2048);
    EXPECT_EQ(output[0], "name: 8x10 Boogie");
    EXPECT_EQ(output[1], "header index: 1");
    EXPECT_EQ(output[2], "peak: 0.996599972");
    EXPECT_EQ(output[3], "halves: identical");
    const Cabinet cabinet = readCabinet(temp.file("boogie.cab"));
    // The comparison is exact, so samples must be printed with enough digits to read back as the
    // same float. ASSERT stops at the first difference instead of reporting up to 2048.
    for (size_t i = 0; i < cabinetSampleCount; ++i)
        ASSERT_EQ(std::strtof(output[static_cast<int>(4 + i)].toRawUTF8(), nullptr), cabinet.samples[i]) << i;

    EXPECT_EQ(lines(runTool(temp.get(), {"cab", "info", "boogie.cab"}).out).size(), 4);
}

TEST(LowrigTool, PathsThatAreNotUTF8AreRefusedAndNamesThatAreNotUTF8KeepAReplacementCharacter)
{
    TempFolder temp;
    writeWav(temp.file("good.wav"), 48000, 2, 100);
    // A Latin-1 file name: "caf\xE9.wav" is not UTF-8.
    const std::string folder = temp.get().getFullPathName().toStdString();
    const std::string latin1 = "caf\xE9.wav";
    // The copy is made under a plain name and then renamed with std::rename, which takes the raw
    // bytes that a juce::File name cannot carry.
    ASSERT_TRUE(temp.file("good.wav").copyFileTo(temp.file("latin1")));
    ASSERT_EQ(std::rename((folder + "/latin1").c_str(), (folder + "/" + latin1).c_str()), 0);
    // Gone before the folder is cleared: juce::File would read its name as UTF-8.
    const std::unique_ptr<const std::string, void (*)(const std::string*)> removal(
        new std::string(folder + "/" + latin1),
        [](const std::string* file)
        {
            std::remove(file->c_str());
            delete file;
        });
    // Both a relative and an absolute path must be refused before any output is made.
    for (const std::string& path : {latin1, folder + "//" + latin1})
    {
        SCOPED_TRACE(path == latin1 ? "relative" : "absolute, with //");
        const ToolRun run = runTool(temp.get(), {"cab", "import", path, "out.cab"});
        EXPECT_EQ(run.exitCode, 2);
        expectOneErrorLine(run);
        EXPECT_NE(run.err.find("is not UTF-8"), std::string::npos) << run.err;
        EXPECT_FALSE(temp.file("out.cab").exists());
    }

    // The bytes of the name as Python's bytes.decode("utf-8", "replace") gives them.
    ASSERT_EQ(runTool(temp.get(), {"cab", "import", "good.wav", "named.cab", "--name", "Bass\xFF"}).exitCode,
              0);
    EXPECT_EQ(readCabinet(temp.file("named.cab")).name, "Bass\xEF\xBF\xBD");
    ASSERT_TRUE(juce::File(juce::String(std::getenv("LOWRIG_TEST_DATA")))
                    .getChildFile("Names/cab-name-not-utf8-editor-heap-overflow.cab")
                    .copyFileTo(temp.file("found.cab")));
    const ToolRun info = runTool(temp.get(), {"cab", "info", "found.cab"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // Only the first line is compared. The literal is split after \xBD because the letters c, d, e
    // and f would otherwise be read as more hex digits of the escape.
    EXPECT_EQ(info.out.substr(0, info.out.find('\n')), "name: ab\xEF\xBF\xBD\xEF\xBF\xBD"
                                                       "cdefghijklmnopqrstuvwxyz0123456789ABCDEF");
}

TEST(LowrigTool, AudioInfoShowsTheReadersViewAndTheDecodedSamples)
{
    TempFolder temp;
    writeWav(temp.file("ir.wav"), 88200, 2, 50);
    const ToolRun run = runTool(temp.get(), {"audio", "info", "ir.wav", "--samples"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const juce::StringArray output = lines(run.out);
    ASSERT_EQ(output.size(), 4 + 50);
    EXPECT_EQ(output[0], "format: WAV");
    EXPECT_EQ(output[1], "sample rate: 88200");
    EXPECT_EQ(output[2], "channels: 2");
    EXPECT_EQ(output[3], "frames: 50");
    for (int i = 0; i < 50; ++i)
    {
        // One line per frame, with the channels separated by tabs. Frame 1 gives -9963 / 32768 and
        // -8963 / 32768; dividing by a power of two is exact, so the values can be compared for
        // equality.
        const juce::StringArray columns = juce::StringArray::fromTokens(output[4 + i], "\t", "");
        ASSERT_EQ(columns.size(), 2);
        EXPECT_EQ(columns[0].getDoubleValue(), ((i * 37) % 20000 - 10000) / 32768.0);
        EXPECT_EQ(columns[1].getDoubleValue(), ((i * 37 + 1000) % 20000 - 10000) / 32768.0);
    }

    writeWav(temp.file("slow.wav"), 22050, 1, 10);
    const ToolRun refused = runTool(temp.get(), {"audio", "info", "slow.wav"});
    EXPECT_EQ(refused.exitCode, 1);
    expectOneErrorLine(refused);
    EXPECT_NE(refused.err.find("unsupported sample rate"), std::string::npos) << refused.err;
}

TEST(LowrigTool, BundleListShowsVersionsFirmwareCabinetsAndGlobals)
{
    TempFolder temp;
    LowrigArchive archive = firmwareArchive(3, 1, 2, 1, std::vector<uint8_t>(1234, 0x5a));
    // Slot 2 goes in before slot 0, and the list must keep that order. The second cabinet has no
    // name, so its line ends in a space after the colon.
    archive.cabinets.push_back({2, Cabinet()});
    archive.cabinets.back().cabinet.name = "Stage Left";
    archive.cabinets.push_back({0, Cabinet()});
    // Globals are kept as the bits of a float: 0x3f800000 is 1 and 0xc0600000 is -3.5. They are
    // given with key 4 first but must be listed by rising key.
    archive.globals = std::make_unique<GlobalsMap>(GlobalsMap{{4, 0x3f800000u}, {-2, 0xc0600000u}});
    ASSERT_TRUE(Lowrig::writeBackupBundle(archive, temp.file("b.bbu")).ok);

    const ToolRun run = runTool(temp.get(), {"bundle", "list", "b.bbu"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "system firmware: 3.0.0\n"
                       "DSP firmware: 1.2.1\n"
                       "firmware image: 1234 bytes\n"
                       "cabinet slot 2: Stage Left\n"
                       "cabinet slot 0: \n"
                       "globals: 2 entries\n"
                       "  -2 = 0xc0600000 (-3.5)\n"
                       "  4 = 0x3f800000 (1)\n");

    temp.file("junk.bbu").replaceWithText("not a zip");
    const ToolRun refused = runTool(temp.get(), {"bundle", "list", "junk.bbu"});
    EXPECT_EQ(refused.exitCode, 1);
    expectOneErrorLine(refused);
    EXPECT_NE(refused.err.find("Not a valid backup file"), std::string::npos);
}

TEST(LowrigTool, FactoryListAndExportGiveTheBuiltInCabinets)
{
    TempFolder temp;
    const ToolRun list = runTool(temp.get(), {"factory", "list"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out, "1x12\n1x15\n2x15\n4x10\n8x10 Boogie\n8x10 SVT\n");

    // An export must match the built-in file byte for byte. The old content is put back each time,
    // so an export that wrote nothing could not pass on the previous cabinet's bytes.
    for (const auto& cabinet : LowrigBuiltInData::factoryCabinets())
    {
        SCOPED_TRACE(cabinet.name);
        ASSERT_TRUE(temp.file("out.cab").replaceWithText("previous"));
        ASSERT_EQ(runTool(temp.get(), {"factory", "export", cabinet.name, "out.cab"}).exitCode, 0);
        juce::MemoryBlock bytes;
        ASSERT_TRUE(temp.file("out.cab").loadFileAsData(bytes));
        EXPECT_EQ(bytes, juce::MemoryBlock(cabinet.file.data, cabinet.file.size));
    }
    EXPECT_EQ(temp.listing(), juce::StringArray("out.cab"));
}

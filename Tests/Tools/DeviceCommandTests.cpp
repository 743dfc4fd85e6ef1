/*
 * Runs the lowrig-tool program's `device` commands against a simulated device and checks what a
 * user or script would see: the exit code, both output streams, the files left behind and what the
 * device then holds. Each test makes a TempFolder, builds an environment with onDevice or keptIn
 * and passes both to runTool, whose ToolRun holds the results. onDevice describes a device for
 * single runs, while keptIn adds a state file so that a later run sees what an earlier one
 * changed. Tests that need a changed device therefore work in a fixed order: back up or record,
 * change, prove the change, run the command, then compare.
 */
#include "Await.h"
#include "Bundles/BackupArchive.h"
#include "Bundles/IOUtils.h"
#include "CabinetFileFixtures.h"
#include "DataFiles/TolvaneDataFile.h"
#include "TempFolder.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <unistd.h>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
// The environment of a run on the simulated device with these options. The window's settings, and
// with them its safety backups, live in the test's folder.
std::vector<std::string> onDevice(const TempFolder& temp, const std::string& options = "1")
{
    // The options are one comma-separated string such as "devices=2" or "dsp=1.1.9,keep-firmware";
    // the default "1" asks for nothing special. XDG_CONFIG_HOME points into the test's folder,
    // which is where safetyBackups later looks, so the settings and backups of the user running
    // the tests stay out of it.
    return {"LOWRIG_SIMULATED_DEVICE=" + options,
            "XDG_CONFIG_HOME=" + temp.file("config").getFullPathName().toStdString()};
}

// Passes no state file, so a test that must see one run's change in a later run uses runTool with
// keptIn instead.
ToolRun runOnDevice(const TempFolder& temp, const std::vector<std::string>& arguments)
{
    return runTool(temp.get(), arguments, onDevice(temp));
}

// Checks a refusal: the given exit status, nothing on standard output, and a single line on
// standard error that starts with the program's name and contains part. Status 2 is expected for
// wrong usage, such as a bad value, name or slot, and 1 for a command that was understood but
// failed.
void expectOneErrorLine(const ToolRun& run, int status, const std::string& part)
{
    EXPECT_EQ(run.exitCode, status);
    EXPECT_TRUE(run.out.empty()) << run.out;
    // ASSERT leaves this helper but not the test that called it, so the caller's next steps still
    // run after a failure here.
    ASSERT_EQ(run.errLines().size(), 1u) << run.err;
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // check.
    EXPECT_EQ(run.err.rfind("lowrig-tool: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
}

juce::StringArray outputLines(const ToolRun& run)
{
    juce::StringArray lines;
    lines.addLines(juce::String(run.out));
    // Drops the empty strings, so that the indices and counts used by the tests refer to lines
    // with text.
    lines.removeEmptyStrings();
    return lines;
}

// The value after "name: " among lines.
juce::String field(const juce::StringArray& lines, const juce::String& name)
{
    // The first matching line wins, and the text is cut after its first ": ", so a value that
    // itself holds ": " stays whole: "cabinet 0: A: B" gives "A: B".
    for (const auto& line : lines)
        if (line.startsWith(name + ": "))
            return line.fromFirstOccurrenceOf(": ", false, false);
    // A missing line yields a text that names it instead of an empty string, so a failed
    // comparison shows which field was absent. Two outputs that both lack the field compare equal,
    // so check that a run succeeded before comparing its fields.
    return "<missing " + name + ">";
}
} // namespace

TEST(DeviceCommands, InfoShowsVersionsTheNineParametersAndThreeCabinetsTheSameInTextAndJSON)
{
    TempFolder temp;
    const ToolRun text = runOnDevice(temp, {"device", "info"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const juce::StringArray lines = outputLines(text);
    const juce::StringArray names = {"percent-a", "percent-b", "level", "output", "stage-a",
                                     "stage-b",   "amp-1",     "amp-2", "amp-3"};
    // Four lines come before the parameters, then nine parameters and three cabinets: 4 + 9 + 3 =
    // 16. This has to stop the test on a mismatch, because the loop below reads lines[4] to
    // lines[12] by position.
    ASSERT_EQ(lines.size(), 4 + names.size() + 3) << text.out;
    EXPECT_EQ(lines[0], "device: sim:lowrig");
    for (int i = 0; i < names.size(); ++i)
        EXPECT_TRUE(lines[4 + i].startsWith(names[i] + ": ")) << lines[4 + i];

    // A second run in the other format; its values are compared with the text lines of the first,
    // so the two formats cannot drift apart unnoticed.
    const ToolRun json = runOnDevice(temp, {"device", "info", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const juce::var parsed = juce::JSON::parse(juce::String(json.out));
    EXPECT_EQ(parsed["systemFirmware"].toString(), field(lines, "system firmware"));
    EXPECT_EQ(parsed["dspFirmware"].toString(), field(lines, "DSP firmware"));
    const juce::Array<juce::var>* parameters = parsed["parameters"].getArray();
    // getArray gives null for anything that is not an array, including the void value that text
    // which is not JSON parses to, so this must come before the pointer is used.
    ASSERT_NE(parameters, nullptr);
    ASSERT_EQ(parameters->size(), names.size());
    for (int i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ((*parameters)[i]["name"].toString(), names[i]);
        EXPECT_EQ((*parameters)[i]["shown"].toString(), field(lines, names[i]));
    }
    const juce::Array<juce::var>* cabinets = parsed["cabinets"].getArray();
    ASSERT_NE(cabinets, nullptr);
    ASSERT_EQ(cabinets->size(), 3);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ((*cabinets)[slot].toString(), field(lines, "cabinet " + juce::String(slot)));
}

TEST(DeviceCommands, CabinetNamesThatAreNotUTF8AreShownWithAReplacementCharacterInTextAndValidJSON)
{
    TempFolder temp;
    // Works on a copy, because the device keeps its memory in the file it is given and the shared
    // test data must stay as it is.
    const juce::File state = temp.file("device.state");
    ASSERT_TRUE(juce::File(juce::String(std::getenv("LOWRIG_TEST_DATA")))
                    .getChildFile("Names/simstate-cabinet-names-not-utf8-editor-heap-overflow.state")
                    .copyFileTo(state));
    // In the names below, EF BF BD is the UTF-8 form of the replacement character U+FFFD. The
    // first literal is split after its second one because the next letters, c to f, are
    // hexadecimal digits and would otherwise be read as part of the \xBD escape.
    const auto device = onDevice(temp, "state=" + state.getFullPathName().toStdString());
    // The names the state file holds, as Python's bytes.decode("utf-8", "replace") gives them.
    const std::string names[] = {"ab\xEF\xBF\xBD\xEF\xBF\xBD"
                                 "cdefghijklmnopqrstuvwxyz0123456789ABCDEF",
                                 "Bass\xEF\xBF\xBD", "Cab 3"};
    const ToolRun text = runTool(temp.get(), {"device", "info"}, device);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_NE(text.out.find("cabinet " + std::to_string(slot) + ": " + names[slot] + "\n"),
                  std::string::npos)
            << text.out;

    const ToolRun json = runTool(temp.get(), {"device", "info", "--json"}, device);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    juce::var parsed;
    // Reads the output explicitly as UTF-8 and uses the parse overload that returns a Result, so
    // that malformed JSON fails here with the output shown instead of turning into a void value.
    ASSERT_TRUE(juce::JSON::parse(juce::String(juce::CharPointer_UTF8(json.out.c_str())), parsed).wasOk())
        << json.out;
    const juce::Array<juce::var>* cabinets = parsed["cabinets"].getArray();
    ASSERT_NE(cabinets, nullptr);
    ASSERT_EQ(cabinets->size(), 3);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ((*cabinets)[slot].toString().toStdString(), names[slot]);
}

TEST(DeviceCommands, ListShowsTheSimulatedDevice)
{
    TempFolder temp;
    const ToolRun run = runOnDevice(temp, {"device", "list", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const juce::var parsed = juce::JSON::parse(juce::String(run.out));
    ASSERT_TRUE(parsed.isArray()) << run.out;
    ASSERT_EQ(parsed.size(), 1);
    EXPECT_EQ(parsed[0]["path"].toString(), "sim:lowrig");
    EXPECT_EQ(parsed[0]["productId"].toString(), "0x003F");
    EXPECT_TRUE(static_cast<bool>(parsed[0]["mayOpen"]));
    // A void value is what both a JSON null and an absent property give, so either form passes for
    // a device that nobody holds.
    EXPECT_TRUE(parsed[0]["inUseBy"].isVoid());
}

// One value to set: words follow "device set" on the command line, and printed is the whole
// expected output without its newline.
struct SetCase
{
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    std::vector<std::string> words;
    std::string printed;
};

// Holds nothing of its own; it exists to hand the SetCase to the test body.
class DeviceSetTakes : public testing::TestWithParam<SetCase>
{
};

TEST_P(DeviceSetTakes, TheValueAndReadsItBackFromTheDevice)
{
    TempFolder temp;
    std::vector<std::string> words = {"device", "set"};
    words.insert(words.end(), GetParam().words.begin(), GetParam().words.end());
    const ToolRun run = runOnDevice(temp, words);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Compares the whole output, so an extra line or a missing newline fails too.
    EXPECT_EQ(run.out, GetParam().printed + "\n");
}

// The printed text shows the value as the device holds it, not as it was typed. "-12,25 dB" is
// read with the comma as decimal separator and comes back with one decimal as "-12.3 dB"; "tube
// amp" matches "TUBE AMP" whatever its case; and 512 selects percent-a by its number.
INSTANTIATE_TEST_SUITE_P(
    Values, DeviceSetTakes,
    testing::Values(SetCase{"LevelInDb", {"level", "-3.5"}, "level: -3.5 dB"},
                    SetCase{"LevelWithUnitAndComma", {"level", "-12,25 dB"}, "level: -12.3 dB"},
                    SetCase{"PercentById", {"512", "40 %"}, "percent-a: 40 %"},
                    SetCase{"ChoiceByText", {"amp-1", "tube amp"}, "amp-1: TUBE AMP"},
                    SetCase{"ChoiceWithPairs", {"stage-b", "CAB"}, "stage-b: CAB"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DeviceCommands, RefusedValuesAndNamesAreUsageErrorsThatGiveTheRange)
{
    TempFolder temp;
    // 12.1 is one displayed step above the upper limit of 12.0, so this pins the edge of the range
    // and not just some far-off value.
    expectOneErrorLine(runOnDevice(temp, {"device", "set", "level", "12.1"}), 2, "from -24.0 dB to 12.0 dB");
    expectOneErrorLine(runOnDevice(temp, {"device", "set", "percent-b", "loud"}), 2, "from 0 % to 100 %");
    expectOneErrorLine(runOnDevice(temp, {"device", "set", "output", "XLR"}), 2, "\"OUT\", \"OUT+XLR\"");
    // The window's level field refuses these too.
    expectOneErrorLine(runOnDevice(temp, {"device", "set", "level", "0x2"}), 2, "'0x2' is not a number");
    // C's strtod accepts both "0x2" and "inf", so these two cases fail if the parser is ever
    // replaced by a plain call to it.
    expectOneErrorLine(runOnDevice(temp, {"device", "set", "level", "inf"}), 2, "'inf' is not a number");
    expectOneErrorLine(runOnDevice(temp, {"device", "get", "volume"}), 2, "no parameter called 'volume'");
}

TEST(DeviceCommands, BackupAndCabGetWriteWhatTheDeviceHolds)
{
    TempFolder temp;
    const ToolRun info = runOnDevice(temp, {"device", "info"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const ToolRun backup = runOnDevice(temp, {"device", "backup", "saved.bbu"});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    // One line as each of the three cabinets starts and one at the end, with the fraction cut off:
    // 2 of 3 is 66.67 and prints 66. The extra parentheses keep the preprocessor from splitting
    // the macro's argument at the commas inside the braces.
    EXPECT_EQ(backup.errLines(),
              (std::vector<std::string>{"backup: 0%", "backup: 33%", "backup: 66%", "backup: 100%"}));
    LowrigArchive archive;
    ASSERT_TRUE(Lowrig::readBackupBundle(temp.file("saved.bbu"), archive).ok);
    ASSERT_EQ(archive.cabinets.size(), 3u);
    // Checked apart from readBackupBundle's result, since globals is a pointer and the comparisons
    // of whole bundles depend on it being set.
    ASSERT_NE(archive.globals, nullptr);
    for (int slot = 0; slot < 3; ++slot)
    {
        // Also pins the order: the entry at position i belongs to slot i, which other tests rely
        // on when they index cabinets directly.
        EXPECT_EQ(archive.cabinets[static_cast<size_t>(slot)].slot, slot);
        EXPECT_EQ(juce::String(archive.cabinets[static_cast<size_t>(slot)].cabinet.name),
                  field(outputLines(info), "cabinet " + juce::String(slot)));
    }

    // Fetches one cabinet by another route, so the file can be held against the same slot in the
    // bundle.
    const ToolRun get = runOnDevice(temp, {"device", "cab", "get", "1", "one.cab"});
    ASSERT_EQ(get.exitCode, 0) << get.err;
    juce::FileInputStream input(temp.file("one.cab"));
    // The wrapper reads through input, so input is declared first and is destroyed last.
    Lowrig::InStreamWrapper stream(input);
    Cabinet cabinet;
    // Starts at a value that is no slot, so that the 1 expected below must have come from the
    // file.
    int32_t index = -1;
    ASSERT_TRUE(readCabinetFile(stream, cabinet, &index).ok);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(cabinet.name, archive.cabinets[1].cabinet.name);
    EXPECT_EQ(cabinet.samples, archive.cabinets[1].cabinet.samples);
}

TEST(DeviceCommands, RestoreWritesABundleAndRefusesADamagedOneWithoutTouchingTheDevice)
{
    TempFolder temp;
    // The device's own backup supplies a valid bundle, so no binary file has to be kept with the
    // tests.
    ASSERT_EQ(runOnDevice(temp, {"device", "backup", "saved.bbu"}).exitCode, 0);
    const ToolRun restored = runOnDevice(temp, {"device", "restore", "saved.bbu"});
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(restored.errLines().back(), "restore: 100%");

    // Begins with the signature of a zip file, so a look at the first bytes alone would not be
    // enough to refuse it.
    ASSERT_TRUE(temp.file("damaged.bbu").replaceWithText("PK\x03\x04 not really a zip"));
    expectOneErrorLine(runOnDevice(temp, {"device", "restore", "damaged.bbu"}), 1,
                       "the device was not touched");
    // A file that does not exist counts as a failed command with status 1, not as wrong usage.
    expectOneErrorLine(runOnDevice(temp, {"device", "restore", "missing.bbu"}), 1, "no such file");
}

TEST(DeviceCommands, RestoreRefusesABundleWithSamplesThatAreNotFiniteNamingTheCabinet)
{
    TempFolder temp;
    ASSERT_EQ(runOnDevice(temp, {"device", "backup", "saved.bbu"}).exitCode, 0);
    // Starts from a good bundle and alters just one cabinet, so that the rest of the bundle gives
    // no reason for a refusal.
    LowrigArchive archive;
    ASSERT_TRUE(Lowrig::readBackupBundle(temp.file("saved.bbu"), archive).ok);
    ASSERT_EQ(archive.cabinets.size(), 3u);
    archive.cabinets[2].cabinet.name = "Broken";
    // A single sample is enough to have the whole bundle refused.
    archive.cabinets[2].cabinet.samples[5] = std::numeric_limits<float>::infinity();
    // Writing the bundle must succeed: the check for finite samples under test belongs to the
    // restore, not to the bundle writer.
    ASSERT_TRUE(Lowrig::writeBackupBundle(archive, temp.file("bad.bbu")).ok);

    expectOneErrorLine(runOnDevice(temp, {"device", "restore", "bad.bbu"}), 1,
                       "Cabinet 2 (\"Broken\") of the backup holds samples that are not finite numbers");
    ASSERT_EQ(runOnDevice(temp, {"device", "backup", "after.bbu"}).exitCode, 0);
    LowrigArchive after;
    ASSERT_TRUE(Lowrig::readBackupBundle(temp.file("after.bbu"), after).ok);
    ASSERT_EQ(after.cabinets.size(), 3u);
    EXPECT_NE(after.cabinets[2].cabinet.name, "Broken");
}

TEST(DeviceCommands, CabSendTakesWhatTheImportTakes)
{
    TempFolder temp;
    // Takes a real cabinet from slot 0 to serve as the file that can be sent; the last case uses
    // it again, so that only the slot number is wrong there.
    ASSERT_EQ(runOnDevice(temp, {"device", "cab", "get", "0", "zero.cab"}).exitCode, 0);
    const ToolRun sent = runOnDevice(temp, {"device", "cab", "send", "2", "zero.cab", "--name", "Copied"});
    EXPECT_EQ(sent.exitCode, 0) << sent.err;
    // The extension and the first four letters fit a WAV file but the rest does not, so the
    // content has to be examined as well as the name.
    ASSERT_TRUE(temp.file("noise.wav").replaceWithText("RIFF junk"));
    expectOneErrorLine(runOnDevice(temp, {"device", "cab", "send", "1", "noise.wav"}), 1, "not a supported");
    ASSERT_TRUE(writeCabinetFileAt(temp.file("nan.cab"), cabinetWithNonFiniteSamples()));
    expectOneErrorLine(runOnDevice(temp, {"device", "cab", "send", "1", "nan.cab"}), 1, "not finite numbers");
    // Slots count from 0, so 3 is the first number past the end; it gives status 2, while the
    // unusable files above give 1.
    expectOneErrorLine(runOnDevice(temp, {"device", "cab", "send", "3", "zero.cab"}), 2,
                       "SLOT must be 0, 1 or 2");
}

TEST(DeviceCommands, FirmwareSendsTheBuiltInImageToTheSimulatedDeviceAndTakesItBackAfterItsRestart)
{
    TempFolder temp;
    const ToolRun run = runOnDevice(temp, {"device", "firmware"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The path ends in "#1" while it was "sim:lowrig" before the update: the device comes back
    // under another path, and the tool has to find it again there.
    EXPECT_EQ(run.out, "firmware updated; the device is at sim:lowrig#1\n");
    EXPECT_NE(run.err.find("firmware: 100%"), std::string::npos) << run.err;

    // create makes an empty file, so this covers a firmware file without a single byte.
    ASSERT_TRUE(temp.file("bad.ldr").create());
    expectOneErrorLine(runOnDevice(temp, {"device", "firmware", "bad.ldr"}), 1, "cannot read firmware file");
}

TEST(DeviceCommands, WithoutTheDeviceOrWithAPathThatIsNotThereNothingRuns)
{
    TempFolder temp;
    // Leaves out the environment argument, so this run is not told of a simulated device.
    expectOneErrorLine(runTool(temp.get(), {"device", "info"}), 1, "no Lowrig device is attached");
    // Here a simulated device is present, but the path names another one: the tool must fail
    // instead of falling back to the device it can find.
    expectOneErrorLine(runOnDevice(temp, {"device", "info", "--device", "/dev/hidraw99"}), 1,
                       "no Lowrig device at /dev/hidraw99");
    EXPECT_FALSE(temp.file("x.bbu").exists());
}

namespace
{
// A simulated device whose memory lives in the test folder's "device.state" across runs, with
// more options after a comma.
std::vector<std::string> keptIn(const TempFolder& temp, const std::string& more = "")
{
    // The state option comes first and the others follow: with more = "latency=5" the string is
    // "state=<folder>/device.state,latency=5". Runs with different options can share one state
    // file, so a test can make a single run fail and look at the result with a normal one.
    return onDevice(temp, "state=" + temp.file("device.state").getFullPathName().toStdString() +
                              (more.empty() ? "" : "," + more));
}

// Two values of a parameter, so that one of them differs from what it shows now.
struct TwoValues
{
    // first is set in any case; second is set as well when first turns out to be what the device
    // showed at the start, so the two must differ.
    std::string name;
    std::string first;
    std::string second;
};
} // namespace

TEST(DeviceCommandsOverRuns, RestoreBringsBackEverythingTheBackupHeldAfterEveryParameterAndCabinetChanged)
{
    TempFolder temp;
    const std::vector<std::string> device = keptIn(temp);
    // Records the text that the last run must reproduce. It and the backup have to come before the
    // first change.
    const ToolRun before = runTool(temp.get(), {"device", "info"}, device);
    ASSERT_EQ(before.exitCode, 0) << before.err;
    ASSERT_EQ(runTool(temp.get(), {"device", "backup", "saved.bbu"}, device).exitCode, 0);
    const juce::StringArray original = outputLines(before);

    const std::vector<TwoValues> changes = {
        {"percent-a", "40 %", "60 %"}, {"percent-b", "40 %", "60 %"}, {"level", "-3.5", "-6"},
        {"output", "OUT", "OUT+XLR"},  {"stage-a", "GAIN", "EQ"},     {"stage-b", "BLEND", "AMP"},
        {"amp-1", "DI", "SVT"},        {"amp-2", "DI", "SVT"},        {"amp-3", "DI", "SVT"}};
    for (const TwoValues& change : changes)
    {
        const ToolRun first = runTool(temp.get(), {"device", "set", change.name, change.first}, device);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        // The set command prints the line that info shows, so equality means nothing changed. If
        // the level started at -3.5 dB, setting -3.5 prints "level: -3.5 dB", which equals the
        // original, and the loop goes on to -6.
        if (juce::String(first.out).trim() == juce::String(change.name) + ": " + field(original, change.name))
        {
            ASSERT_EQ(runTool(temp.get(), {"device", "set", change.name, change.second}, device).exitCode, 0);
        }
    }
    // Fetched once before the sends; all three slots then get slot 0's samples under names of
    // their own.
    ASSERT_EQ(runTool(temp.get(), {"device", "cab", "get", "0", "zero.cab"}, device).exitCode, 0);
    for (const char* slot : {"0", "1", "2"})
    {
        const ToolRun sent = runTool(
            temp.get(), {"device", "cab", "send", slot, "zero.cab", "--name", std::string("Swapped ") + slot},
            device);
        ASSERT_EQ(sent.exitCode, 0) << sent.err;
    }

    const ToolRun changed = runTool(temp.get(), {"device", "info"}, device);
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    const juce::StringArray changedLines = outputLines(changed);
    // Proves that every parameter and cabinet name really differs from the backup. Without this, a
    // restore that did nothing could pass the comparison at the end.
    for (const TwoValues& change : changes)
        EXPECT_NE(field(changedLines, change.name), field(original, change.name)) << change.name;
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(field(changedLines, "cabinet " + juce::String(slot)), "Swapped " + juce::String(slot));

    ASSERT_EQ(runTool(temp.get(), {"device", "restore", "saved.bbu"}, device).exitCode, 0);
    const ToolRun after = runTool(temp.get(), {"device", "info"}, device);
    ASSERT_EQ(after.exitCode, 0) << after.err;
    // Compares the complete text, so firmware versions, parameters and cabinet names must all be
    // back exactly.
    EXPECT_EQ(after.out, before.out);
}

TEST(DeviceCommandsOverRuns, ADeviceHeldByAnotherProgramIsRefusedAndNamesItsHolder)
{
    TempFolder temp;
    const juce::File state = temp.file("device.state");
    const std::vector<std::string> device = keptIn(temp);
    // Gives the device a known level before the lock is taken; the last step looks for it again.
    ASSERT_EQ(runTool(temp.get(), {"device", "set", "level", "-3.5"}, device).exitCode, 0);

    // This test program holds the device's lock, as a running editor would.
    const std::string lockFile = state.getFullPathName().toStdString() + ".lock";
    // O_CREAT makes this work whether or not the run above left a lock file. O_CLOEXEC matters
    // because a flock lock lasts as long as any copy of its descriptor: a tool run that inherited
    // one could keep the lock after the close below.
    const int held = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    // LOCK_NB makes the test fail at once if something still holds the lock, instead of waiting
    // for it.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const ToolRun refused = runTool(temp.get(), {"device", "set", "level", "-6"}, device);
    expectOneErrorLine(refused, 1, "in use by ");
    // The holder is this test program itself, so the message must carry its own process number.
    EXPECT_NE(refused.err.find("process " + std::to_string(::getpid())), std::string::npos) << refused.err;
    // Listing does not need the lock: it succeeds while the device is held and reports the holder.
    const ToolRun listed = runTool(temp.get(), {"device", "list", "--json"}, device);
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(juce::JSON::parse(juce::String(listed.out))[0]["inUseBy"].toString().indexOf(
                  "process " + juce::String(::getpid())),
              -1)
        << listed.out;
    ::close(held);

    // The descriptor is closed by now, which released the lock. Reading -3.5 and not -6 shows that
    // the refused run wrote nothing.
    const ToolRun afterwards = runTool(temp.get(), {"device", "get", "level"}, device);
    ASSERT_EQ(afterwards.exitCode, 0) << afterwards.err;
    EXPECT_EQ(afterwards.out, "-3.5 dB\n");
}

namespace
{
LowrigArchive readBundle(const juce::File& file)
{
    LowrigArchive archive;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one. After a failure the caller gets whatever was read, which may lack
    // its globals.
    EXPECT_TRUE(Lowrig::readBackupBundle(file, archive).ok) << file.getFullPathName();
    return archive;
}

// Whether two bundles hold the same globals and the same cabinets in the same slots.
bool sameDeviceState(const LowrigArchive& a, const LowrigArchive& b)
{
    // Missing globals on either side count as a difference, and the pointers are tested before
    // they are followed. Equal sizes are needed here because the loop indexes both lists with one
    // counter.
    if (a.globals == nullptr || b.globals == nullptr || *a.globals != *b.globals ||
        a.cabinets.size() != b.cabinets.size())
        return false;
    for (size_t i = 0; i < a.cabinets.size(); ++i)
    {
        const ArchiveCabinet& x = a.cabinets[i];
        const ArchiveCabinet& y = b.cabinets[i];
        // Samples are compared exactly, with no tolerance. Unlike the cabinet lines of `device
        // info`, which show names, this notices a change in the samples alone. Order counts too:
        // the same cabinets listed in another order are not the same state.
        if (x.slot != y.slot || x.cabinet.name != y.cabinet.name || x.cabinet.samples != y.cabinet.samples)
            return false;
    }
    return true;
}

// Where the window keeps its safety backups: "Backups" beside its settings file, which lives in
// "$XDG_CONFIG_HOME/Lowrig Editor/".
juce::Array<juce::File> safetyBackups(const TempFolder& temp)
{
    // Searches subfolders and includes folders, so a stray temporary file or directory raises the
    // count that the tests expect to be exactly one or none.
    return temp.file("config/Lowrig Editor/Backups")
        .findChildFiles(juce::File::findFilesAndDirectories, true);
}

// Changes every cabinet's name (slot 0's samples go to every slot) and a parameter.
void changeTheDevice(const TempFolder& temp, const std::vector<std::string>& device)
{
    // Leaves zero.cab in the test's folder, so take any listing that must stay unchanged after
    // this call. A failed run ends this helper but not the test that called it.
    ASSERT_EQ(runTool(temp.get(), {"device", "cab", "get", "0", "zero.cab"}, device).exitCode, 0);
    for (const char* slot : {"0", "1", "2"})
    {
        const ToolRun sent = runTool(
            temp.get(), {"device", "cab", "send", slot, "zero.cab", "--name", std::string("Changed ") + slot},
            device);
        ASSERT_EQ(sent.exitCode, 0) << sent.err;
    }
    ASSERT_EQ(runTool(temp.get(), {"device", "set", "level", "-7.5"}, device).exitCode, 0);
}

// Shared by the restore and firmware suites: flags are added to the end of the command, and saves
// tells whether a safety backup must then exist.
struct SafetyCase
{
    const char* name;
    std::vector<std::string> flags;
    bool saves;
};

class DeviceRestoreSafetyBackup : public testing::TestWithParam<SafetyCase>
{
};
} // namespace

TEST_P(DeviceRestoreSafetyBackup, HoldsTheDeviceAsItWasBeforeTheRestoreAndPutsItBack)
{
    TempFolder temp;
    const std::vector<std::string> device = keptIn(temp);
    // old.bbu holds the device as it started and current.bbu the changed one. The restore goes
    // from the second state back to the first, so the safety backup has to match current.bbu.
    ASSERT_EQ(runTool(temp.get(), {"device", "backup", "old.bbu"}, device).exitCode, 0);
    changeTheDevice(temp, device);
    ASSERT_EQ(runTool(temp.get(), {"device", "backup", "current.bbu"}, device).exitCode, 0);
    // If both bundles were alike, the comparison below could not tell whether the safety backup
    // was taken before or after the restore.
    ASSERT_FALSE(sameDeviceState(readBundle(temp.file("old.bbu")), readBundle(temp.file("current.bbu"))));
    const ToolRun current = runTool(temp.get(), {"device", "info"}, device);
    ASSERT_EQ(current.exitCode, 0) << current.err;

    std::vector<std::string> words = {"device", "restore", "old.bbu"};
    words.insert(words.end(), GetParam().flags.begin(), GetParam().flags.end());
    const ToolRun restored = runTool(temp.get(), words, device);
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(restored.errLines().back(), "restore: 100%");
    const juce::Array<juce::File> saved = safetyBackups(temp);
    // Without a safety backup, neither a file nor a mention of one may appear, and there is
    // nothing to put back, so the test ends here.
    if (!GetParam().saves)
    {
        EXPECT_TRUE(saved.isEmpty()) << saved[0].getFullPathName();
        EXPECT_EQ(restored.err.find("safety backup"), std::string::npos) << restored.err;
        return;
    }
    ASSERT_EQ(saved.size(), 1);
    const std::string path = saved[0].getFullPathName().toStdString();
    EXPECT_TRUE(saved[0].getFileName().startsWith("Backup ")) << path;
    // The message is the first line, ahead of the restore's progress, so the user knows the path
    // even if the restore then stops halfway.
    EXPECT_EQ(restored.errLines().front(), "lowrig-tool: safety backup of the device saved to " + path);
    EXPECT_TRUE(sameDeviceState(readBundle(saved[0]), readBundle(temp.file("current.bbu"))));

    // Passes --no-safety-backup so that this restore adds no file of its own, which the count of 1
    // below confirms.
    const ToolRun putBack = runTool(temp.get(), {"device", "restore", path, "--no-safety-backup"}, device);
    ASSERT_EQ(putBack.exitCode, 0) << putBack.err;
    EXPECT_EQ(safetyBackups(temp).size(), 1);
    EXPECT_EQ(runTool(temp.get(), {"device", "info"}, device).out, current.out);
}

INSTANTIATE_TEST_SUITE_P(Choices, DeviceRestoreSafetyBackup,
                         testing::Values(SafetyCase{"ByDefault", {}, true},
                                         SafetyCase{"NotWithTheOption", {"--no-safety-backup"}, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

namespace
{
// One way to stop a restore halfway. The options apply to that run alone, and lineStart is how its
// last line on standard error must begin.
struct StoppedRestoreCase
{
    const char* name;
    std::string options;
    bool interrupt; // Ctrl-C once the second cabinet is being sent
    std::string lineStart;
};

class DeviceRestoreThatStops : public testing::TestWithParam<StoppedRestoreCase>
{
};
} // namespace

TEST_P(DeviceRestoreThatStops, SaysWhatReachedTheDeviceAndHowToPutTheSafetyBackupBack)
{
    TempFolder temp;
    const std::vector<std::string> device = keptIn(temp);
    ASSERT_EQ(runTool(temp.get(), {"device", "backup", "saved.bbu"}, device).exitCode, 0);
    changeTheDevice(temp, device);
    const ToolRun changed = runTool(temp.get(), {"device", "info"}, device);
    ASSERT_EQ(changed.exitCode, 0) << changed.err;

    // Started in the background, so that the test can read its progress and send a signal while it
    // works. It shares the state file with the other runs. With fail-write=4 the globals and
    // cabinet 0's samples and name get through, which is why the message lists just "globals,
    // cabinet 0".
    RunningTool restore(temp.get(), {"device", "restore", "saved.bbu"}, keptIn(temp, GetParam().options));
    if (GetParam().interrupt)
    {
        // Progress follows the slots: 33 % is shown as cabinet 1 starts, after the globals and
        // cabinet 0; the slow device leaves well over a second until the restore would end.
        ASSERT_TRUE(awaitCondition([&]
                                   { return restore.errSoFar().find("restore: 33%") != std::string::npos; },
                                   std::chrono::seconds(120)))
            << restore.errSoFar();
        restore.signal(SIGINT);
    }
    const ToolRun run = restore.finish();
    // Both ways end with status 1: the interrupt is handled and reported, since a process killed
    // by the signal would not have printed the line checked below.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    const juce::Array<juce::File> saved = safetyBackups(temp);
    ASSERT_EQ(saved.size(), 1);
    const std::string path = saved[0].getFullPathName().toStdString();
    // The line about the safety backup and the progress lines come earlier, so the explanation is
    // looked for at the end.
    const std::string line = run.errLines().back();
    EXPECT_EQ(line.rfind(GetParam().lineStart, 0), 0u) << line;
    // The path stands in single quotes because its folder, "Lowrig Editor", has a space: the
    // printed command must work when pasted into a shell.
    EXPECT_NE(line.find("saved in " + path + ": put it back with: lowrig-tool device restore '" + path + "'"),
              std::string::npos)
        << line;

    const ToolRun after = runTool(temp.get(), {"device", "info"}, device);
    ASSERT_EQ(after.exitCode, 0) << after.err;
    // Cabinet 0 already comes from the restored bundle while cabinet 2 still has its changed name,
    // which matches the message. Cabinet 1 is left out, because the restore stopped while that one
    // was being sent.
    EXPECT_EQ(field(outputLines(after), "cabinet 0"),
              juce::String(readBundle(temp.file("saved.bbu")).cabinets[0].cabinet.name));
    EXPECT_EQ(field(outputLines(after), "cabinet 2"), "Changed 2");

    const ToolRun putBack = runTool(temp.get(), {"device", "restore", path, "--no-safety-backup"}, device);
    ASSERT_EQ(putBack.exitCode, 0) << putBack.err;
    // The half-restored device is back to its state before the restore, not to that of saved.bbu.
    EXPECT_EQ(runTool(temp.get(), {"device", "info"}, device).out, changed.out);
}

// Restore writes the globals, then each cabinet's samples and name: the fourth block written is
// cabinet 1's samples.
INSTANTIATE_TEST_SUITE_P(
    Ways, DeviceRestoreThatStops,
    testing::Values(
        StoppedRestoreCase{"ADeviceFault", "fail-write=4", false,
                           "lowrig-tool: restore failed (Failed to set cabinet data): written to the "
                           "device: globals, cabinet 0; the device's state"},
        StoppedRestoreCase{"CtrlC", "latency=5", true,
                           "lowrig-tool: interrupted: written to the device: globals, cabinet 0"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

namespace
{
// One reason why no safety backup can be made. An empty options string leaves the device without
// faults, so configIsAFile is then the sole cause.
struct NoSafetyBackupCase
{
    const char* name;
    std::string options;
    bool configIsAFile; // so that the safety backups' folder cannot be made
    std::string message;
};

class DeviceRestoreWithoutSafetyBackup : public testing::TestWithParam<NoSafetyBackupCase>
{
};
} // namespace

TEST_P(DeviceRestoreWithoutSafetyBackup, WritesNothing)
{
    TempFolder temp;
    const std::vector<std::string> device = keptIn(temp);
    ASSERT_EQ(runTool(temp.get(), {"device", "backup", "old.bbu"}, device).exitCode, 0);
    // Sets the device apart from old.bbu, so that a restore that wrote the globals would show up
    // in the last comparison.
    ASSERT_EQ(runTool(temp.get(), {"device", "set", "level", "-7.5"}, device).exitCode, 0);
    const ToolRun before = runTool(temp.get(), {"device", "info"}, device);
    ASSERT_EQ(before.exitCode, 0) << before.err;
    if (GetParam().configIsAFile)
    {
        // No folder can be made below a plain file.
        ASSERT_TRUE(temp.file("config").replaceWithText("not a folder"));
    }
    // Requiring a single line also rules out progress output: the restore must end before it
    // reports any step.
    expectOneErrorLine(
        runTool(temp.get(), {"device", "restore", "old.bbu"}, keptIn(temp, GetParam().options)), 1,
        GetParam().message);
    // Uses the environment without the fault option, so this run can read the whole device.
    EXPECT_EQ(runTool(temp.get(), {"device", "info"}, device).out, before.out);
}

// The open's refresh reads four blocks; the sixth read is the safety backup's second, cabinet 0's
// samples.
INSTANTIATE_TEST_SUITE_P(
    Causes, DeviceRestoreWithoutSafetyBackup,
    testing::Values(NoSafetyBackupCase{"WhenItCannotBeSaved", "", true,
                                       "cannot save the safety backup (Failed to create backups folder): "
                                       "nothing was written to the device"},
                    NoSafetyBackupCase{"WhenTheDeviceCannotBeReadForIt", "fail-read=6", false,
                                       "cannot read the device for the safety backup (Failed to get cabinet "
                                       "data): nothing was written to it"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

namespace
{
// fileThere chooses between a target that does not exist yet and one that holds an older backup.
struct BackupFaultCase
{
    const char* name;
    bool fileThere;
};

class DeviceBackupFault : public testing::TestWithParam<BackupFaultCase>
{
};
} // namespace

TEST_P(DeviceBackupFault, FailsWithOneLineAndLeavesNoFileOrTheOldOneUntouched)
{
    TempFolder temp;
    if (GetParam().fileThere)
    {
        // Plain text is enough, since the backup replaces its target and has no need to read it.
        ASSERT_TRUE(temp.file("saved.bbu").replaceWithText("an older backup"));
    }
    const juce::StringArray before = temp.listing();
    // The open's refresh reads four blocks (the globals and three names); the backup's fourth read,
    // the eighth in all, is cabinet 1's samples.
    const ToolRun run = runTool(temp.get(), {"device", "backup", "saved.bbu"}, onDevice(temp, "fail-read=8"));
    // expectOneErrorLine does not fit here, because progress lines come before the error.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    const std::vector<std::string> lines = run.errLines();
    // Must hold before lines.end() - 1 and lines.back() are used, which an empty vector does not
    // allow.
    ASSERT_FALSE(lines.empty());
    // Reads 5 to 7 fetch the globals and cabinet 0. The eighth fails after cabinet 1 has been
    // announced with 33%, so 66% must not appear.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end() - 1),
              (std::vector<std::string>{"backup: 0%", "backup: 33%"}));
    EXPECT_EQ(lines.back(), "lowrig-tool: cannot read the device: Failed to get cabinet data");
    // The same names as before the run: no part-written bundle and no temporary file may stay
    // beside the target.
    EXPECT_EQ(temp.listing(), before);
    if (GetParam().fileThere)
    {
        EXPECT_EQ(temp.file("saved.bbu").loadFileAsString(), "an older backup");
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, DeviceBackupFault,
                         testing::Values(BackupFaultCase{"NewFile", false},
                                         BackupFaultCase{"ExistingFile", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DeviceCommands, ABackupIntoAFolderThatIsNotThereFailsAfterReadingTheWholeDevice)
{
    TempFolder temp;
    // The target is relative, and the error must show it as a full path inside the run's folder.
    // All four progress lines come first, since the file is written after the device has been
    // read.
    const ToolRun run = runOnDevice(temp, {"device", "backup", "missing/saved.bbu"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(run.errLines(),
              (std::vector<std::string>{"backup: 0%", "backup: 33%", "backup: 66%", "backup: 100%",
                                        "lowrig-tool: cannot write " +
                                            temp.file("missing/saved.bbu").getFullPathName().toStdString() +
                                            ": Failed to overwrite file"}));
    // A backup must not create missing folders on its way.
    EXPECT_FALSE(temp.file("missing").exists());
}

TEST(DeviceCommands, WithTwoDevicesAttachedOneMustBeNamed)
{
    TempFolder temp;
    const std::vector<std::string> two = onDevice(temp, "devices=2");
    // A choice left open counts as wrong usage, hence status 2, and the message lists both paths
    // so that one can be copied.
    expectOneErrorLine(
        runTool(temp.get(), {"device", "info"}, two), 2,
        "2 Lowrig devices are attached (sim:lowrig, sim:lowrig-2): choose one with --device PATH");
    const ToolRun second = runTool(temp.get(), {"device", "info", "--device", "sim:lowrig-2"}, two);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(outputLines(second)[0], "device: sim:lowrig-2");
}

// The device keeps its memory in a state file, so that a refused file can be seen to have left
// its firmware alone.
TEST(DeviceCommands, AFirmwareFileThatIsNoImageIsRefusedWithTheReasonBeforeAnythingIsSent)
{
    TempFolder temp;
    const std::vector<std::string> device = keptIn(temp, "dsp=1.1.9");
    // Unlike the empty file in the earlier firmware test, this one has content but no firmware
    // header, and the error must give that as the reason.
    ASSERT_TRUE(temp.file("bad.ldr").replaceWithText("garbage\n"));
    const ToolRun refused = runTool(temp.get(), {"device", "firmware", "bad.ldr"}, device);
    expectOneErrorLine(refused, 1,
                       "cannot read firmware file " + temp.file("bad.ldr").getFullPathName().toStdString() +
                           ": It is not a DSP firmware image: it does not begin with a firmware header");
    // The file is examined before the safety backup is made, so a refusal leaves no backup behind.
    EXPECT_TRUE(safetyBackups(temp).isEmpty());
    const ToolRun info = runTool(temp.get(), {"device", "info"}, device);
    EXPECT_NE(info.out.find("DSP firmware: 1.1.9\n"), std::string::npos) << info.out;
}

namespace
{
// Uses the same SafetyCase values as the restore suite, so both commands are held to one meaning
// of the flag.
class DeviceFirmwareSafetyBackup : public testing::TestWithParam<SafetyCase>
{
};
} // namespace

TEST_P(DeviceFirmwareSafetyBackup, HoldsTheDeviceAsItWasBeforeTheUpdate)
{
    TempFolder temp;
    const std::vector<std::string> device = keptIn(temp);
    // Gives the cabinets and the level values set by the test, so the backup is compared with more
    // than the device's starting state.
    changeTheDevice(temp, device);
    ASSERT_EQ(runTool(temp.get(), {"device", "backup", "current.bbu"}, device).exitCode, 0);

    // No file is named, so the update uses the built-in image.
    std::vector<std::string> words = {"device", "firmware"};
    words.insert(words.end(), GetParam().flags.begin(), GetParam().flags.end());
    const ToolRun updated = runTool(temp.get(), words, device);
    ASSERT_EQ(updated.exitCode, 0) << updated.err;
    const juce::Array<juce::File> saved = safetyBackups(temp);
    if (!GetParam().saves)
    {
        EXPECT_TRUE(saved.isEmpty()) << saved[0].getFullPathName();
        EXPECT_EQ(updated.err.find("safety backup"), std::string::npos) << updated.err;
        return;
    }
    ASSERT_EQ(saved.size(), 1);
    const std::string path = saved[0].getFullPathName().toStdString();
    EXPECT_EQ(updated.errLines().front(), "lowrig-tool: safety backup of the device saved to " + path);
    // current.bbu was made just before the update, so equality shows that the safety backup holds
    // the state from before it.
    EXPECT_TRUE(sameDeviceState(readBundle(saved[0]), readBundle(temp.file("current.bbu"))));
}

INSTANTIATE_TEST_SUITE_P(Choices, DeviceFirmwareSafetyBackup,
                         testing::Values(SafetyCase{"ByDefault", {}, true},
                                         SafetyCase{"NotWithTheOption", {"--no-safety-backup"}, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DeviceCommands, FirmwareThatDoesNotTakeIsAFailure)
{
    TempFolder temp;
    // With keep-firmware the device restarts but still reports its old version, so sending the
    // whole image is not enough for success: the tool must look at the version afterwards.
    const ToolRun run =
        runTool(temp.get(), {"device", "firmware"}, onDevice(temp, "dsp=1.1.9,keep-firmware"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    // Searches for the line instead of requiring it alone, because other messages such as progress
    // may come before it.
    EXPECT_NE(
        run.err.find("lowrig-tool: the firmware update failed: The device came back without the new DSP "
                     "firmware: the update did not take\n"),
        std::string::npos)
        << run.err;
}

TEST(DeviceCommands, AFirmwareUpdateWhoseSafetyBackupCannotBeSavedSendsNothing)
{
    TempFolder temp;
    const std::vector<std::string> device = keptIn(temp, "dsp=1.2.0");
    ASSERT_TRUE(temp.file("config").replaceWithText("not a folder"));
    // As a single line is allowed, no firmware progress may appear before it. The message also
    // names the option that goes ahead without a backup.
    expectOneErrorLine(runTool(temp.get(), {"device", "firmware"}, device), 1,
                       "cannot save the safety backup (Failed to create backups folder): nothing was sent to "
                       "the device; --no-safety-backup updates without one");
    const ToolRun info = runTool(temp.get(), {"device", "info"}, device);
    EXPECT_NE(info.out.find("DSP firmware: 1.2.0\n"), std::string::npos) << info.out;
}

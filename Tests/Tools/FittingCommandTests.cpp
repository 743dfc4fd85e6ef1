// cab response, the fitting options of cab import and device cab send, and device cab get as audio.

#include "Bundles/IOUtils.h"
#include "DataFiles/TolvaneDataFile.h"
#include "ImpulseFixtures.h"
#include "TempFolder.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;
using namespace FittingFixtures;

namespace
{

// Reads the file with readCabinetFile directly, not through the tool. A failed read is reported
// with EXPECT, since ASSERT cannot be used in a function that returns a value; the test then goes
// on with whatever the cabinet holds, so later checks may fail as well.
Cabinet readCabinetAt(const juce::File& file)
{
    juce::FileInputStream input(file);
    Lowrig::InStreamWrapper stream(input);
    Cabinet cabinet;
    EXPECT_TRUE(readCabinetFile(stream, cabinet).ok) << file.getFullPathName();
    return cabinet;
}

} // namespace

TEST(CabResponse, JSONFiguresFollowTheFilterForTheDeviceAndTheSource)
{
    TempFolder temp;
    const ToolRun run = runTool(temp.get(), {"cab", "response", fittingPath("lowpass-48000.wav"), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const juce::var json = juce::JSON::parse(juce::String(run.out));
    // getArray gives null when the value is missing or is no array, so the two ASSERTs must pass
    // before the loop indexes it.
    const auto* frequencies = json["frequencies"].getArray();
    ASSERT_NE(frequencies, nullptr) << run.out;
    ASSERT_EQ(frequencies->size(), 4);
    const int expectedHz[] = {40, 60, 80, 100};
    for (int i = 0; i < 4; ++i)
    {
        const juce::var& entry = (*frequencies)[i];
        EXPECT_EQ(static_cast<int>(entry["hz"]), expectedHz[i]);
        // The device figure is checked against the filter cut to 1024 samples, about 21.3 ms at
        // 48000 Hz, and the source figure below against 12000 samples. The shorter cut can change
        // the level at low frequencies, so the two need separate expectations.
        EXPECT_NEAR(static_cast<double>(entry["device_db"]), Lowpass(48000).truncatedDb(expectedHz[i], 1024),
                    0.05);
        // The file holds a quarter of a second.
        EXPECT_NEAR(static_cast<double>(entry["source_db"]), Lowpass(48000).truncatedDb(expectedHz[i], 12000),
                    0.05);
    }
    // Neither --trim nor --fade was given, so both must be exactly zero.
    EXPECT_EQ(static_cast<double>(json["trimmed_ms"]), 0.0);
    EXPECT_EQ(static_cast<double>(json["faded_ms"]), 0.0);
}

TEST(CabResponse, ACabinetFileHasNoSourceAndTakesNoFittingStep)
{
    TempFolder temp;
    // Imported without a fitting option, so the cabinet must show the same 1024-sample response as
    // the device figure of the WAV itself.
    ASSERT_EQ(runTool(temp.get(), {"cab", "import", fittingPath("lowpass-48000.wav"), "low.cab"}).exitCode,
              0);
    const ToolRun run = runTool(temp.get(), {"cab", "response", "low.cab", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const juce::var json = juce::JSON::parse(juce::String(run.out));
    for (const auto& entry : *json["frequencies"].getArray())
    {
        EXPECT_FALSE(entry.hasProperty("source_db"));
        EXPECT_NEAR(static_cast<double>(entry["device_db"]),
                    Lowpass(48000).truncatedDb(static_cast<int>(entry["hz"]), 1024), 0.05);
    }
    // The text form must leave out the source too, not just the JSON.
    const ToolRun text = runTool(temp.get(), {"cab", "response", "low.cab"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out.find("source"), std::string::npos) << text.out;

    // The option is valid in itself and is refused because of the kind of file, which gives status
    // 1. A bad option value gives 2, as in RefusesFittingOptionsOutOfRange.
    const ToolRun fitted = runTool(temp.get(), {"cab", "response", "low.cab", "--trim"});
    EXPECT_EQ(fitted.exitCode, 1);
    EXPECT_NE(fitted.err.find("apply to WAV and AIFF files"), std::string::npos) << fitted.err;
}

TEST(CabResponse, DrawsAPlotAsPng)
{
    TempFolder temp;
    const ToolRun run = runTool(temp.get(), {"cab", "response", fittingPath("lowpass-48000.wav"), "--png",
                                             "plot.png", "--fade", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("faded: 5.00 ms"), std::string::npos) << run.out;
    // rfind with position 0 matches only at the start, so the description must begin with the PNG
    // type and size. The quotes keep the path one word for the shell.
    EXPECT_EQ(shellOutput("file -b '" + temp.file("plot.png").getFullPathName().toStdString() + "'")
                  .rfind("PNG image data, 1200 x 600", 0),
              0u);
}

TEST(CabResponse, RefusesFittingOptionsOutOfRange)
{
    TempFolder temp;
    // Zero, too long, not a number, and an unknown channel. At 48000 Hz a fade of 22 ms is 1056
    // samples, more than the 1024 of the device figure, while 21 ms is 1008.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--fade", "0"},
                                                    {"--fade", "22"},
                                                    {"--fade", "five"},
                                                    {"--channel", "side"}})
    {
        std::vector<std::string> words = {"cab", "response", fittingPath("lowpass-48000.wav")};
        words.insert(words.end(), options.begin(), options.end());
        const ToolRun run = runTool(temp.get(), words);
        EXPECT_EQ(run.exitCode, 2) << options[0] << " " << options[1];
        // The text looked for is the option as it was typed: the message has to name what it
        // refuses.
        EXPECT_NE(run.err.find("--" + options[0].substr(2)), std::string::npos) << run.err;
    }
}

TEST(CabImportFitting, EachOptionReachesThePlayedHalfAndNoneChangesTheImport)
{
    TempFolder temp;
    const std::string impulse = fittingPath("impulse-5ms-48000.wav");
    ASSERT_EQ(runTool(temp.get(), {"cab", "import", impulse, "plain.cab"}).exitCode, 0);
    // 5 ms at 48000 Hz is 240 samples, so without --trim the impulse stays there.
    EXPECT_EQ(readCabinetAt(temp.file("plain.cab")).samples[240], 0.8f);

    ASSERT_EQ(runTool(temp.get(), {"cab", "import", impulse, "trimmed.cab", "--trim"}).exitCode, 0);
    const Cabinet trimmed = readCabinetAt(temp.file("trimmed.cab"));
    // Trimming moves the impulse from sample 240 to 12, which leaves 0.25 ms ahead of it.
    EXPECT_EQ(trimmed.samples[12], 0.8f);
    EXPECT_EQ(trimmed.samples[1024 + 240], 0.8f); // the second half as before

    const std::string stereo = fittingPath("stereo-48000.wav");
    ASSERT_EQ(runTool(temp.get(), {"cab", "import", stereo, "right.cab", "--channel", "right"}).exitCode, 0);
    EXPECT_EQ(readCabinetAt(temp.file("right.cab")).samples[100], -0.25f);
    ASSERT_EQ(runTool(temp.get(), {"cab", "import", stereo, "mid.cab", "--channel", "mid"}).exitCode, 0);
    EXPECT_EQ(readCabinetAt(temp.file("mid.cab")).samples[0], 0.25f);
    ASSERT_EQ(runTool(temp.get(), {"cab", "import", stereo, "left.cab", "--channel", "left"}).exitCode, 0);
    ASSERT_EQ(runTool(temp.get(), {"cab", "import", stereo, "stereo.cab"}).exitCode, 0);
    // Without --channel a stereo file must import exactly as with left, over the whole sample
    // array.
    EXPECT_EQ(readCabinetAt(temp.file("left.cab")).samples, readCabinetAt(temp.file("stereo.cab")).samples);
}

TEST(DeviceCabAudio, SendWithStepsThenGetAsWavAndAiffGiveThePlayedSamplesToSox)
{
    TempFolder temp;
    // Each runTool starts a new process, so the simulated device keeps its state in a file, where
    // the later gets find what send stored. Every runTool call below must pass this same
    // environment. The config folder is in the temp folder too, away from the user's own.
    const std::vector<std::string> device = {
        "LOWRIG_SIMULATED_DEVICE=state=" + temp.file("device.state").getFullPathName().toStdString(),
        "XDG_CONFIG_HOME=" + temp.file("config").getFullPathName().toStdString()};
    const ToolRun sent =
        runTool(temp.get(),
                {"device", "cab", "send", "2", fittingPath("impulse-5ms-48000.wav"), "--trim", "--fade", "2"},
                device);
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    // The slot fetched as a cabinet file is the reference for the audio files below.
    ASSERT_EQ(runTool(temp.get(), {"device", "cab", "get", "2", "slot.cab"}, device).exitCode, 0);
    const Cabinet cabinet = readCabinetAt(temp.file("slot.cab"));
    EXPECT_EQ(cabinet.samples[12], 0.8f);
    // The extension picks the format; SLOT.AIF covers both the short form and upper case.
    for (const char* name : {"slot.wav", "slot.aiff", "SLOT.AIF"})
    {
        SCOPED_TRACE(name);
        const ToolRun got = runTool(temp.get(), {"device", "cab", "get", "2", name}, device);
        ASSERT_EQ(got.exitCode, 0) << got.err;
        const std::string path = "'" + temp.file(name).getFullPathName().toStdString() + "'";
        EXPECT_EQ(shellOutput("soxi -r " + path), "48000\n");
        EXPECT_EQ(shellOutput("soxi -c " + path), "1\n");
        EXPECT_EQ(shellOutput("soxi -s " + path), "1024\n");
        EXPECT_EQ(shellOutput("soxi -b " + path), "32\n");
        EXPECT_EQ(shellOutput("soxi -e " + path), "Floating Point PCM\n");
        const auto samples = soxSamples(temp.file(name).getFullPathName().toStdString());
        // The audio holds just the first 1024 samples of the cabinet, the played half. The size is
        // checked first because the loop runs over the audio's samples, and a short file would
        // otherwise pass.
        ASSERT_EQ(samples.size(), 1024u);
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(samples[i], cabinet.samples[i], 1e-7) << i;
    }
    // An extension without a known format counts as a command line error, and no file may be left
    // behind.
    const ToolRun refused = runTool(temp.get(), {"device", "cab", "get", "2", "slot.mp3"}, device);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_FALSE(temp.file("slot.mp3").exists());
}

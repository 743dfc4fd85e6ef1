/*
 * Checks compareRigs and sameSound against a table of changes to a known rig. For each row the
 * test copies knownRig(), lets the row's function change the copy, and compares the texts and
 * flags that come out with the row's own. The texts give old and new values as the window shows
 * them; the flags say which blocks differ: the globals, each cabinet's samples and each cabinet's
 * name.
 */
#include "RigFixtures.h"

#include "Rigs/RigDifference.h"

#include <gtest/gtest.h>

#include <functional>

using Lowrig::Rig;

namespace
{
// One row: a change to a copy of knownRig() and what compareRigs must then report. The array
// entries stand for cabinets 1 to 3, and empty braces there mean all false.
struct DifferenceCase
{
    const char* what;
    std::function<void(Rig&)> change;
    // Compared element by element, so their order counts too.
    std::vector<std::string> texts;
    bool globals;
    std::array<bool, 3> samples;
    std::array<bool, 3> names;
};

// The old values come from knownRig(): its PercentA of 0.25 reads 25 %, and 1.0 reads 100 %. A
// level of -0.04 must read 0.0 dB, without a minus sign. A cabinet gets one text even when both
// its name and its samples change; when the samples alone change, the text says so beside the
// name.
std::vector<DifferenceCase> differenceCases()
{
    return {
        {"nothing", [](Rig&) {}, {}, false, {}, {}},
        {"level",
         [](Rig& r) { r.globals[Lowrig::LevelDb] = floatBits(-1.5f); },
         {"Level: -3.0 dB \xE2\x86\x92 -1.5 dB"},
         true,
         {},
         {}},
        {"level within one shown step",
         [](Rig& r) { r.globals[Lowrig::LevelDb] = floatBits(-0.04f); },
         {"Level: -3.0 dB \xE2\x86\x92 0.0 dB"},
         true,
         {},
         {}},
        {"percent",
         [](Rig& r) { r.globals[Lowrig::PercentA] = floatBits(1.0f); },
         {"Percent A: 25 % \xE2\x86\x92 100 %"},
         true,
         {},
         {}},
        {"amp choice",
         [](Rig& r) { r.globals[Lowrig::AmpType2] = floatBits(4.0f); },
         {"Amp 2: SOLID STATE \xE2\x86\x92 SVT"},
         true,
         {},
         {}},
        {"stage choice",
         [](Rig& r) { r.globals[Lowrig::StageSelectB] = floatBits(4.0f); },
         {"Stage B: CAB \xE2\x86\x92 BLEND"},
         true,
         {},
         {}},
        {"output",
         [](Rig& r) { r.globals[Lowrig::OutputSelect] = floatBits(1.0f); },
         {"Output: OUT \xE2\x86\x92 OUT+XLR"},
         true,
         {},
         {}},
        {"parameter missing",
         [](Rig& r) { r.globals.erase(Lowrig::PercentB); },
         {"Percent B: 50 % \xE2\x86\x92 none"},
         true,
         {},
         {}},
        {"other entry",
         [](Rig& r) { r.globals[600] = floatBits(2.5f); },
         {"Setting 600: none \xE2\x86\x92 2.5"},
         true,
         {},
         {}},
        {"two parameters in the window's order",
         [](Rig& r)
         {
             // Set in the opposite order to the texts expected, so the order of the assignments
             // cannot be what sorts them.
             r.globals[Lowrig::OutputSelect] = floatBits(1.0f);
             r.globals[Lowrig::PercentB] = floatBits(0.0f);
         },
         {"Percent B: 50 % \xE2\x86\x92 0 %", "Output: OUT \xE2\x86\x92 OUT+XLR"},
         true,
         {},
         {}},
        {"cabinet 2 replaced",
         [](Rig& r) { r.cabinets[1] = cabinetWith("My IR", 9); },
         {"Cabinet 2: Garage 1x15 \xE2\x86\x92 My IR"},
         false,
         {false, true, false},
         {false, true, false}},
        {"cabinet 3 renamed",
         [](Rig& r) { r.cabinets[2].name = "Vintage"; },
         {"Cabinet 3: Vintage 8x10 \xE2\x86\x92 Vintage"},
         false,
         {},
         {false, false, true}},
        {"cabinet 1 named nothing",
         [](Rig& r) { r.cabinets[0].name.clear(); },
         {"Cabinet 1: Studio 4x10 \xE2\x86\x92 (no name)"},
         false,
         {},
         {true, false, false}},
        {"cabinet 1 samples under the same name",
         [](Rig& r) { r.cabinets[0].samples[5] = 0.75f; },
         {"Cabinet 1: Studio 4x10, other samples"},
         false,
         {true, false, false},
         {}},
        {"the half the device does not store",
         [](Rig& r) { r.cabinets[0].samples[1500] = 0.75f; },
         {},
         false,
         {},
         {}},
        // Sample 16 of the third cabinet is 0 by the fixture's formula.
        {"negative zero is another sample",
         [](Rig& r)
         {
             // Seed 3 gives (16 * 7 + 3 * 13) % 101 = 50, and 50 - 50 is 0. A failure here leaves
             // only this lambda; the rig then stays unchanged and the checks after it fail as
             // well.
             ASSERT_EQ(r.cabinets[2].samples[16], 0.0f);
             // -0.0f == 0.0f holds for floats, so only a comparison of the bits tells these two
             // apart.
             r.cabinets[2].samples[16] = -0.0f;
         },
         {"Cabinet 3: Vintage 8x10, other samples"},
         false,
         {false, false, true},
         {}},
    };
}
} // namespace

TEST(RigDifference, SaysWhatDiffersAsTheWindowShowsItAndWhichBlocks)
{
    for (const DifferenceCase& item : differenceCases())
    {
        SCOPED_TRACE(item.what);
        const Rig from = knownRig();
        Rig to = from;
        item.change(to);
        const Lowrig::RigDifference difference = Lowrig::compareRigs(from, to);
        EXPECT_EQ(difference.texts, item.texts);
        EXPECT_EQ(difference.globals, item.globals);
        EXPECT_EQ(difference.cabinetSamples, item.samples);
        EXPECT_EQ(difference.cabinetNames, item.names);
        // A renamed cabinet has a text, so it counts as another sound; a change in the half that
        // is not stored has none, so the sound counts as the same.
        EXPECT_EQ(Lowrig::sameSound(from, to), item.texts.empty());
    }
}

TEST(RigDifference, ReadsFromTheFirstRigToTheSecond)
{
    Rig quieter = knownRig();
    // The changed rig goes in first here, so -12.5 must stand on the left of the text.
    quieter.globals[Lowrig::LevelDb] = floatBits(-12.5f);
    EXPECT_EQ(Lowrig::compareRigs(quieter, knownRig()).texts,
              std::vector<std::string>{"Level: -12.5 dB \xE2\x86\x92 -3.0 dB"});
}

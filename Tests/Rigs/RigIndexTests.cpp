/*
 * Checks the text form of the rig index by writing records and reading them back, and by reading
 * texts with one thing wrong in each. The index is a first line followed by one line for each
 * record, with tabs between the fields. A text is taken whole or not at all: one bad line refuses
 * the good ones too.
 */
#include "Rigs/RigIndex.h"

#include <gtest/gtest.h>

using Lowrig::RigRecord;
using Lowrig::RigState;

TEST(RigIndex, RecordsWithAnyTextInTheirFieldsReadBackAsWritten)
{
    RigRecord usable;
    usable.fileName = "Clean%2FDirty.bbu";
    usable.name = "Clean/Dirty";
    // Tabs and new lines separate fields and records in the index, and the backslash starts an
    // escape, so each must come back from inside a field.
    usable.notes = "tab\there, new line\nthere, back\\slash, cr\r";
    usable.createdMs = 1735689600000;
    usable.modifiedMs = 1735689600500;
    usable.cabinetSources = {"/home/player/IRs/My IR.wav", "", "device"};
    usable.bundleSize = 81234;
    usable.bundleTimeMs = 1735689600499;
    RigRecord damaged;
    damaged.state = RigState::Damaged;
    damaged.fileName = "Broken.bbu";
    // A name may hold bytes that are not UTF-8, whereas a file name with such a byte is refused in
    // the next test.
    damaged.name = "Broken \xFF";
    RigRecord deleted = usable;
    deleted.state = RigState::Deleted; // the same file name, in the trash

    std::vector<RigRecord> read;
    ASSERT_TRUE(Lowrig::readRigIndex(Lowrig::writeRigIndex({usable, damaged, deleted}), read).ok);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].name, usable.name);
    EXPECT_EQ(read[0].notes, usable.notes);
    EXPECT_EQ(read[0].cabinetSources, usable.cabinetSources);
    EXPECT_EQ(read[0].createdMs, usable.createdMs);
    EXPECT_EQ(read[0].modifiedMs, usable.modifiedMs);
    EXPECT_EQ(read[0].bundleSize, usable.bundleSize);
    EXPECT_EQ(read[0].bundleTimeMs, usable.bundleTimeMs);
    EXPECT_EQ(read[1].state, RigState::Damaged);
    EXPECT_EQ(read[1].name, damaged.name);
    EXPECT_EQ(read[2].state, RigState::Deleted);
}

TEST(RigIndex, AnythingButAWrittenIndexIsRefusedWhole)
{
    const std::string head = "Lowrig rig index 1\n";
    // Eleven fields: state, file name, name, notes, four numbers and three cabinet sources, the
    // last three empty here. Each record line below changes one thing in this pattern.
    const std::string good = "rig\tA.bbu\tA\t\t1\t2\t3\t4\t\t\t\n";
    struct Case
    {
        const char* what;
        std::string text;
    };
    // The long number has 19 digits and would still fit an int64_t, yet it is refused. A file
    // named twice is refused although the two states differ; only a deleted rig may share a file
    // name, as in the test above.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"other first line", "Lowrig rig index 2\n" + good},
        {"no final new line", head + good.substr(0, good.size() - 1)},
        {"too few fields", head + "rig\tA.bbu\tA\t\t1\t2\t3\t4\t\t\n"},
        {"unknown state", head + "gone\tA.bbu\tA\t\t1\t2\t3\t4\t\t\t\n"},
        {"file outside the folder", head + "rig\t../A.bbu\tA\t\t1\t2\t3\t4\t\t\t\n"},
        {"hidden file", head + "rig\t.A.bbu\tA\t\t1\t2\t3\t4\t\t\t\n"},
        {"not a bundle", head + "rig\tA.txt\tA\t\t1\t2\t3\t4\t\t\t\n"},
        {"file name not UTF-8", head + "rig\t\xFF.bbu\tA\t\t1\t2\t3\t4\t\t\t\n"},
        {"empty name", head + "rig\tA.bbu\t\t\t1\t2\t3\t4\t\t\t\n"},
        {"bad escape", head + "rig\tA.bbu\tA\t\\x\t1\t2\t3\t4\t\t\t\n"},
        {"escape at the end", head + "rig\tA.bbu\tA\tend\\\t1\t2\t3\t4\t\t\t\n"},
        {"negative number", head + "rig\tA.bbu\tA\t\t-1\t2\t3\t4\t\t\t\n"},
        {"number too long", head + "rig\tA.bbu\tA\t\t1234567890123456789\t2\t3\t4\t\t\t\n"},
        {"file named twice", head + good + "damaged\tA.bbu\tB\t\t1\t2\t3\t4\t\t\t\n"},
        {"blank line", head + good + "\n"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        // Starts with one record, so the check for empty shows that a refusal clears what the
        // caller passed in.
        std::vector<RigRecord> read(1);
        EXPECT_FALSE(Lowrig::readRigIndex(item.text, read).ok);
        EXPECT_TRUE(read.empty());
    }
    // The unchanged line is accepted, so the refusals above come from what each case changed.
    std::vector<RigRecord> read;
    EXPECT_TRUE(Lowrig::readRigIndex(head + good, read).ok);
    EXPECT_EQ(read.size(), 1u);
}

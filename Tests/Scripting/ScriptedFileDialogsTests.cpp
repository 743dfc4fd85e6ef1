/*
 * Checks file dialogs that are answered from a script file: a dialog takes the script's first line
 * as the chosen path and removes that line from the file. The answer comes some time after open()
 * returns, so the tests wait in dispatchUntil for the callback to fill answers before they look at
 * it or at the script. A line that gives no usable path is still used up, and answers with an
 * empty juce::File. The last test covers chooseFileDialogs, which decides whether scripted dialogs
 * are used.
 */
#include "DispatchUntil.h"
#include "Scripting/ScriptedFileDialogs.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
// Written as a script writes it, with line feeds.
bool write(const juce::File& file, const char* text)
{
    return file.replaceWithText(text, false, false, "\n");
}

class ScriptedDialogs : public testing::Test
{
protected:
    // Opens a dialog whose answers are recorded.
    void open(ScriptedFileDialogs& dialogs)
    {
        dialogs.open({FileDialogRequest::Open, "Restore Backup Bundle", temp.get(), "*.bbu"},
                     [this](const juce::File& file) { answers.push_back(file); });
    }

    TempFolder temp;
    juce::File script = temp.file("answers");
    std::vector<juce::File> answers;
};
} // namespace

TEST_F(ScriptedDialogs, EachDialogTakesTheFirstLineAway)
{
    ASSERT_TRUE(write(script, "/tmp/first.bbu\n/tmp/second.bbu\n"));
    ScriptedFileDialogs dialogs(script);
    open(dialogs);
    EXPECT_TRUE(dialogs.isOpen());
    ASSERT_TRUE(dispatchUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0], juce::File("/tmp/first.bbu"));
    EXPECT_FALSE(dialogs.isOpen());
    // The rest of the script stays byte for byte, so the next dialog finds its own answer on top.
    EXPECT_EQ(script.loadFileAsString(), "/tmp/second.bbu\n");

    open(dialogs);
    ASSERT_TRUE(dispatchUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1], juce::File("/tmp/second.bbu"));
    EXPECT_EQ(script.loadFileAsString(), "");
}

TEST_F(ScriptedDialogs, AnEmptyOrRelativeLineCancels)
{
    // Two cancelling lines: an empty one, then a relative path that ends in a carriage return and
    // a line feed.
    ASSERT_TRUE(write(script, "\nrelative.bbu\r\n"));
    ScriptedFileDialogs dialogs(script);
    open(dialogs);
    ASSERT_TRUE(dispatchUntil([&] { return answers.size() == 1; }));
    open(dialogs);
    ASSERT_TRUE(dispatchUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<juce::File>{juce::File(), juce::File()}));
}

TEST_F(ScriptedDialogs, ALineThatIsNotUTF8CancelsAndTheNextIsKeptAsItWas)
{
    // A Latin-1 path, then one that is UTF-8.
    const char bytes[] = "/tmp/caf\xE9.bbu\n/tmp/caf\xC3\xA9.bbu\n";
    // Written as raw bytes, since a juce::String could not carry the lone E9. The minus one leaves
    // out the literal's terminating zero.
    ASSERT_TRUE(script.replaceWithData(bytes, sizeof(bytes) - 1));
    ScriptedFileDialogs dialogs(script);
    open(dialogs);
    ASSERT_TRUE(dispatchUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0], juce::File());
    open(dialogs);
    ASSERT_TRUE(dispatchUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1], juce::File(juce::String(juce::CharPointer_UTF8("/tmp/caf\xC3\xA9.bbu"))));
    // A used-up script remains as an empty file; it is not deleted.
    EXPECT_TRUE(script.existsAsFile());
    EXPECT_EQ(script.getSize(), 0);
}

TEST_F(ScriptedDialogs, ALineStillBeingWrittenWaitsForItsEnd)
{
    // No line feed yet, so "/tmp/hal" may be the start of a longer path and must not be taken as
    // an answer.
    ASSERT_TRUE(write(script, "/tmp/hal"));
    ScriptedFileDialogs dialogs(script);
    open(dialogs);
    // Dialogs opened later, answered at once: by then the first has looked at its file at least once.
    const juce::File other = temp.file("other");
    ASSERT_TRUE(write(other, "/tmp/other.bbu\n"));
    ScriptedFileDialogs later(other);
    bool laterAnswered = false;
    later.open({FileDialogRequest::Open, "Other", temp.get(), "*.bbu"},
               [&](const juce::File&) { laterAnswered = true; });
    ASSERT_TRUE(dispatchUntil([&] { return laterAnswered; }));
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(dialogs.isOpen());
    // Replaces the partial text with the finished line; the dialog that is still open picks it up
    // without being opened again.
    ASSERT_TRUE(write(script, "/tmp/half.bbu\n"));
    ASSERT_TRUE(dispatchUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0], juce::File("/tmp/half.bbu"));
}

TEST(ChooseFileDialogs, ScriptedOnlyWithTheSimulatedDeviceAndAnAbsolutePath)
{
    struct Case
    {
        // nullopt stands for a setting that is absent, which is a different case from one that is
        // present but empty.
        std::optional<std::string> answers;
        bool simulated;
        bool scripted;
    };
    const Case cases[] = {
        {std::nullopt, true, false},
        {std::string("/tmp/answers"), true, true},
        {std::string("/tmp/answers"), false, false},
        {std::string("answers"), true, false},
        {std::string(""), true, false},
        // Latin-1, not UTF-8.
        {std::string("/tmp/r\xE9ponses"), true, false},
    };
    for (const Case& c : cases)
    {
        const auto dialogs = chooseFileDialogs(c.answers, c.simulated);
        EXPECT_EQ(dynamic_cast<ScriptedFileDialogs*>(dialogs.get()) != nullptr, c.scripted)
            << (c.answers ? std::to_string(c.answers->size()) + " bytes" : "(unset)")
            << (c.simulated ? " simulated" : "");
        // Whatever the input, the caller gets an object it can use.
        EXPECT_NE(dialogs, nullptr);
    }
}

/*
 * Tests which settings files are accepted and what happens to those that are not.
 * settingsFileProblem judges raw bytes and gives an empty string when it finds nothing wrong; the
 * problemOf helpers feed it from strings or files. Output of JUCE's own writer must pass, while
 * handmade variants must be refused. Damaged samples from the test data folder then go through
 * openSettingsFile, which has to move them aside unchanged, tell the user and start with empty
 * settings.
 */
#include "Bundles/SettingsFile.h"
#include "Bundles/SettingsFileCheck.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
// LOWRIG_TEST_DATA must name the test data folder in the environment; the samples lie in its
// Settings subfolder.
juce::File settingsData(const char* name)
{
    return juce::File(juce::String(std::getenv("LOWRIG_TEST_DATA")))
        .getChildFile("Settings")
        .getChildFile(name);
}

// The length is passed along with the pointer, so zero bytes inside the binary forms count as data
// and do not end the input.
std::string problemOf(const std::string& bytes)
{
    return Lowrig::settingsFileProblem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string problemOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    // EXPECT and not ASSERT, since ASSERT returns without a value and would not compile in a
    // function that returns a string. The message names the file that could not be loaded.
    EXPECT_TRUE(file.loadFileAsData(bytes)) << file.getFullPathName();
    return problemOf(std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
}
} // namespace

TEST(SettingsFileCheck, TakesWhatJuceWritesInBothUncompressedForms)
{
    TempFolder temp;
    for (const auto format : {juce::PropertiesFile::storeAsXML, juce::PropertiesFile::storeAsBinary})
    {
        juce::PropertiesFile::Options options = Lowrig::settingsOptions();
        options.storageFormat = format;
        const juce::File file =
            temp.file(format == juce::PropertiesFile::storeAsXML ? "xml.settings" : "binary.settings");
        juce::PropertiesFile written(file, options);
        // The value combines a two-byte UTF-8 letter with characters that XML must escape and a
        // line break, so the escapes JUCE writes have to be accepted too.
        written.setValue("lastDirectory",
                         juce::String(juce::CharPointer_UTF8("/home/player/Caf\xC3\xA9 & \"Cabs\" <1>\n")));
        written.setValue("windowX", -120);
        written.setValue("empty", "");
        // setValue changes the values in memory; save() puts them on disk before problemOf reads
        // the file.
        ASSERT_TRUE(written.save());
        EXPECT_EQ(problemOf(file), "") << file.getFileName();
    }
}

TEST(SettingsFileCheck, RefusesMarkupJuceNeverWritesAndBrokenBinaryForms)
{
    // Several of these are well-formed XML, such as the comment, the CDATA section or the extra
    // attribute, but they are refused because the accepted markup is limited to what JUCE writes:
    // a PROPERTIES root with VALUE elements that carry a non-empty name and a val. The others
    // break the text itself, with an unknown entity, a UTF-8 lead byte without its second byte, or
    // a missing end tag.
    const char* const refused[] = {
        "",
        "<PROPERTIES><VALUE name=\"a\" val=\"1\"/><!-- note --></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"a\" val=\"1\"><![CDATA[x]]></VALUE></PROPERTIES>",
        "<!DOCTYPE PROPERTIES [<!ENTITY e \"x\">]><PROPERTIES/>",
        "<PROPERTIES><VALUE name=\"a\" val=\"1\" other=\"2\"/></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"\" val=\"1\"/></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"a\"/></PROPERTIES>",
        "<PROPERTIES><KEY name=\"a\" val=\"1\"/></PROPERTIES>",
        "<SETTINGS><VALUE name=\"a\" val=\"1\"/></SETTINGS>",
        "<PROPERTIES>text</PROPERTIES>",
        "<PROPERTIES><VALUE name=\"a\" val=\"&bogus;\"/></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"a\" val=\"\xC3\"/></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"a\" val=\"1\"/>",
    };
    for (const char* bytes : refused)
        EXPECT_NE(problemOf(std::string(bytes)), "") << bytes;
    // The binary form is the tag PROP, a little-endian 32-bit count and then that many
    // zero-terminated name and value pairs. In order, the rows have a count of 2 with one pair,
    // bytes after the last pair, an empty name, a value that is not UTF-8, a count with all bits
    // set and no pairs, a count cut short, and the tag of the compressed form. Lengths are given
    // because the zeros would end a C string, and the literals are split so that a hex escape
    // can't swallow the next character.
    const std::string binary[] = {
        std::string("PROP\x02\x00\x00\x00"
                    "a\x00"
                    "1\x00",
                    12),
        std::string("PROP\x01\x00\x00\x00"
                    "a\x00"
                    "1\x00"
                    "extra",
                    17),
        std::string("PROP\x01\x00\x00\x00"
                    "\x00"
                    "1\x00",
                    11),
        std::string("PROP\x01\x00\x00\x00"
                    "a\x00"
                    "\xFF\x00",
                    12),
        std::string("PROP\xFF\xFF\xFF\xFF", 8),
        std::string("PROP\x01\x00", 6),
        std::string("CPRP\x1F\x8B\x08\x00", 8),
    };
    for (const std::string& bytes : binary)
        EXPECT_NE(problemOf(bytes), "") << bytes.size() << " bytes";
    // One well-formed pair with a count of 1 passes, which shows that the rows above are refused
    // for their altered detail and not for the layout as such.
    EXPECT_EQ(problemOf(std::string("PROP\x01\x00\x00\x00"
                                    "a\x00"
                                    "1\x00",
                                    12)),
              "");
}

class DamagedSettingsFile : public testing::TestWithParam<const char*>
{
};

// The parameter is the name of a sample file. It is copied first because opening moves the file
// away, which must not happen to the test data, and its bytes are kept to compare with the moved
// file.
TEST_P(DamagedSettingsFile, IsMovedAsideWholeAndTheSettingsStartEmpty)
{
    TempFolder temp;
    const juce::File location = temp.file("Lowrig Editor.settings");
    ASSERT_TRUE(settingsData(GetParam()).copyFileTo(location));
    juce::MemoryBlock original;
    ASSERT_TRUE(location.loadFileAsData(original));

    // Capturing covers just the opening call, so the newline count further down proves that a
    // damaged file leads to exactly one line of log.
    testing::internal::CaptureStdout();
    const Lowrig::OpenedSettings opened = Lowrig::openSettingsFile(location, Lowrig::settingsOptions());
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_NE(opened.file, nullptr);
    EXPECT_EQ(opened.file->getAllProperties().size(), 0);
    EXPECT_EQ(opened.file->getFile(), location);
    const juce::File aside = temp.file("Lowrig Editor.settings.damaged");
    juce::MemoryBlock moved;
    ASSERT_TRUE(aside.loadFileAsData(moved));
    EXPECT_EQ(moved, original);
    // The settings object still points to the usual location, but nothing exists there yet:
    // opening moves the damaged file and writes no replacement.
    EXPECT_FALSE(location.exists());
    EXPECT_NE(opened.notice.find("The settings file was damaged"), std::string::npos) << opened.notice;
    EXPECT_NE(opened.notice.find(aside.getFullPathName().toStdString()), std::string::npos) << opened.notice;
    EXPECT_NE(log.find("is damaged"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// Each made JUCE 7.0.5's reader crash, hang or read past its buffer.
INSTANTIATE_TEST_SUITE_P(
    Reproducers, DamagedSettingsFile,
    testing::Values("settings-binary-count-int-min-overflow.settings",
                    "settings-binary-lastdirectory-not-utf8-file-hang.settings",
                    "settings-binary-lastdirectory-not-utf8-heap-overflow.settings",
                    "settings-binary-lastdirectory-not-utf8-negative-size.settings",
                    "settings-xml-entity-overread.settings",
                    "settings-xml-nested-value-null-strlen-crash.settings",
                    "settings-xml-not-utf8-overread.settings",
                    "settings-xml-processing-instruction-hang.settings"),
    [](const testing::TestParamInfo<const char*>& param)
    {
        // GoogleTest allows only letters, digits and underscores in these names, so the extension
        // goes and hyphens are replaced: "settings-xml-entity-overread.settings" becomes
        // "settings_xml_entity_overread".
        std::string name = juce::String(param.param).upToLastOccurrenceOf(".", false, false).toStdString();
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(SettingsFileOpening, AGoodFileIsReadAsItIsAndASecondDamagedOneGetsANameOfItsOwn)
{
    TempFolder temp;
    const juce::File location = temp.file("Lowrig Editor.settings");
    ASSERT_TRUE(settingsData("settings-window-far-off-screen-int-overflow.settings").copyFileTo(location));
    const Lowrig::OpenedSettings good = Lowrig::openSettingsFile(location, Lowrig::settingsOptions());
    // A window position of 50000 is odd but well formed. The file is accepted and the value comes
    // back unchanged, so limiting it is left to whoever uses it.
    EXPECT_EQ(good.notice, "");
    EXPECT_EQ(good.file->getIntValue("windowX"), 50000);
    EXPECT_EQ(good.file->getIntValue("windowHeight"), 639);

    // The first round leaves its ".damaged" file in place, so the second must choose "-2" and not
    // overwrite it.
    for (const char* expected : {"Lowrig Editor.settings.damaged", "Lowrig Editor.settings.damaged-2"})
    {
        ASSERT_TRUE(location.replaceWithText("<PROPERTIES><?x?>a</PROPERTIES>"));
        testing::internal::CaptureStdout();
        const Lowrig::OpenedSettings damaged = Lowrig::openSettingsFile(location, Lowrig::settingsOptions());
        // Ends the capture, which GoogleTest requires before the next round can start another; the
        // text itself is not needed.
        testing::internal::GetCapturedStdout();
        EXPECT_NE(damaged.notice, "");
        EXPECT_EQ(temp.file(expected).loadFileAsString(), "<PROPERTIES><?x?>a</PROPERTIES>") << expected;
    }
}

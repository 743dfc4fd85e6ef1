#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <unistd.h>

// A fresh folder for one test, removed with everything in it when the test ends.
class TempFolder
{
public:
    TempFolder()
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        const juce::String name = juce::String("lowrig-") + test->test_suite_name() + "-" + test->name() +
                                  "-" + juce::String(static_cast<int>(getpid()));
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
        folder.deleteRecursively();
        folder.createDirectory();
    }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File file(const juce::String& relativePath) const { return folder.getChildFile(relativePath); }
    const juce::File& get() const { return folder; }

    // Names of everything directly inside the folder, sorted.
    juce::StringArray listing() const
    {
        juce::StringArray names;
        for (const auto& child : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
            names.add(child.getFileName());
        names.sort(false);
        return names;
    }

private:
    juce::File folder;
};

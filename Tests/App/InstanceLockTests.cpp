/*
 * Checks that one start per folder becomes the first, that a later start can call it forward, and
 * how the folder for the lock is chosen. Locks live as long as their objects, so the tests use
 * inner scopes to end one start before looking at the next. The request to come forward arrives as
 * a message, and the first start's callback runs only when messages are dispatched.
 */
#include "App/InstanceLock.h"
#include "DispatchUntil.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <stdlib.h>
#include <sys/stat.h>

namespace
{
// A socket's path has at most 107 bytes: the folders here are short, like /run/user/1000.
class ShortFolder
{
public:
    ShortFolder()
    {
        // mkdtemp writes the final name over the six X, so this must be an array of its own and
        // not a pointer to a literal. The name takes 13 bytes, which leaves 94 of the 107.
        char name[] = "/tmp/lrXXXXXX";
        folder = juce::File(::mkdtemp(name));
    }
    ~ShortFolder() { folder.deleteRecursively(); }
    const juce::File& get() const { return folder; }

private:
    juce::File folder;
};

class InstanceLockTest : public testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    // Declared after juce, so the folder is deleted while JUCE is still set up. Locks local to a
    // test are gone before that.
    ShortFolder folder;
};

std::string pathOf(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}
} // namespace

TEST_F(InstanceLockTest, ALaterStartFindsTheLockTakenAndBringsTheFirstForward)
{
    int broughtForward = 0;
    InstanceLock first(pathOf(folder.get()), [&] { ++broughtForward; });
    ASSERT_TRUE(first.isFirst());

    {
        InstanceLock later(pathOf(folder.get()), {});
        EXPECT_FALSE(later.isFirst());
        EXPECT_TRUE(later.askFirstToComeForward());
    }
    // The later start no longer exists here; its request must outlast it.
    EXPECT_TRUE(dispatchUntil([&] { return broughtForward == 1; }));
}

TEST_F(InstanceLockTest, TheLockIsFreeAgainOnceTheFirstHasGone)
{
    {
        InstanceLock first(pathOf(folder.get()), {});
        ASSERT_TRUE(first.isFirst());
    }
    InstanceLock next(pathOf(folder.get()), {});
    EXPECT_TRUE(next.isFirst());
    // Looked at while next holds the lock, so holding it leaves no plain file of this name either.
    EXPECT_FALSE(folder.get().getChildFile("lowrig-editor.socket").existsAsFile());
}

TEST_F(InstanceLockTest, ALockInAnotherFolderIsAnotherUsersOrTestsOwn)
{
    // The second folder lies inside the first, which must make no difference: only the exact
    // folder counts.
    const juce::File other = folder.get().getChildFile("other");
    ASSERT_TRUE(other.createDirectory());
    InstanceLock first(pathOf(folder.get()), {});
    InstanceLock beside(pathOf(other), {});
    EXPECT_TRUE(first.isFirst());
    EXPECT_TRUE(beside.isFirst());
}

TEST_F(InstanceLockTest, TheRuntimeFolderIsUsedOnlyWhenItIsPrivate)
{
    const juce::File runtime = folder.get().getChildFile("runtime");
    const juce::File cache = folder.get().getChildFile("cache");
    ASSERT_TRUE(runtime.createDirectory());
    ::chmod(pathOf(runtime).c_str(), 0700);
    // The home folder is a path that is not there, so a wrong fall through to it would show.
    EXPECT_EQ(InstanceLock::lockFolder(pathOf(runtime), pathOf(cache), "/nowhere"), pathOf(runtime));

    // Open to others: a folder of the user's own in the cache instead.
    ::chmod(pathOf(runtime).c_str(), 0755);
    EXPECT_EQ(InstanceLock::lockFolder(pathOf(runtime), pathOf(cache), "/nowhere"),
              pathOf(cache.getChildFile("lowrig-editor")));
    struct stat info
    {
    };
    // The test never creates the cache folder, so lockFolder has made it and the folder within.
    ASSERT_EQ(::stat(pathOf(cache.getChildFile("lowrig-editor")).c_str(), &info), 0);
    // st_mode also holds the file type; the mask leaves the permission bits, which must be the
    // owner's alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_EQ(InstanceLock::lockFolder("", pathOf(cache), "/nowhere"),
              pathOf(cache.getChildFile("lowrig-editor")));
    // Without a cache folder, the one in the home folder.
    EXPECT_EQ(InstanceLock::lockFolder("", "", pathOf(folder.get())),
              pathOf(folder.get().getChildFile(".cache").getChildFile("lowrig-editor")));
}

/*
 * Checks that fileBaseName cuts a path after its last slash or backslash, whichever comes later.
 */
#include "Result.h"

#include <gtest/gtest.h>

using namespace Tolvane;

TEST(FileBaseName, ReturnsTextAfterTheLastSeparatorOfEitherKind)
{
    EXPECT_STREQ(fileBaseName("a/b\\c/d.cpp"), "d.cpp");
    EXPECT_STREQ(fileBaseName("a\\b/c\\e.cpp"), "e.cpp");
    EXPECT_STREQ(fileBaseName("plain.cpp"), "plain.cpp");
    EXPECT_STREQ(fileBaseName("dir/"), "");
}

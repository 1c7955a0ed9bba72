/*
 * Opens bytes 10 to 19 of a 30-byte file as an asynchronous stream of their own and checks that
 * Read itself returns the finished data, with no service calls by the test.
 */
#include "vfs/SubrangeStream.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

TEST(AsyncSubrangeStream, ReadsWaitForTheTransfer)
{
    TempFolder folder;
    const std::string path = folder.Write("archive", "0123456789ABCDEFGHIJ0123456789");
    SubrangeStream entry;
    ASSERT_TRUE(entry.Open(path.c_str(), OpenMode::kReadAsync, 10, 10));
    char buffer[6] = {};
    EXPECT_EQ(entry.Read(buffer, 6), 6u);
    EXPECT_EQ(std::string(buffer, 6), "ABCDEF");
    // Six bytes are asked for but 10 - 6 = 4 are left, so the read stops at "J" although the file
    // goes on.
    EXPECT_EQ(entry.Read(buffer, 6), 4u);
    EXPECT_EQ(std::string(buffer, 4), "GHIJ");
    EXPECT_EQ(entry.Tell(), 10u);
}

/*
 * Sends three bytes through DAL_OpenFile inside a sandbox folder: mode 1 writes them, modes 0 and
 * 2 read them back, and mode 3, an absent file or a null name gives a null stream.
 */
#include "core/Stream.h"
#include "dal/DAL_OpenFile.h"
#include "support/TextureSandbox.h"

#include <gtest/gtest.h>

namespace
{
using DeviceOpenFileTest = TextureSandbox;
} // namespace

// Names reach the resource manager normalised: any case, either slash.
TEST_F(DeviceOpenFileTest, ModesChooseReadingOrWritingAndOthersGiveNothing)
{
    // The folder is made in lower case because the normalised form of Maps\Notes.TXT is
    // maps/notes.txt.
    std::filesystem::create_directory(root_ + "/maps");
    {
        // The enclosing block destroys the stream, and so ends the writing, before the file is
        // read from disk.
        std::unique_ptr<Stream> written = DAL_OpenFile("Maps\\Notes.TXT", 1);
        ASSERT_NE(written, nullptr);
        EXPECT_TRUE(written->IsWriteMode());
        EXPECT_EQ(written->Write("abc", 3), 3u);
    }
    EXPECT_EQ(ReadFile("maps/notes.txt"), "abc");

    for (const std::uint32_t mode : {0u, 2u})
    {
        SCOPED_TRACE(mode);
        std::unique_ptr<Stream> read = DAL_OpenFile("MAPS/notes.txt", mode);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->IsReadMode());
        char text[3] = {};
        EXPECT_EQ(read->Read(text, 3), 3u);
        EXPECT_EQ(std::string(text, 3), "abc");
    }
    EXPECT_EQ(DAL_OpenFile("maps/notes.txt", 3), nullptr);
    EXPECT_EQ(DAL_OpenFile("maps/none.txt", 0), nullptr);
    EXPECT_EQ(DAL_OpenFile(nullptr, 0), nullptr);
}

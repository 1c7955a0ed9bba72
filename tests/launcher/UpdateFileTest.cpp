/*
 * Checks how an update file's text yields a version, an installer address and an installer digest,
 * and which texts pass as update files at all. Texts go in through the constructor and come back
 * through the getters.
 */
#include "launcher/UpdateFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    const std::string kUpdateFileDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
}

TEST(UpdateFile, LinesEndWithCrLfOrBoth)
{
    for (const char* end : {"\n", "\r", "\r\n"})
    {
        const UpdateFile file("1.0.1.0" + std::string(end) + "https://u.example/install.exe" + end +
                              kUpdateFileDigest + end);
        EXPECT_EQ(file.GetVersion(), "1.0.1.0");
        EXPECT_EQ(file.GetInstallerAddress(), "https://u.example/install.exe");
        ASSERT_TRUE(file.GetInstallerDigest());
        EXPECT_EQ(*file.GetInstallerDigest(), Sha256::FromHex(kUpdateFileDigest));
    }
    // With its first digit cut off, the digest has 63 hex digits instead of 64, and then neither
    // address nor digest is given.
    const UpdateFile shortFile("1.0.1.0\nx\n" + kUpdateFileDigest.substr(1));
    EXPECT_FALSE(shortFile.GetInstallerAddress());
    EXPECT_FALSE(shortFile.GetInstallerDigest());
    EXPECT_EQ(UpdateFile("").GetVersion(), "");
    EXPECT_FALSE(UpdateFile("1.0.1.0").GetInstallerAddress());
}

TEST(UpdateFile, OnlyShortTextsWithoutXmlAreUpdateFiles)
{
    EXPECT_TRUE(UpdateFile::IsAcceptable(std::string(1024, 'a')));
    EXPECT_FALSE(UpdateFile::IsAcceptable(std::string(1025, 'a')));
    EXPECT_FALSE(UpdateFile::IsAcceptable("<?xml version=\"1.0\"?><Error/>"));
    EXPECT_TRUE(UpdateFile::IsAcceptable("1.0.1.0\n"));
}

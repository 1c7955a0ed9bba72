/*
 * Checks how an installer's name is built from its address and the installed and available
 * versions. ServerAddress keeps the path, LocalFileName keeps the last part alone, and both put
 * the versions before the extension. Input that does not give a plain file name yields a result
 * that tests false, so callers must check it before use.
 */
#include "launcher/InstallerName.h"

#include <gtest/gtest.h>

TEST(InstallerName, NamesCarryBothVersionsBeforeTheExtension)
{
    EXPECT_EQ(InstallerName::ServerAddress("https://u.example/tools/install.exe", "1.0.0.0", "1.0.0.1"),
              "https://u.example/tools/install_1.0.0.0-1.0.0.1.exe");
    EXPECT_EQ(InstallerName::LocalFileName("https://u.example/tools/install.exe", "1.0.0.0", "1.0.0.1"),
              "install_1.0.0.0-1.0.0.1.exe");
    // A backslash ends the folder part just as a slash does, so a Windows path leaves only the
    // file name.
    EXPECT_EQ(InstallerName::LocalFileName("C:\\setup\\patch.run", "1.2.3.4", "1.2.3.5"), "patch_1.2.3.4-1.2.3.5.run");
    EXPECT_EQ(InstallerName::LocalFileName("install.bin", "1.0.0.0", "2.0.0.0"), "install_1.0.0.0-2.0.0.0.bin");
}

TEST(InstallerName, NamesThatCouldLeaveTheDownloadFolderAreRefused)
{
    struct Case
    {
        const char* address;
        const char* installed;
        const char* available;
    };
    // The cases cover a missing name or extension, separators, double dots, a leading dot, spaces
    // and queries in the address, then versions that are empty, too long or not plain dotted
    // numbers.
    const Case cases[] = {
        {"https://u.example/tools/", "1.0.0.0", "1.0.0.1"},
        {"https://u.example/tools/install", "1.0.0.0", "1.0.0.1"},
        {"https://u.example/tools/.exe", "1.0.0.0", "1.0.0.1"},
        {"https://u.example/tools/install.exe?x=1", "1.0.0.0", "1.0.0.1"},
        {"https://u.example/tools/in..stall.exe", "1.0.0.0", "1.0.0.1"},
        {"https://u.example/tools/a\\..\\..\\b.exe", "1.0.0.0", "1.0.0.1"},
        {"https://u.example/tools/in stall.exe", "1.0.0.0", "1.0.0.1"},
        {"https://u.example/tools/.hidden.exe", "1.0.0.0", "1.0.0.1"},
        {"https://u.example/tools/install.e/e", "1.0.0.0", "1.0.0.1"},
        {"https://u.example/tools/install.exe", "1.0/../../x", "1.0.0.1"},
        {"https://u.example/tools/install.exe", "1.0.0.0", "1..0.1"},
        {"https://u.example/tools/install.exe", "", "1.0.0.1"},
        {"https://u.example/tools/install.exe", "1.0.0.0", "1.0.0.1.2.3.4.5.6.7.8"},
        {"exe", "1.0.0.0", "1.0.0.1"},
        {"", "1.0.0.0", "1.0.0.1"},
    };
    for (const Case& entry : cases)
        EXPECT_FALSE(InstallerName::LocalFileName(entry.address, entry.installed, entry.available)) << entry.address;
    EXPECT_FALSE(InstallerName::ServerAddress("https://u.example/tools/install", "1.0.0.0", "1.0.0.1"));
    EXPECT_FALSE(InstallerName::ServerAddress("https://u.example/install.exe", "1.0.0.0", "1.0/../1"));
}

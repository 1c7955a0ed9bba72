/*
 * Checks how settings travel between XML files on disk, a map of numbered settings and a word of
 * flags. The fixture binds one ApplicationSettings to its own map and flags, so a test writes a
 * document into the sandbox, reads it and then looks at the map directly. Saves are checked the
 * other way, as text, as parsed nodes or through a second ApplicationSettings. GameLite and
 * FinalBuild live in the shared system info instead, so tear-down has to clear them.
 */
#include "app/ApplicationSettings.h"
#include "app/Console.h"
#include "app/ProjectSettings.h"
#include "app/VersionLine.h"
#include "platform/BuildVersion.h"

#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/ResourceManager.h"

#include "core/DataReader.h"
#include "core/SystemInfo.h"

#include "support/SettingsFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <string>

namespace
{
    // "Nov 21 2012 11:03:12", the day padded with a blank.
    bool IsBuildStamp(const std::string& stamp)
    {
        char month[4] = {};
        int day = 0, year = 0, hour = 0, minute = 0, second = 0;
        const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
        // A month counts only when found at a multiple of three: "Nov" is at 30, while "anF" is at
        // 1 and fails. The npos test is needed besides, since npos (2^64 - 1, or 2^32 - 1) is
        // itself divisible by three. A day below 10 must have its blank at index 4.
        return stamp.size() == 20 &&
               std::sscanf(stamp.c_str(), "%3s %d %d %d:%d:%d", month, &day, &year, &hour, &minute, &second) == 6 &&
               months.find(month) % 3 == 0 && months.find(month) != std::string::npos && day >= 1 && day <= 31 &&
               (day >= 10 || stamp[4] == ' ') && hour < 24 && minute < 60 && second < 61;
    }

    // Starts each test with a width of 800 (key 5) and a height of 600 (key 6), so a value that
    // was kept can be told from one that was read.
    class ApplicationSettingsTest : public SettingsFolderTest
    {
    protected:
        void TearDown() override
        {
            // Reading a file can set GameLite, and a later file without it does not clear it; left
            // set, it would leak into the next test.
            GetSystemInfo().SetFlag(ApplicationSettings::kGameLiteInfoFlag, false);
            GetSystemInfo().SetFlag(ApplicationSettings::kFinalBuildInfoFlag, false);
        }

        // Writes an app.ini document with the given body under the header.
        String WriteIni(const std::string& name, const std::string& body, unsigned version = 1)
        {
            sandbox.Folder().Write(name, "<?xml version=\"1.1\" encoding=\"UTF-8\" ?>\n<FILE type=\"PROJ\" version=\"" +
                                             std::to_string(version) + "\">" + body + "</FILE>\n");
            return SystemPath(name);
        }

        // Members are built in the order they are declared, so the flags and the map must stand
        // before ini, which is bound to both.
        ApplicationSettings::FlagWord flags;
        ApplicationSettings::SettingsMap settings{{5, 800}, {6, 600}};
        ApplicationSettings ini{flags, settings};
    };

    // The installation folder is the sandbox's "root" folder.
    class InstalledSettingsTest : public ApplicationSettingsTest
    {
    protected:
        void SetUp() override
        {
            ApplicationSettingsTest::SetUp();
            std::filesystem::create_directory(sandbox.PathOf("root"));
            GetResourceManager().SetRootFolder(String(sandbox.PathOf("root/").c_str()));
        }

        void TearDown() override
        {
            // An empty root is the current folder, as before.
            GetResourceManager().SetRootFolder(String());
            ApplicationSettingsTest::TearDown();
        }
    };
}

// The file gives only the width and one flag: 800 becomes 1280, the height stays 600, and the
// full-screen flag set beforehand is cleared by BOL: 0.
TEST_F(ApplicationSettingsTest, ReadingOverridesOnlyTheKeysTheFileHolds)
{
    flags.set(ApplicationSettings::kFullScreenFlag);
    const String path = WriteIni("a.ini", "<Tags><ScreenWidth value=\"U32: 1280\"/></Tags>"
                                          "<Flags><FullScreen value=\"BOL: 0\"/></Flags>");
    ASSERT_TRUE(ini.ReadIni(path));
    EXPECT_EQ(settings[5], 1280);
    EXPECT_EQ(settings[6], 600);
    // count is used because settings[3] would insert a 0 and hide whether the read had made an
    // entry.
    EXPECT_EQ(settings.count(3), 0u);
    EXPECT_FALSE(flags.test(ApplicationSettings::kFullScreenFlag));
    EXPECT_FALSE(flags.test(ApplicationSettings::kVSyncFlag));
}

// The attributes w, q and on are read just as value is. Element names are stricter: screenheight
// leaves the height at 600, and hdrkind with 3 does not replace the 1 from HDRKind. FullScreen has
// no attribute here and changes nothing.
TEST_F(ApplicationSettingsTest, AnyAttributeCountsButElementNamesMatchExactly)
{
    const String path = WriteIni("a.ini", "<Tags><ScreenWidth w=\"U32: 1024\"/><screenheight value=\"U32: 1\"/>"
                                          "<AdapterIndex value=\"I32: -2\"/><Stereo3D value=\"U32: 3\"/>"
                                          "<SoundBackEnd value=\"I32: 1\"/><Quality q=\"I32: 2\"/>"
                                          "<HDRKind value=\"I32: 1\"/><hdrkind value=\"I32: 3\"/></Tags>"
                                          "<Flags><VSync on=\"BOL: 1\"/><FullScreen/></Flags>");
    ASSERT_TRUE(ini.ReadIni(path));
    EXPECT_EQ(settings[5], 1024);
    EXPECT_EQ(settings[6], 600);
    EXPECT_EQ(settings[8], -2);
    EXPECT_EQ(settings[3], 3);
    EXPECT_EQ(settings[11], 1);
    EXPECT_EQ(settings[7], 2);
    EXPECT_EQ(settings[4], 1);
    EXPECT_TRUE(flags.test(ApplicationSettings::kVSyncFlag));
    EXPECT_FALSE(flags.test(ApplicationSettings::kFullScreenFlag));
}

// What a player's hand or a broken disk can leave in the file: numbers
// beyond the key's type or range were once read modulo 2^32, and a screen
// side of 2^31 or more hung the game on its splash. Each is refused by
// name, and the setting keeps what it held.
TEST_F(ApplicationSettingsTest, AValueBeyondItsKeysRangeIsRefusedByNameAndTheSettingKept)
{
    // The 5 characters of type prefix and 1000 digits make the 1005 that the message reports; it
    // quotes the first 40, which are the prefix and 35 nines.
    const std::string thousandDigits = "U32: " + std::string(1000, '9');
    const std::string thousandShown = "\"" + thousandDigits.substr(0, 40) + "...\" (1005 characters)";
    // The ending in kept depends on the map: a key that already holds a number stays at it, while
    // Stereo3D and AdapterIndex have no entry here and fall back to a default.
    const struct
    {
        const char* key;
        std::string value;
        std::string shown;
        const char* range;
        const char* kept;
    } cases[] = {
        {"ScreenWidth", "U32: 4294967295", "\"U32: 4294967295\"", "0 to 16384", "it stays 800"},
        {"ScreenWidth", "U32: 2147483648", "\"U32: 2147483648\"", "0 to 16384", "it stays 800"},
        {"ScreenHeight", "U32: -1", "\"U32: -1\"", "0 to 16384", "it stays 600"},
        {"ScreenWidth", thousandDigits, thousandShown, "0 to 16384", "it stays 800"},
        {"ScreenHeight", "U32: 99999999999", "\"U32: 99999999999\"", "0 to 16384", "it stays 600"},
        {"ScreenWidth", "U32: 16385", "\"U32: 16385\"", "0 to 16384", "it stays 800"},
        // The bytes of another type, read as the key's.
        {"ScreenWidth", "I32: -5", "\"I32: -5\"", "0 to 16384", "it stays 800"},
        {"Stereo3D", "U32: 4294967295", "\"U32: 4294967295\"", "0 to 2147483647", "the default is used"},
        {"AdapterIndex", "I32: 2147483648", "\"I32: 2147483648\"", "-2147483648 to 2147483647", "the default is used"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.value);
        settings = {{5, 800}, {6, 600}};
        const String path =
            WriteIni("a.ini", "<Tags><" + std::string(test.key) + " value=\"" + test.value + "\"/></Tags>");
        // Capturing has to start before the read, which writes the message. GetCapturedStderr ends
        // the capture, so each pass starts a new one.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(ini.ReadIni(path));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Settings file [" + sandbox.PathOf("a.ini") + "]: " + test.key + " " + test.shown +
                      " is out of range (" + test.range + "); " + test.kept + "\n");
        // Comparing the whole map also shows that a refused Stereo3D or AdapterIndex adds no
        // entry.
        EXPECT_EQ(settings, (ApplicationSettings::SettingsMap{{5, 800}, {6, 600}}));
    }

    // The edges of the range are taken.
    ASSERT_TRUE(ini.ReadIni(WriteIni("b.ini", "<Tags><ScreenWidth value=\"U32: 16384\"/>"
                                              "<ScreenHeight value=\"U32: 0\"/></Tags>")));
    EXPECT_EQ(settings, (ApplicationSettings::SettingsMap{{5, 16384}, {6, 0}}));
    EXPECT_EQ(ini.SourceOf(5), sandbox.PathOf("b.ini"));
}

// A file that does not read whole is refused whole, by name.
TEST_F(ApplicationSettingsTest, ADamagedFileIsNamedAndNoneOfItTaken)
{
    // Neither Tags nor FILE is closed, though the width element itself is complete; its 1024 must
    // still not reach the map.
    sandbox.Folder().Write("cut.ini", "<?xml version=\"1.1\" ?>\n<FILE type=\"PROJ\" version=\"2\">"
                                      "<Tags><ScreenWidth value=\"U32: 1024\"/>");
    testing::internal::CaptureStderr();
    // True even though nothing was taken, whereas a missing file gives false. The result alone
    // does not tell that settings were read.
    ASSERT_TRUE(ini.ReadIni(SystemPath("cut.ini")));
    const std::string said = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the start, so this is a prefix test; the byte number
    // that follows is left open.
    EXPECT_EQ(said.rfind("Settings file [" + sandbox.PathOf("cut.ini") + "] not read: it is cut off at byte", 0), 0u)
        << said;
    EXPECT_NE(said.find("; the settings before it are kept\n"), std::string::npos) << said;
    EXPECT_EQ(settings, (ApplicationSettings::SettingsMap{{5, 800}, {6, 600}}));
    EXPECT_EQ(ini.SourceOf(5), "");
}

// A file that is not there and an empty path both give false. The empty path is refused for
// writing as well, and the save count stays at 0.
TEST_F(ApplicationSettingsTest, MissingFilesChangeNothing)
{
    EXPECT_FALSE(ini.ReadIni(SystemPath("missing.ini")));
    EXPECT_FALSE(ini.ReadIni(String()));
    EXPECT_FALSE(ini.WriteIni(String()));
    EXPECT_EQ(ini.GetSaveCount(), 0u);
    EXPECT_EQ(settings.size(), 2u);
}

// A file read later replaces the version, even by a lower one: 7 and then 3 leaves 3. Saving
// writes the next number, 4, and the object goes on from there.
TEST_F(ApplicationSettingsTest, TheVersionFollowsTheLastFileAndCountsOnWhenSaving)
{
    ASSERT_TRUE(ini.ReadIni(WriteIni("install.ini", "", 7)));
    EXPECT_EQ(ini.GetSaveCount(), 7u);
    ASSERT_TRUE(ini.ReadIni(WriteIni("user.ini", "", 3)));
    EXPECT_EQ(ini.GetSaveCount(), 3u);

    ASSERT_TRUE(ini.SaveIni());
    ASSERT_TRUE(std::filesystem::exists(ConfigFile("app.ini")));
    const std::unique_ptr<DataReader> reader = OpenDataReader(String(("system://" + ConfigFile("app.ini")).c_str()), PT_TML);
    ASSERT_NE(reader, nullptr);
    // The header belongs to the document node, so the reader is advanced until it stands on that
    // node.
    while (reader->Next() && reader->GetNodeType() != DataPullNode::kDocument)
    {
    }
    const DataDocumentInfo& header = *reader->GetDocumentInfo();
    EXPECT_EQ(header.version, 4u);
    EXPECT_STREQ(header.kind.CStr(), "PROJ");
    EXPECT_STREQ(header.author.CStr(), "velmora");
    EXPECT_EQ(header.format, 1u);
    EXPECT_EQ(header.engine, 42u);
    EXPECT_EQ(ini.GetSaveCount(), 4u);
}

TEST_F(ApplicationSettingsTest, SavedSettingsReadBackTheSame)
{
    flags.set(ApplicationSettings::kVSyncFlag);
    settings[3] = 2;
    settings[8] = -1;
    settings[11] = 1;
    settings[7] = 1;
    settings[4] = 1;
    ASSERT_TRUE(ini.SaveIni());

    ApplicationSettings::FlagWord readFlags;
    // Set on purpose: the load must turn it off again, not merely leave it alone.
    readFlags.set(ApplicationSettings::kFullScreenFlag);
    ApplicationSettings::SettingsMap readSettings;
    ApplicationSettings reread(readFlags, readSettings);
    ASSERT_TRUE(reread.LoadIni());
    EXPECT_EQ(readSettings,
              (ApplicationSettings::SettingsMap{{3, 2}, {4, 1}, {5, 800}, {6, 600}, {7, 1}, {8, -1}, {11, 1}}));
    EXPECT_TRUE(readFlags.test(ApplicationSettings::kVSyncFlag));
    EXPECT_FALSE(readFlags.test(ApplicationSettings::kFullScreenFlag));
    EXPECT_EQ(reread.GetSaveCount(), 1u);

    // A setting never set is written as 0 and from then on held as 0; the
    // sound back end, the quality and the HDR kind are left out.
    ApplicationSettings::SettingsMap sparse;
    ApplicationSettings fresh(flags, sparse);
    ASSERT_TRUE(fresh.WriteIni(SystemPath("sparse.ini")));
    EXPECT_EQ(sparse, (ApplicationSettings::SettingsMap{{3, 0}, {5, 0}, {6, 0}, {8, 0}}));
}

// A file that cannot be put in place (here a folder holds its name) is no
// save, for each of the settings files.
TEST_F(ApplicationSettingsTest, ASaveWhoseFileCannotTakeItsPlaceReportsFailure)
{
    // The folder has a folder inside it, so a plain remove of the name cannot clear the way for
    // the new file.
    std::filesystem::create_directories(sandbox.PathOf("taken.ini/inside"));
    const String taken = SystemPath("taken.ini");
    EXPECT_FALSE(ini.WriteIni(taken));
    EXPECT_FALSE(ProjectSettings().WriteIni(taken));
    Console console;
    console.Execute("a line", nullptr, 0, true);
    EXPECT_FALSE(console.WriteHistory(taken));
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.PathOf("taken.ini/inside")));
    // The same object can save under a free name, so the refusal above comes from the name being
    // taken.
    EXPECT_TRUE(ini.WriteIni(SystemPath("free.ini")));
}

// The element's presence is what counts: even BOL: 0 turns GameLite on.
TEST_F(ApplicationSettingsTest, GameLiteIsStickyAndWrittenBack)
{
    ASSERT_TRUE(ini.ReadIni(WriteIni("a.ini", "<Flags><GameLite value=\"BOL: 0\"/></Flags>")));
    EXPECT_TRUE(GetSystemInfo().GetFlag(ApplicationSettings::kGameLiteInfoFlag));
    EXPECT_FALSE(GetSystemInfo().GetFlag(ApplicationSettings::kFinalBuildInfoFlag));

    // A file without it leaves the flag set, and every save writes it again.
    ASSERT_TRUE(ini.ReadIni(WriteIni("b.ini", "<Flags/>")));
    ASSERT_TRUE(ini.SaveIni());
    const std::string text = sandbox.Folder().ReadText("config/velmora/app.ini");
    EXPECT_NE(text.find("<GameLite"), std::string::npos);
    EXPECT_EQ(text.find("<FinalBuild"), std::string::npos);

    // Cleared by hand, so the flag checked below can only have come from the saved file.
    GetSystemInfo().SetFlag(ApplicationSettings::kGameLiteInfoFlag, false);
    ASSERT_TRUE(ini.LoadIni());
    EXPECT_TRUE(GetSystemInfo().GetFlag(ApplicationSettings::kGameLiteInfoFlag));
}

TEST_F(InstalledSettingsTest, TheInstalledCopyLivesInTheRootFolderAndTheUserCopyWins)
{
    EXPECT_FALSE(ini.LoadInstalledIni());
    EXPECT_EQ(settings.size(), 2u);

    settings[8] = 2;
    ASSERT_TRUE(ini.SaveInstalledIni());
    EXPECT_TRUE(std::filesystem::exists(sandbox.PathOf("root/app.ini")));
    EXPECT_FALSE(std::filesystem::exists(ConfigFile("app.ini")));
    EXPECT_EQ(ini.GetSaveCount(), 1u);

    // Start-up order: the installed copy, then the user's copy holding only
    // the width.
    sandbox.Folder().Write("config/velmora/app.ini",
                           "<?xml version=\"1.1\" ?>\n<FILE type=\"PROJ\" version=\"5\">"
                           "<Tags><ScreenWidth value=\"U32: 1920\"/></Tags></FILE>\n");
    ApplicationSettings::FlagWord readFlags;
    ApplicationSettings::SettingsMap readSettings;
    ApplicationSettings reread(readFlags, readSettings);
    ASSERT_TRUE(reread.LoadInstalledIni());
    // The later read wins for a key both files hold, so the installed copy is loaded first; in the
    // other order its 800 would replace the user's 1920.
    ASSERT_TRUE(reread.LoadIni());
    // Key 3 is 0 because the save wrote the unset key that way; 5 comes from the user's file, 6
    // and 8 from the installed one.
    EXPECT_EQ(readSettings, (ApplicationSettings::SettingsMap{{3, 0}, {5, 1920}, {6, 600}, {8, 2}}));
    EXPECT_EQ(reread.GetSaveCount(), 5u);
}

// The prefix is compared exactly, but the stamp changes with the build and is checked only by its
// form.
TEST_F(ApplicationSettingsTest, TheVersionLineIsTheDescriptionOfAppInfo)
{
    char line[VersionLine::kCapacity];
    VersionLine::Format(line, sizeof(line));
    const std::string prefix = std::string("App: velmora, Tolv: V") + BuildVersion::kText + " [Sorn Ridge] Build: ";
    ASSERT_EQ(std::string(line).rfind(prefix, 0), 0u) << line;
    EXPECT_TRUE(IsBuildStamp(line + prefix.size())) << line;

    // Eight bytes hold seven characters and the terminator, so the line is cut after "App: ve".
    char cut[8];
    VersionLine::Format(cut, sizeof(cut));
    EXPECT_STREQ(cut, "App: ve");

    Console console;
    ASSERT_TRUE(VersionLine::RegisterAppInfoCommand(console));
    char output[512] = {};
    EXPECT_TRUE(console.Execute("appinfo", output, sizeof(output), false));
    const std::string shown = output;
    EXPECT_EQ(shown, std::string("appinfo [executed] - ") + line);
}

/*
 * Drives a ResourceManager over real files and checks how virtual paths become a provider plus a
 * physical path, and which requests are refused. The fixture sets up the special folders first,
 * then points the manager at a root folder inside the sandbox, so each test starts with no mounts.
 * Path rules are checked through Resolve, which folds the outcome into one string, while the open
 * and folder tests look at the disk afterwards. Format rules are checked both through Open and
 * through two static functions that need no fixture.
 */
#include "vfs/DataFormat.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"
#include "vfs/SpecialFolders.h"

#include "support/SpecialFolderSandbox.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
    String ResourceText(const std::string& text)
    {
        return String(text.c_str());
    }

    // Installed as the dlc provider's write check further down; the constant false is what makes
    // the game folder refuse writes there.
    bool ResourcesMayNotWrite()
    {
        return false;
    }

    // The sandbox is declared before the manager, so it is built first and outlives the manager on
    // teardown.
    class ResourceManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Must come first: the save and dlc expectations read these folders. A fatal failure
            // in SetUp also keeps the test body from running.
            ASSERT_TRUE(InitSpecialFolders());
            // Makes one level only, so the sandbox folder itself has to exist already.
            std::filesystem::create_directory(sandbox.PathOf("root"));
            manager.SetRootFolder(ResourceText(Root()));
            manager.ClearMounts();
        }

        // Ends in a separator, so tests can append a relative name directly.
        std::string Root() const { return sandbox.PathOf("root/"); }
        std::string Save() const { return GetSpecialFolder(SF_LOCAL_APP_DATA).CStr(); }
        // A literal passed as bytes is cut at its first NUL when it becomes a std::string, which
        // is why tests with zero bytes hand a vector to the sandbox folder instead.
        std::string WriteRoot(const std::string& name, const std::string& bytes) const
        {
            return sandbox.Folder().Write("root/" + name, bytes);
        }

        // The provider's name and the physical path, or "" for no provider.
        std::string Resolve(const char* path, std::uint32_t mode = OpenMode::kRead) const
        {
            const ResolvedPath resolved = manager.ResolveProvider(String(path), mode);
            // A climbing path, an unsupported mode and an unavailable scheme all end here, so an
            // expected "" says that a path was refused but not why.
            if (!resolved.provider)
                return "";
            return std::string(resolved.provider->GetName().CStr()) + " " + resolved.physicalPath.CStr();
        }

        SpecialFolderSandbox sandbox;
        ResourceManager manager;
    };
}

TEST_F(ResourceManagerTest, ResolvesSchemesLinksAndUnknownSchemes)
{
    ASSERT_TRUE(manager.AddSymLink(String("mods"), String("root://data/mods/")));
    ASSERT_TRUE(manager.AddSymLink(String("bad"), String("foo://y/")));
    ASSERT_TRUE(manager.AddSymLink(String("saves"), String("save://slots/")));
    const std::string root = Root();
    struct Case
    {
        const char* path;
        std::string expected;
    };
    const Case cases[] = {
        {"textures/a.dds", "root " + root + "textures/a.dds"},
        {"root://data/a.tml", "root " + root + "data/a.tml"},
        {"mods://x.tml", "root " + root + "data/mods/x.tml"},
        {"bad://x.tml", "root " + root + "y/x.tml"},
        {"MODS://x", "root " + root + "x"},
        {"unknown://x", "root " + root + "x"},
        {"saves://1.sav", "save " + Save() + "slots/1.sav"},
        {"save://a.sav", "save " + Save() + "a.sav"},
        {"system:///etc/hosts", "system /etc/hosts"},
        {"dlc://p.mod", std::string("dlc ") + GetSpecialFolder(SF_DLC_DEFAULT).CStr() + "p.mod"},
        {"http://host/file", ""}, // no HTTP stream yet: the scheme is unavailable
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.path), c.expected) << c.path;

    EXPECT_EQ(Resolve("pack://a.tml", OpenMode::kWrite), "");
    // A mode value that is not one of the supported ones gives no provider, even for a valid path.
    EXPECT_EQ(Resolve("root://a", 0x123), "");
    EXPECT_EQ(Resolve("root://a", OpenMode::kWriteAsync), "root " + root + "a");
}

TEST_F(ResourceManagerTest, ARootFolderGivenWithoutItsSeparatorStillHoldsItsFiles)
{
    const std::string root = Root();
    // Cuts the final slash. Were it not put back, a.txt would resolve to a sibling named
    // roota.txt.
    manager.SetRootFolder(ResourceText(root.substr(0, root.size() - 1)));
    EXPECT_EQ(Resolve("root://a.txt"), "root " + root + "a.txt");
    EXPECT_EQ(Resolve("a.txt"), "root " + root + "a.txt");
}

TEST_F(ResourceManagerTest, PathsMayNotLeaveTheirProvidersFolder)
{
    ASSERT_TRUE(manager.AddSymLink(String("up"), String("root://../")));
    ASSERT_TRUE(manager.AddMount(MountProvider("mnt", sandbox.PathOf("root/mnt/").c_str())));
    for (const char* path : {"save://../x", "root://a/../../x", "../x", "..", "save:///etc/passwd",
                             "save://a\\..\\..\\x", "root://C:/x", "root://c:", "root://c:\\x", "root://\\x",
                             "up://x", "other://../x", "dlc://../../app.ini", "mnt://../x", "root://a\x01z",
                             "root://a\tb", "root://a\x7f", "system:///tmp/a\nb"})
    {
        EXPECT_EQ(Resolve(path), "") << path;
        EXPECT_EQ(Resolve(path, OpenMode::kWrite), "") << path;
        if (!manager.HasSymLink(Path::GetScheme(String(path)))) // links do not apply there
        {
            EXPECT_STREQ(manager.GetProviderRootOf(String(path)).CStr(), "") << path;
        }
    }
    // Names that merely contain dots or a colon stay inside.
    EXPECT_EQ(Resolve("root://a..b/..c"), "root " + Root() + "a..b/..c");
    // A single letter with a colon is refused when it ends the path or a separator follows, as in
    // c: and C:/x. Here a name character follows, and in the next case two letters stand before
    // the colon.
    EXPECT_EQ(Resolve("root://a:b.txt"), "root " + Root() + "a:b.txt");
    EXPECT_EQ(Resolve("root://ab:/x"), "root " + Root() + "ab:/x");
    // The system scheme takes physical paths as they are.
    EXPECT_EQ(Resolve("system://../x"), "system ../x");

    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    // A write open creates missing folders, so the refusal has to happen before any of them is
    // made.
    EXPECT_FALSE(manager.Open(String("save://../../escaped/x.txt"), OpenMode::kWrite, stream, format));
    EXPECT_FALSE(manager.CreateDirectories(String("save://../../escaped/x")));
    // The save folder lies two levels below the sandbox, in data/, so ../../escaped would appear
    // at the sandbox top. The next check catches a climb of just one level.
    EXPECT_FALSE(std::filesystem::exists(sandbox.PathOf("escaped")));
    EXPECT_FALSE(std::filesystem::exists(sandbox.PathOf("data/escaped")));
}

TEST_F(ResourceManagerTest, ProvidersAreFoundInOrderAndMountsComeLast)
{
    // An empty name finds root, although GetRootPath below answers an empty name with an empty
    // path.
    EXPECT_STREQ(manager.FindProvider(String())->GetName().CStr(), "root");
    // The http provider is found by name even though resolving an http path gives no provider.
    for (const char* name : {"pack", "root", "system", "save", "dlc", "http"})
        EXPECT_STREQ(manager.FindProvider(String(name))->GetName().CStr(), name);
    EXPECT_EQ(manager.FindProvider(String("mods")), nullptr);

    // Built-in names cannot be taken by a mount, and neither can a name already mounted; the first
    // mount keeps its folder.
    EXPECT_FALSE(manager.AddMount(MountProvider("root", "/x/")));
    EXPECT_FALSE(manager.AddMount(MountProvider("system", "/x/")));
    ASSERT_TRUE(manager.AddMount(MountProvider("mods", "/srv/mods/")));
    EXPECT_FALSE(manager.AddMount(MountProvider("mods", "/other/")));
    EXPECT_STREQ(manager.GetRootPath(String("mods")).CStr(), "/srv/mods/");
    EXPECT_EQ(Resolve("mods://a/b.tml"), "mods /srv/mods/a/b.tml");
    EXPECT_TRUE(manager.CanRead(String("mods")) && manager.CanWrite(String("mods")));
    EXPECT_TRUE(manager.RemoveMount(String("mods")));
    EXPECT_FALSE(manager.RemoveMount(String("mods")));
    EXPECT_EQ(manager.FindProvider(String("mods")), nullptr);

    EXPECT_TRUE(manager.CanRead(String("pack")));
    EXPECT_FALSE(manager.CanWrite(String("pack")));
    EXPECT_FALSE(manager.CanRead(String("nothing")));
    EXPECT_STREQ(manager.GetRootPath(String()).CStr(), "");
    EXPECT_STREQ(manager.GetRootPath(String("root")).CStr(), Root().c_str());
    EXPECT_STREQ(manager.GetProviderRootOf(String("save://a/b")).CStr(), (Save() + "a/b").c_str());
    // An unknown scheme yields the bare path here, whereas Resolve would place it under the root
    // folder.
    EXPECT_STREQ(manager.GetProviderRootOf(String("nothing://a")).CStr(), "a");
    EXPECT_STREQ(manager.GetProviderRootOf(String()).CStr(), "");
}

TEST_F(ResourceManagerTest, SymbolicLinksAreKeptOncePerPrefix)
{
    EXPECT_TRUE(manager.AddSymLink(String("mods"), String("root://data/mods/")));
    // A second link for the same prefix is refused instead of replacing the first, as the source
    // read back below confirms.
    EXPECT_FALSE(manager.AddSymLink(String("mods"), String("root://other/")));
    EXPECT_TRUE(manager.HasSymLink(String("mods")));
    EXPECT_FALSE(manager.HasSymLink(String("MODS")));
    const std::optional<SymLink> link = manager.FindSymLink(String("mods"));
    ASSERT_TRUE(link.has_value());
    EXPECT_STREQ(link->source.CStr(), "root://data/mods/");
    EXPECT_TRUE(manager.RemoveSymLink(String("mods")));
    EXPECT_FALSE(manager.RemoveSymLink(String("mods")));
    EXPECT_FALSE(manager.FindSymLink(String("mods")).has_value());
}

TEST_F(ResourceManagerTest, OpenDetectsOrChecksTheFormatOfDiskFiles)
{
    WriteRoot("doc.tml", "<?xml version=\"1.0\"?><a/>");
    WriteRoot("doc.bml", "FORM\x01\x02");
    WriteRoot("empty.txt", "");
    // Three of the four marker bytes are not enough; the file must count as text and the short
    // length must not upset the comparison.
    WriteRoot("for.txt", "FOR");
    WriteRoot("plain.txt", "just words\n");
    sandbox.Folder().Write("root/zero.bin", std::vector<std::uint8_t>{'a', 'b', 0x00, 'c'});
    sandbox.Folder().Write("root/ff.bin", std::vector<std::uint8_t>{'a', 0xFF});
    std::vector<std::uint8_t> late(2000, 'x');
    // Index 1500 lies beyond the 1024 bytes inspected, so this zero does not turn the file into
    // binary.
    late[1500] = 0x00;
    sandbox.Folder().Write("root/late.bin", late);

    struct Case
    {
        const char* path;
        std::int32_t requested;
        bool opens;
        std::int32_t reported;
    };
    // The format argument goes in as a request and comes out as a result. PT_UNKNOWN asks for
    // detection, a concrete format must match the content, and PT_NOTNEEDED skips the check and
    // stays as it was. A mismatch fails the open and resets the value to PT_UNKNOWN.
    const Case cases[] = {
        {"root://doc.tml", PT_UNKNOWN, true, PT_TML},
        {"doc.bml", PT_UNKNOWN, true, PT_BML},
        {"empty.txt", PT_UNKNOWN, true, PT_TEXT},
        {"for.txt", PT_UNKNOWN, true, PT_TEXT},
        {"plain.txt", PT_TEXT, true, PT_TEXT},
        {"zero.bin", PT_UNKNOWN, true, PT_BINARY},
        {"ff.bin", PT_UNKNOWN, true, PT_BINARY},
        {"late.bin", PT_UNKNOWN, true, PT_TEXT}, // only the first 1024 bytes count
        {"doc.tml", PT_BML, false, PT_UNKNOWN},
        {"plain.txt", PT_BINARY, false, PT_UNKNOWN},
        {"doc.tml", PT_NOTNEEDED, true, PT_NOTNEEDED},
        {"missing.txt", PT_UNKNOWN, false, PT_UNKNOWN},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Stream> stream;
        std::int32_t format = c.requested;
        EXPECT_EQ(manager.Open(String(c.path), OpenMode::kRead, stream, format), c.opens) << c.path;
        EXPECT_EQ(stream != nullptr, c.opens) << c.path;
        EXPECT_EQ(format, c.reported) << c.path;
    }

    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_UNKNOWN;
    ASSERT_TRUE(manager.Open(String("doc.tml"), OpenMode::kRead, stream, format));
    // Detection has to look at the first bytes, yet the caller's first read must still start at
    // byte 0.
    EXPECT_EQ(ReadText(*stream, 5), "<?xml");
    EXPECT_FALSE(manager.Open(String(), OpenMode::kRead, stream, format));
    EXPECT_FALSE(manager.Open(String("doc.tml"), 0, stream, format));
    // PT_COUNT is one past the valid formats and is refused as a request.
    format = PT_COUNT;
    EXPECT_FALSE(manager.Open(String("doc.tml"), OpenMode::kRead, stream, format));
    // The stream from the successful open above is gone, so a failed open does not leave the
    // caller holding an earlier file.
    EXPECT_EQ(stream, nullptr);

    EXPECT_EQ(manager.DetectFileFormat(String("doc.bml")), PT_BML);
    // A missing file gives PT_NOTNEEDED here, while Open leaves PT_UNKNOWN for the same file.
    EXPECT_EQ(manager.DetectFileFormat(String("missing.txt")), PT_NOTNEEDED);
}

TEST(ResourceManagerFormats, DetectDataFormatJudgesAMemoryBlock)
{
    std::vector<std::uint8_t> late(2000, 'x');
    late[1500] = 0xFF;
    struct Case
    {
        const void* bytes;
        std::uint64_t length;
        std::int32_t expected;
    };
    // A null block or a zero length gives PT_NOTNEEDED before any content is judged. Lengths are
    // explicit, so the zero inside "a\0b" is seen, and the 0xFF at index 1500 lies outside the
    // inspected part.
    const Case cases[] = {
        {nullptr, 4, PT_NOTNEEDED},  {"<?xm", 0, PT_NOTNEEDED},        {"<?xml", 5, PT_TML},
        {"FORM", 4, PT_BML},         {"FOR", 3, PT_TEXT},              {"a\0b", 3, PT_BINARY},
        {"a\xFF", 2, PT_BINARY},     {late.data(), late.size(), PT_TEXT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourceManager::DetectDataFormat(c.bytes, c.length), c.expected) << c.length;
    EXPECT_STREQ(DataFormatName(PT_NOTNEEDED), "PT_NOTNEEDED");
    EXPECT_EQ(DataFormatName(PT_COUNT), nullptr);
}

TEST(ResourceManagerFormats, APackEntryReadMustMatchItsStoredFormat)
{
    struct Case
    {
        std::int32_t stored;
        std::int32_t requested;
        bool allowed;
        std::int32_t reported;
    };
    // PT_UNKNOWN takes on the stored format. On a refusal the request is left unchanged, unlike in
    // Open, which resets it to PT_UNKNOWN.
    const Case cases[] = {
        {PT_BML, PT_TML, false, PT_TML},
        {PT_BML, PT_UNKNOWN, true, PT_BML},
        {PT_BML, PT_NOTNEEDED, true, PT_NOTNEEDED},
        {PT_BML, PT_BML, true, PT_BML},
        {PT_UNKNOWN, PT_BML, false, PT_BML}, // a stored 0 counts as a value
    };
    for (const Case& c : cases)
    {
        std::int32_t format = c.requested;
        EXPECT_EQ(ResourceManager::CheckPackEntryFormat(c.stored, format), c.allowed);
        EXPECT_EQ(format, c.reported);
    }
}

TEST_F(ResourceManagerTest, AWriteCreatesTheMissingFoldersOfThePathFirst)
{
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_UNKNOWN;
    ASSERT_TRUE(manager.Open(String("save://a/b/x.sav"), OpenMode::kWrite, stream, format));
    EXPECT_EQ(stream->Write("saved", 5), 5u);
    // Releases the stream before the disk is examined, so the checks below see a finished write.
    stream.reset();
    EXPECT_TRUE(std::filesystem::is_directory(Save() + "a/b"));
    EXPECT_TRUE(manager.FileExists(String("save://a/b/x.sav"), false));
    EXPECT_FALSE(manager.FileExists(String("save://a/b/x.sav"), true));
    EXPECT_TRUE(manager.DirectoryExists(String("save://a/b/")));
    EXPECT_FALSE(manager.DirectoryExists(String("save://a/c/")));

    // The backslash separates folders and the last part is taken as a file name: p, q and r are
    // created, file is not.
    EXPECT_TRUE(manager.CreateDirectories(String("root://p\\q/r/file")));
    EXPECT_TRUE(std::filesystem::is_directory(Root() + "p/q/r"));
    EXPECT_FALSE(std::filesystem::exists(Root() + "p/q/r/file"));
    EXPECT_FALSE(manager.CreateDirectories(String()));
    EXPECT_FALSE(manager.CreateDirectories(String("pack://a/b")));
}

TEST_F(ResourceManagerTest, FolderCreationEntersFoldersOfAnyCaseAndStopsAtAFile)
{
    std::filesystem::create_directories(Root() + "Maps/Old");
    // The existing Maps/Old is entered despite the different case, and only new and deeper are
    // created, spelled as given.
    EXPECT_TRUE(manager.CreateDirectories(String("root://maps/OLD/new/deeper/x.tml")));
    EXPECT_TRUE(std::filesystem::is_directory(Root() + "Maps/Old/new/deeper"));
    // A second folder in lower case would split the content in two. This check needs a
    // case-sensitive file system.
    EXPECT_FALSE(std::filesystem::exists(Root() + "maps"));

    WriteRoot("blocker", "x");
    EXPECT_FALSE(manager.CreateDirectories(String("root://blocker/sub/x.tml")));
    // The file must block the path in another case too, otherwise a folder Blocker would be
    // created beside it.
    EXPECT_FALSE(manager.CreateDirectories(String("root://Blocker/sub/x.tml")));

    // Far deeper than any folder of the game: each level is one step.
    std::string deep = "save://";
    for (int level = 0; level < 100; ++level)
        deep += "d/";
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    ASSERT_TRUE(manager.Open(String((deep + "x.sav").c_str()), OpenMode::kWrite, stream, format));
    stream.reset();
    EXPECT_TRUE(manager.FileExists(String((deep + "x.sav").c_str()), false));
}

TEST_F(ResourceManagerTest, ToVirtualPathNamesTheProviderWhoseRootHoldsThePath)
{
    // The part below the root is lowered, so Data/A.tml comes back as data/a.tml.
    EXPECT_STREQ(manager.ToVirtualPath(String((Root() + "Data/A.tml").c_str())).CStr(), "root://data/a.tml");
    EXPECT_STREQ(manager.ToVirtualPath(String((Save() + "s.sav").c_str())).CStr(), "save://s.sav");
    // No other root holds this path, so it goes to system. The three slashes are the scheme's two
    // plus the leading one of the path, which resolving gives back intact.
    EXPECT_STREQ(manager.ToVirtualPath(String("/etc/hosts")).CStr(), "system:///etc/hosts");
    EXPECT_STREQ(manager.ToVirtualPath(String("save://x")).CStr(), "save://x");
    EXPECT_STREQ(manager.ToVirtualPath(String()).CStr(), "");
}

TEST_F(ResourceManagerTest, TheGameDlcFolderRefusesWritesAtResolution)
{
    manager.GetDlcProvider().SetGameWriteCheck(ResourcesMayNotWrite);
    ASSERT_TRUE(manager.SetDlcMode(DM_GAME));
    EXPECT_EQ(manager.GetRequestedDlcMode(), DM_GAME);
    // The write is refused by withholding the provider, so Open below fails for the same path
    // while reads still resolve.
    EXPECT_EQ(Resolve("dlc://p.mod", OpenMode::kWrite), "");
    EXPECT_EQ(Resolve("dlc://p.mod"), std::string("dlc ") + GetSpecialFolder(SF_DLC_GAME).CStr() + "p.mod");
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    EXPECT_FALSE(manager.Open(String("dlc://p.mod"), OpenMode::kWrite, stream, format));
    EXPECT_FALSE(manager.CanWrite(String("dlc")));

    // Start-up resets the provider to the default folder with every access.
    manager.ClearMounts();
    EXPECT_EQ(Resolve("dlc://p.mod", OpenMode::kWrite),
              std::string("dlc ") + GetSpecialFolder(SF_DLC_DEFAULT).CStr() + "p.mod");
}

/*
 * Checks what is set up when the file system starts: vfs.ini gives links, mods, archives and the
 * DLC mode, packs load from the DLC folder, and resource.ini fills the extension table.
 * WriteDocument and Element build the XML files under the root; the tests then have them read and
 * look at the result through LinkSource, PackManifests, HeaderOf and the recorded events.
 * Manifests and archives have to be on disk before the ini is read, since they are loaded during
 * that read. Round trips use a second manager or table, so what it holds comes from the file.
 */
#include "vfs/DocumentFactory.h"
#include "vfs/ResourceExtensions.h"
#include "vfs/ResourceManager.h"
#include "vfs/SpecialFolders.h"

#include "core/DataReader.h"
#include "core/DataWriter.h"

#include "support/RootFolderTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
    class FileSystemStartupTest : public RootFolderTest
    {
    protected:
        // A document of any kind, with whatever body writes under the root.
        void WriteDocument(const char* path, const char* kind, std::uint64_t cert, std::uint32_t version,
                           const std::function<void(DataWriter&)>& body)
        {
            // A failed ASSERT in this helper ends the helper and not the test, which then goes on
            // to read a missing or partial file.
            const std::unique_ptr<DataWriter> writer = OpenXmlDataWriter(String(path), manager);
            ASSERT_NE(writer, nullptr);
            ASSERT_NE(writer->BeginDocument(kind, cert, "test", "test", version, 1, 42), 0);
            body(*writer);
            ASSERT_NE(writer->Close(true), 0);
        }

        // Attributes are named a0, a1 and so on, which tells the readers nothing, so values have
        // to be found by position: for a SymLink a0 holds the prefix and a1 the source. They are
        // written before children runs, because XML attributes belong to the start tag.
        static void Element(DataWriter& writer, const char* name, const std::vector<const char*>& values,
                            const std::function<void(DataWriter&)>& children = {})
        {
            writer.BeginElement(name);
            writer.PushDepth();
            for (std::size_t i = 0; i < values.size(); ++i)
                writer.WriteString(("a" + std::to_string(i)).c_str(), values[i]);
            // Calling an empty std::function throws, and leaf elements pass none.
            if (children)
                children(writer);
            writer.EndElement();
        }

        // An empty pack whose manifest the resource manager can register.
        void WriteManifest(const char* path)
        {
            Pack pack;
            ASSERT_TRUE(manager.WritePackManifest(String(path), &pack));
        }

        void WriteVfsIniWithMode(const char* mode)
        {
            WriteDocument("vfs.ini", "VFSC", 1, 0, [&](DataWriter& w) { Element(w, "DlcMode", {mode}); });
        }

        std::string LinkSource(const char* prefix) const
        {
            // A missing link gets its own marker, so it cannot be mistaken for a link with an
            // empty source.
            const std::optional<SymLink> link = manager.FindSymLink(String(prefix));
            return link ? link->source.CStr() : "<none>";
        }

        std::vector<std::string> PackManifests() const
        {
            std::vector<std::string> paths;
            for (std::size_t i = 0; i < manager.GetPackCount(); ++i)
                paths.push_back(manager.GetPack(i)->manifestPath.CStr());
            return paths;
        }

        static void Record(void* self, const FileSystemEvent* event)
        {
            static_cast<FileSystemStartupTest*>(self)->events.push_back(std::to_string(event->kind) + " " +
                                                                        event->path.CStr());
        }

        // Kind, certificate and version of the document's header.
        std::string HeaderOf(const char* path)
        {
            // Pulls nodes until the document node turns up. A file that cannot be opened gives no
            // reader and falls through to the marker.
            const std::unique_ptr<DataReader> reader = OpenXmlDataReader(String(path), manager);
            while (reader && reader->Next())
            {
                if (reader->GetNodeType() != DataPullNode::kDocument)
                    continue;
                const DataDocumentInfo& info = *reader->GetDocumentInfo();
                return std::string(info.kind.CStr()) + " " + std::to_string(info.certificate) + " " +
                       std::to_string(info.version);
            }
            return "<none>";
        }

        std::vector<std::string> events;
    };
}

TEST_F(FileSystemStartupTest, VfsIniAddsLinksRegistersModsAndPreloadsArchivesAtDepthTwo)
{
    WriteManifest("root://mods/extra.mod");
    WriteRoot("deep.tvx", "deep");
    WriteRoot("shallow.tvx", "shallow");
    WriteDocument("vfs.ini", "VFSC", 1, 0, [](DataWriter& w) {
        Element(w, "SymLinks", {}, [](DataWriter& links) {
            Element(links, "SymLink", {"Data", "ROOT://Assets\\"});
            Element(links, "SymLink", {"data", "root://other/"});
            Element(links, "SymLink", {"gfx", "root://gfx/"});
        });
        Element(w, "DlcMode", {"DM_USER"});
        // Neither a Tvx of depth 1 nor its attribute touches the mode.
        Element(w, "Tvx", {"root://shallow.tvx"});
        Element(w, "Mods", {}, [](DataWriter& mods) { Element(mods, "Mod", {"ROOT://Mods/Extra.mod"}); });
        Element(w, "Archives", {}, [](DataWriter& archives) { Element(archives, "Tvx", {"root://deep.tvx"}); });
    });

    ASSERT_TRUE(manager.ReadVfsIni(String("vfs.ini")));
    EXPECT_EQ(LinkSource("data"), "root://assets/");
    EXPECT_EQ(LinkSource("gfx"), "root://gfx/");
    // Lookups take the prefix as it stands: stored as data, it is not found as Data.
    EXPECT_EQ(LinkSource("Data"), "<none>");
    EXPECT_EQ(manager.GetRequestedDlcMode(), DM_USER);
    EXPECT_EQ(PackManifests(), std::vector<std::string>{"root://mods/extra.mod"});
    EXPECT_TRUE(manager.IsArchivePreloaded(String("root://deep.tvx")));
    EXPECT_FALSE(manager.IsArchivePreloaded(String("root://shallow.tvx")));
}

TEST_F(FileSystemStartupTest, EachModThatDoesNotLoadIsNamedWithItsReasonAndTheRestLoad)
{
    WriteManifest("root://mods/good.mod");
    WriteManifest("root://mods/whole.mod");
    std::ifstream file(Root() + "mods/whole.mod", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 100u);
    WriteRoot("mods/cut.mod", whole.substr(0, whole.size() / 2));
    WriteRoot("mods/empty.mod", "");
    WriteDocument("mods/other.mod", "VFSC", 1, 0, [](DataWriter&) {});
    // Links to a manifest: one inside the game folder, one leading out.
    std::filesystem::create_symlink("whole.mod", Root() + "mods/inside.mod");
    // This copy is a complete manifest, so it is refused for its place outside the game folder and
    // not for its content, by path as well as through a link.
    std::filesystem::copy_file(Root() + "mods/whole.mod", sandbox.PathOf("outside.mod"));
    std::filesystem::create_symlink(sandbox.PathOf("outside.mod"), Root() + "mods/leaving.mod");
    std::filesystem::create_symlink("loop.mod", Root() + "mods/loop.mod");
    const std::vector<const char*> mods = {"mods/missing.mod", "../../outside.mod", "mods/cut.mod",
                                           "mods/empty.mod",   "mods/other.mod",    "mods/good.mod",
                                           "mods/inside.mod",  "mods/leaving.mod",  "mods/loop.mod"};
    WriteDocument("vfs.ini", "VFSC", 1, 0, [&](DataWriter& w) {
        Element(w, "Mods", {}, [&](DataWriter& list) {
            for (const char* mod : mods)
                Element(list, "Mod", {mod});
        });
    });

    ::testing::internal::CaptureStderr();
    // Reading the ini succeeds although seven of the nine mods fail; each failure is reported and
    // the next mod is tried.
    ASSERT_TRUE(manager.ReadVfsIni(String("vfs.ini")));
    const std::string said = ::testing::internal::GetCapturedStderr();
    // A pack reached through a link keeps the name it was listed under, mods/inside.mod and not
    // mods/whole.mod.
    EXPECT_EQ(PackManifests(), (std::vector<std::string>{"mods/good.mod", "mods/inside.mod"}));
    // One line for each mod in list order, so the text also shows the order in which they are
    // tried.
    const std::vector<std::string> lines = {
        "Pack manifest [mods/missing.mod] not loaded: there is no such file\n",
        "Pack manifest [../../outside.mod] not loaded: it lies outside the game folder\n",
        "Pack manifest [mods/cut.mod] refused: its XML is cut off or broken\n",
        "Pack manifest [mods/empty.mod] not loaded: it is empty\n",
        "Pack manifest [mods/other.mod] refused: it is a \"VFSC\" document, not a pack manifest (\"VFSM\")\n",
        // The manifests that load are empty ones.
        "Pack manifest [mods/good.mod]: its FileList holds no entries\n",
        "Pack manifest [mods/inside.mod]: its FileList holds no entries\n",
        "Pack manifest [mods/leaving.mod] refused: it is a link to " +
            std::filesystem::canonical(sandbox.PathOf("outside.mod")).string() + ", outside the game folder\n",
        "Pack manifest [mods/loop.mod] not loaded: it is a link that leads round in a loop\n",
    };
    std::string expected;
    for (const std::string& line : lines)
        expected += line;
    EXPECT_EQ(said, expected);
}

TEST_F(FileSystemStartupTest, DlcModeNamesAreExactAndUnknownOnesMeanTheDefault)
{
    const struct
    {
        const char* name;
        std::int32_t mode;
    } cases[] = {{"DM_GAME", DM_GAME}, {"DM_NOPE", DM_DEFAULT}, {"DM_ALL_USERS", DM_ALL_USERS},
                 {"dm_user", DM_DEFAULT}, {"DM_USER", DM_USER}};
    // One manager reads the files in turn, so an unknown name has to set DM_DEFAULT and not leave
    // the mode of the name before. Case counts: dm_user is not DM_USER.
    for (const auto& c : cases)
    {
        WriteVfsIniWithMode(c.name);
        ASSERT_TRUE(manager.ReadVfsIni(String("vfs.ini"))) << c.name;
        EXPECT_EQ(manager.GetRequestedDlcMode(), c.mode) << c.name;
    }
}

TEST_F(FileSystemStartupTest, AVfsIniOfAnotherKindOrMissingIsIgnored)
{
    WriteVfsIniWithMode("DM_USER");
    ASSERT_TRUE(manager.ReadVfsIni(String("vfs.ini")));
    WriteDocument("other.ini", "VFSM", 1, 0, [](DataWriter& w) {
        Element(w, "SymLinks", {}, [](DataWriter& links) { Element(links, "SymLink", {"x", "root://x/"}); });
        Element(w, "DlcMode", {"DM_GAME"});
    });
    // The kind is checked before the content takes effect: neither the link x nor the mode DM_GAME
    // gets through.
    EXPECT_FALSE(manager.ReadVfsIni(String("other.ini")));
    EXPECT_FALSE(manager.ReadVfsIni(String("missing.ini")));
    EXPECT_FALSE(manager.HasSymLink(String("x")));
    EXPECT_EQ(manager.GetRequestedDlcMode(), DM_USER);
}

TEST_F(FileSystemStartupTest, WrittenVfsIniReadsBackWithItsHeader)
{
    WriteManifest("root://a.mod");
    WriteManifest("root://b.mod");
    WriteDocument("vfs.ini", "VFSC", 0x1234567890ull, 5, [](DataWriter& w) {
        Element(w, "SymLinks", {}, [](DataWriter& links) {
            Element(links, "SymLink", {"one", "root://1/"});
            Element(links, "SymLink", {"two", "save://2/"});
        });
        Element(w, "Mods", {}, [](DataWriter& mods) {
            // b comes before a, so that the order kept from the file differs from name order.
            Element(mods, "Mod", {"root://b.mod"});
            Element(mods, "Mod", {"root://a.mod"});
        });
    });
    ASSERT_TRUE(manager.ReadVfsIni(String("vfs.ini")));
    ASSERT_TRUE(manager.SetDlcMode(DM_USER));
    ASSERT_TRUE(manager.WriteVfsIni(String("root://written.ini")));

    ResourceManager other;
    other.SetRootFolder(String(Root().c_str()));
    other.ClearMounts();
    ASSERT_TRUE(other.ReadVfsIni(String("written.ini")));
    EXPECT_EQ(other.GetRequestedDlcMode(), DM_USER);
    ASSERT_EQ(other.GetPackCount(), 2u);
    EXPECT_STREQ(other.GetPack(0)->manifestPath.CStr(), "root://b.mod");
    EXPECT_STREQ(other.GetPack(1)->manifestPath.CStr(), "root://a.mod");
    EXPECT_STREQ(other.FindSymLink(String("one"))->source.CStr(), "root://1/");
    EXPECT_STREQ(other.FindSymLink(String("two"))->source.CStr(), "save://2/");

    // Written again by the second reader: the first file's header survives.
    ASSERT_TRUE(other.WriteVfsIni(String("root://again.ini")));
    // 0x1234567890 is 78187493520 in decimal, and 5 is the version; both have passed through two
    // reads and two writes.
    EXPECT_EQ(HeaderOf("root://again.ini"), "VFSC 78187493520 5");
}

TEST_F(FileSystemStartupTest, AManagerThatReadNoVfsIniWritesTheDefaultHeader)
{
    ASSERT_TRUE(manager.WriteVfsIni(String("root://fresh.ini")));
    // Without an ini to take it from, the certificate is the largest 64-bit value, 2^64 - 1, and
    // the version is 0.
    EXPECT_EQ(HeaderOf("root://fresh.ini"), "VFSC 18446744073709551615 0");
    EXPECT_FALSE(manager.WriteVfsIni(String("pack://nowhere.ini")));
}

TEST_F(FileSystemStartupTest, ADlcManifestThatIsALinkOutOfTheDlcFolderIsRefusedByName)
{
    manager.LoadDlcPacks();
    // The game folder lies outside the DLC folder.
    WriteManifest("root://elsewhere.mod");
    const std::string target = manager.GetPhysicalPath(String("root://elsewhere.mod")).CStr();
    // create_symlink makes no parent folders, so the DLC folder has to exist on disk by now.
    std::filesystem::create_symlink(target, manager.GetPhysicalPath(String("dlc://linked.mod")).CStr());

    const std::string expected = "Pack manifest [dlc://linked.mod] refused: it is a link to " +
                                 std::filesystem::canonical(target).string() + ", outside the DLC folder\n";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(manager.LoadDlcPack(String("dlc://linked.mod")));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
    EXPECT_EQ(manager.GetPackCount(), 0u);
}

TEST_F(FileSystemStartupTest, DlcScansReportFilesAndLoadedManifests)
{
    ASSERT_TRUE(manager.AddEventHandler(FileSystemEventHandler{this, &FileSystemStartupTest::Record}));
    // An object and function pair can be added once, and a null function is refused.
    EXPECT_FALSE(manager.AddEventHandler(FileSystemEventHandler{this, &FileSystemStartupTest::Record}));
    EXPECT_FALSE(manager.AddEventHandler(FileSystemEventHandler{this, nullptr}));

    // An empty folder, or one with only a sub-folder, says nothing.
    manager.LoadDlcPacks();
    ASSERT_TRUE(manager.CreateDirectories(String("dlc://sub/")));
    manager.RescanDlc();
    EXPECT_TRUE(events.empty());

    ASSERT_TRUE(manager.WriteFile(String("dlc://readme.txt"), "x", 1));
    manager.RescanDlc();
    // Event 3 carries no path and comes once for a scan that sees a file, even one that is no
    // manifest.
    EXPECT_EQ(events, std::vector<std::string>{"3 "});

    events.clear();
    WriteManifest("dlc://extra.mod");
    manager.RescanDlc();
    // The manifest is reported when it loads, before the event for the scan as a whole; readme.txt
    // still gives no event of its own.
    EXPECT_EQ(events, (std::vector<std::string>{"1 dlc://extra.mod", "3 "}));

    // Registered already: only the scan is reported.
    events.clear();
    manager.RescanDlc();
    EXPECT_EQ(events, std::vector<std::string>{"3 "});
    EXPECT_FALSE(manager.LoadDlcPack(String()));
    EXPECT_FALSE(manager.LoadDlcPack(String("dlc://missing.mod")));

    // Removal needs the same object and function as the add. The scan after it still finds both
    // files, but this handler hears nothing.
    ASSERT_TRUE(manager.RemoveEventHandler(FileSystemEventHandler{this, &FileSystemStartupTest::Record}));
    events.clear();
    manager.RescanDlc();
    EXPECT_TRUE(events.empty());
}

TEST_F(FileSystemStartupTest, SetDlcModeLoadsThePacksOfTheNewFolderOnlyWhenTheMoveWorks)
{
    // A second manager puts the pack into the DM_USER folder; both managers resolve that mode to
    // the same place.
    ResourceManager writer;
    writer.ClearMounts();
    ASSERT_TRUE(writer.SetDlcMode(DM_USER));
    Pack pack;
    ASSERT_TRUE(writer.WritePackManifest(String("dlc://user.mod"), &pack));

    // DM_COUNT is not accepted as a mode: the call fails, and a failed move loads nothing.
    EXPECT_FALSE(manager.SetDlcMode(DM_COUNT));
    EXPECT_EQ(manager.GetPackCount(), 0u);
    ASSERT_TRUE(manager.SetDlcMode(DM_USER));
    EXPECT_EQ(PackManifests(), std::vector<std::string>{"dlc://user.mod"});
}

TEST_F(FileSystemStartupTest, ResourceIniReadsByPositionAndCutsLongTexts)
{
    // Both are longer than the 31 characters kept for a text: the 40 and the 50 are each cut to
    // 31.
    const std::string longExtension(40, 'e');
    const std::string longDescription(50, 'd');
    WriteDocument("resource.ini", "CNFG", 1, 9, [&](DataWriter& w) {
        Element(w, "Extensions", {}, [&](DataWriter& list) {
            Element(list, "Extension", {"RTA_TEXTURE", "dds", "DirectDraw surface"});
            Element(list, "Extension", {"RTA_SOUND", longExtension.c_str(), longDescription.c_str()});
            // An unknown kind is not dropped but filed under kind 0. The element named Other is
            // skipped although its kind is known.
            Element(list, "Extension", {"RTX_BOGUS", "zzz", "unknown kind"});
            Element(list, "Other", {"RTA_MODEL", "nope", "not an extension"});
            // Exactly 31 characters, the longest text kept whole. The temporary string lives until
            // Element returns.
            Element(list, "Extension", {"RTA_TEXTURE", "png", std::string(31, 'p').c_str()});
        });
    });
    ResourceExtensionTable table;
    {
        ResourceExtensions extensions(table, manager);
        ASSERT_TRUE(extensions.Init());
        EXPECT_EQ(extensions.GetVersion(), 9);
        const std::uint32_t texture = FindResourceKind("RTA_TEXTURE");
        const std::uint32_t sound = FindResourceKind("RTA_SOUND");
        ASSERT_EQ(table.Count(texture), 2u);
        EXPECT_STREQ(table.Get(texture, 0)->extension.CStr(), "dds");
        EXPECT_STREQ(table.Get(texture, 0)->description.CStr(), "DirectDraw surface");
        EXPECT_EQ(table.Get(texture, 1)->description.Length(), 31u);
        ASSERT_EQ(table.Count(sound), 1u);
        EXPECT_EQ(std::string(table.Get(sound, 0)->extension.CStr()), longExtension.substr(0, 31));
        EXPECT_EQ(std::string(table.Get(sound, 0)->description.CStr()), longDescription.substr(0, 31));
        ASSERT_EQ(table.Count(0), 1u);
        EXPECT_STREQ(table.Get(0, 0)->extension.CStr(), "zzz");
        EXPECT_EQ(table.Count(FindResourceKind("RTA_MODEL")), 0u);

        // Written in kind order and read back the same.
        ASSERT_TRUE(extensions.WriteIni());
        // A new table, so that nothing left in the first can pass for text read from the file.
        ResourceExtensionTable again;
        ResourceExtensions reread(again, manager);
        ASSERT_TRUE(reread.ReadIni());
        EXPECT_EQ(reread.GetVersion(), 9);
        // Kind 0 is included, so the entry of unknown kind has to survive the round trip too.
        for (std::uint32_t kind = 0; kind < kResourceKindCount; ++kind)
        {
            ASSERT_EQ(again.Count(kind), table.Count(kind)) << kind;
            for (std::uint32_t i = 0; i < table.Count(kind); ++i)
            {
                EXPECT_STREQ(again.Get(kind, i)->extension.CStr(), table.Get(kind, i)->extension.CStr());
                EXPECT_STREQ(again.Get(kind, i)->description.CStr(), table.Get(kind, i)->description.CStr());
            }
        }
    }
    // The holder took its texts with it.
    EXPECT_EQ(table.Count(FindResourceKind("RTA_TEXTURE")), 0u);
}

TEST_F(FileSystemStartupTest, ResourceIniKeepsEmptyDescriptionsAndNoEmptyExtensions)
{
    // An older file's entry can lack its empty description, and a
    // hand-written one can hold an empty extension.
    ResourceExtensionTable table;
    ASSERT_TRUE(table.Add(1, "dds", ""));
    // Accepted by the table, but it does not come back from the file.
    ASSERT_TRUE(table.Add(1, "", "nameless"));
    ASSERT_TRUE(table.Add(1, "png", "Portable"));
    {
        ResourceExtensions extensions(table, manager);
        ASSERT_TRUE(extensions.WriteIni());
    }
    std::string text = sandbox.Folder().ReadText("root/resource.ini");
    // The extra entries go in just before the closing tag, so they are read after dds and png.
    const std::size_t end = text.find("</Extensions>");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, "<Extension format=\"ENM: RTA_TEXTURE\" extension=\"STR: \" description=\"STR: empty\" />\n"
                     "<Extension format=\"ENM: RTA_TEXTURE\" extension=\"STR: tga\" />\n");
    WriteRoot("resource.ini", text);

    ResourceExtensionTable again;
    ResourceExtensions reread(again, manager);
    ASSERT_TRUE(reread.ReadIni());
    // dds and png from the table plus tga make 3. The two entries with an empty extension are
    // gone, and tga gets an empty description for the attribute it lacks.
    ASSERT_EQ(again.Count(1), 3u);
    EXPECT_STREQ(again.Get(1, 0)->extension.CStr(), "dds");
    EXPECT_STREQ(again.Get(1, 0)->description.CStr(), "");
    EXPECT_STREQ(again.Get(1, 1)->extension.CStr(), "png");
    EXPECT_STREQ(again.Get(1, 1)->description.CStr(), "Portable");
    EXPECT_STREQ(again.Get(1, 2)->extension.CStr(), "tga");
    EXPECT_STREQ(again.Get(1, 2)->description.CStr(), "");
}

TEST_F(FileSystemStartupTest, AMissingResourceIniLeavesTheTableAsItWas)
{
    ResourceExtensionTable table;
    ASSERT_TRUE(table.Add(1, "tga", "Targa"));
    ResourceExtensions extensions(table, manager);
    EXPECT_FALSE(extensions.ReadIni());
    // A read that finds no file must not clear the table first: the caller's entry is still there,
    // and the version stays 0.
    EXPECT_EQ(table.Count(1), 1u);
    EXPECT_EQ(extensions.GetVersion(), 0);
}

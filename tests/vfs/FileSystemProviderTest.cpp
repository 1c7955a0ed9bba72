/*
 * Checks how the file system providers map paths, guard their settings and work on the disk. The
 * first tests compare several kinds of provider by the paths they build, the settings they let
 * callers change and the access they offer. The disk tests drive a RootProvider directly with full
 * paths in a temporary folder and compare its answers with stat and with the folder itself. They
 * also hold it to Windows habits: backslashes, names that ignore case and file times in Windows
 * units.
 */
#include "vfs/DiskFileSystem.h"
#include "vfs/HttpProvider.h"
#include "vfs/MountProvider.h"
#include "vfs/PackProvider.h"
#include "vfs/RootProvider.h"
#include "vfs/SaveProvider.h"
#include "vfs/SystemProvider.h"

#include "support/StreamText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>

namespace
{
    String ProviderText(const std::string& text)
    {
        return String(text.c_str());
    }
}

TEST(FileSystemProvider, MakePhysicalPathReplacesTheSchemeByTheRoot)
{
    RootProvider root;
    root.SetRootPath(String("/game/"));
    SystemProvider system;
    HttpProvider http;
    MountProvider mount("mods", "/srv/mods/");
    struct Case
    {
        // Held by reference, so the providers declared above have to outlive the table.
        const FileSystemProvider& provider;
        const char* path;
        const char* physical;
    };
    const Case cases[] = {
        {root, "root://data/a.tml", "/game/data/a.tml"},
        {root, "data/a.tml", "/game/data/a.tml"},
        {system, "system:///etc/x.txt", "/etc/x.txt"},
        {system, "system://D:/x.txt", "D:/x.txt"},
        {http, "http://host/file", "http://host/file"},
        {mount, "mods://a/b", "/srv/mods/a/b"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.provider.MakePhysicalPath(String(c.path)).CStr(), c.physical) << c.path;
}

TEST(FileSystemProvider, NamesRootsAndAccessOfTheBuiltInProviders)
{
    RootProvider root;
    SystemProvider system;
    SaveProvider save;
    PackProvider pack;
    HttpProvider http;
    MountProvider mount("extra", "/x/");

    // The setters differ by provider: root keeps its name, system and save ignore a root path,
    // while pack takes one and a mount can be renamed.
    root.SetName(String("other"));
    system.SetRootPath(String("/somewhere/"));
    save.SetRootPath(String("/somewhere/"));
    pack.SetRootPath(String("/packs/"));
    mount.SetName(String("renamed"));
    EXPECT_STREQ(root.GetName().CStr(), "root");
    EXPECT_STREQ(system.GetRootPath().CStr(), "");
    EXPECT_STREQ(save.GetRootPath().CStr(), "");
    EXPECT_STREQ(pack.GetRootPath().CStr(), "/packs/");
    EXPECT_STREQ(mount.GetName().CStr(), "renamed");

    EXPECT_TRUE(root.CanRead() && root.CanWrite() && root.CanFind());
    EXPECT_TRUE(pack.CanRead());
    EXPECT_FALSE(pack.CanWrite());
    EXPECT_FALSE(http.CanWrite());
    EXPECT_TRUE(mount.CanRead() && mount.CanWrite());
    EXPECT_FALSE(mount.CanFind());
    EXPECT_TRUE(root.ConfinesPaths() && pack.ConfinesPaths() && mount.ConfinesPaths());
    EXPECT_FALSE(system.ConfinesPaths() || http.ConfinesPaths());

    // Nothing is registered with the pack provider, so it holds no file.
    EXPECT_FALSE(pack.IsFile(String("data/a.tml")));
    FreeSpace space;
    // Starts at 7 so that the 0 below has to come from the failing call, which clears the result.
    space.totalBytes = 7;
    EXPECT_FALSE(pack.GetFreeSpace(String("/"), space));
    EXPECT_EQ(space.totalBytes, 0u);
    EXPECT_EQ(mount.OpenStream(OpenRequest(), OpenMode::kRead), nullptr);
}

TEST(DiskProvider, FolderAndFileOperations)
{
    TempFolder folder;
    RootProvider disk;
    const String sub = ProviderText(folder.PathOf("sub"));

    // One level is made at a time: a missing parent fails, and so does a folder that exists
    // already. A trailing slash is accepted.
    EXPECT_FALSE(disk.CreateDirectory(ProviderText(folder.PathOf("missing/sub"))));
    EXPECT_TRUE(disk.CreateDirectory(ProviderText(folder.PathOf("sub/"))));
    EXPECT_FALSE(disk.CreateDirectory(sub));
    EXPECT_TRUE(disk.IsDirectory(sub));
    EXPECT_TRUE(disk.IsDirectory(ProviderText(folder.PathOf("sub\\"))));
    EXPECT_FALSE(disk.IsFile(sub));
    const String file = ProviderText(folder.Write("sub/a.txt", "hello"));
    EXPECT_TRUE(disk.IsFile(file));
    EXPECT_FALSE(disk.IsDirectory(file));
    EXPECT_FALSE(disk.IsFile(String()));
    EXPECT_FALSE(disk.IsDirectory(String()));

    // A folder has to be empty before it can be removed, so the file goes first.
    EXPECT_FALSE(disk.RemoveDirectory(sub));
    EXPECT_TRUE(disk.DeleteFile(file));
    EXPECT_FALSE(disk.DeleteFile(file));
    EXPECT_TRUE(disk.RemoveDirectory(sub));
    EXPECT_FALSE(disk.IsDirectory(sub));
    EXPECT_FALSE(disk.DeleteFile(String()));
    EXPECT_FALSE(disk.RemoveDirectory(String()));
}

TEST(DiskProvider, GetFileInfoReportsTypeSizeAndUnixTimes)
{
    TempFolder folder;
    RootProvider disk;
    const std::string file = folder.Write("a.bin", "12345");
    std::filesystem::create_directory(folder.PathOf("dir"));
    std::filesystem::create_symlink(file, folder.PathOf("link"));
    struct stat status;
    ASSERT_EQ(stat(file.c_str(), &status), 0);

    FileInfo info;
    ASSERT_TRUE(disk.GetFileInfo(ProviderText(file), info));
    EXPECT_EQ(info.type, FT_FILE);
    EXPECT_EQ(info.size, 5u);
    // Times here are whole Unix seconds, unlike those of the folder search, which come in Windows
    // file time.
    EXPECT_EQ(info.modificationTime, static_cast<std::uint64_t>(status.st_mtime));
    EXPECT_EQ(info.accessTime, static_cast<std::uint64_t>(status.st_atime));
    EXPECT_STREQ(info.name.CStr(), file.c_str());

    ASSERT_TRUE(disk.GetFileInfo(ProviderText(folder.PathOf("dir")), info));
    EXPECT_EQ(info.type, FT_DIRECTORY);
    EXPECT_STREQ(FileTypeName(info.type), "FT_DIRECTORY");
    ASSERT_TRUE(disk.GetFileInfo(ProviderText(folder.PathOf("link")), info));
    EXPECT_EQ(info.type, FT_SYMBOLIC_LINK);
    // The type describes the link itself, but the size is that of the file it leads to, the 5
    // bytes of a.bin.
    EXPECT_EQ(info.size, 5u);
    EXPECT_FALSE(disk.GetFileInfo(ProviderText(folder.PathOf("none")), info));
    EXPECT_STREQ(FileTypeName(99), "FT_UNKNOWN");
}

TEST(DiskProvider, FindListsAFolderWithNormalisedNamesAndRawFileTimes)
{
    TempFolder folder;
    RootProvider disk;
    const std::string file = folder.Write("Big.TXT", "0123456789");
    std::filesystem::create_directory(folder.PathOf("Sub"));
    struct stat status;
    ASSERT_EQ(stat(file.c_str(), &status), 0);

    std::map<std::string, FileInfo> found;
    FileInfo info;
    // The search leaves creationTime alone: the 42 set here is still in the entry found for
    // big.txt.
    info.creationTime = 42;
    std::unique_ptr<FindCursor> cursor = disk.FindFirst(ProviderText(folder.PathOf("")), info);
    ASSERT_NE(cursor, nullptr);
    // FindFirst has already filled info with an entry, so that one is stored before FindNext
    // overwrites it.
    do
        found[info.name.CStr()] = info;
    while (disk.FindNext(cursor.get(), info));
    EXPECT_TRUE(disk.FindClose(cursor));
    EXPECT_FALSE(disk.FindClose(cursor));

    // Names come back in lower case, though Big.TXT and Sub are what the disk holds.
    ASSERT_EQ(found.count("big.txt"), 1u);
    ASSERT_EQ(found.count("sub"), 1u);
    EXPECT_TRUE(found.count(".") && found.count(".."));
    EXPECT_EQ(found["big.txt"].type, FT_FILE);
    EXPECT_EQ(found["big.txt"].size, 10u);
    EXPECT_EQ(found["big.txt"].modificationTime,
              DiskFileSystem::ToFileTime(status.st_mtim.tv_sec, status.st_mtim.tv_nsec));
    EXPECT_EQ(found["big.txt"].creationTime, 42u);
    EXPECT_EQ(found["sub"].type, FT_DIRECTORY);
    EXPECT_EQ(found["sub"].size, 0u);
    // Folders report size and time as 0. The same info is reused from entry to entry, so both have
    // to be reset and not left over from a file.
    EXPECT_EQ(found["sub"].modificationTime, 0u);

    EXPECT_EQ(disk.FindFirst(ProviderText(folder.PathOf("sub/.")), info), nullptr);
    EXPECT_EQ(disk.FindFirst(ProviderText(folder.PathOf("none")), info), nullptr);
    // Unix time 0 lies 11644473600 seconds after the start of Windows file time in 1601, counted
    // here in units of 100 ns.
    EXPECT_EQ(DiskFileSystem::ToFileTime(0, 0), 116444736000000000ull);
}

TEST(DiskProvider, PathsWrittenOnWindowsFindTheirEntriesIgnoringCase)
{
    TempFolder folder;
    RootProvider disk;
    std::filesystem::create_directories(folder.PathOf("Data/Ships"));
    folder.Write("Data/Ships/Hull.TML", "hull");
    folder.Write("Data/a.txt", "lower");
    // Both names can exist side by side only on a file system that tells case apart, which this
    // test therefore needs.
    folder.Write("Data/A.txt", "upper");

    EXPECT_TRUE(disk.IsFile(ProviderText(folder.PathOf("data\\ships\\hull.tml"))));
    EXPECT_TRUE(disk.IsDirectory(ProviderText(folder.PathOf("DATA/SHIPS/"))));
    OpenRequest request;
    request.path = ProviderText(folder.PathOf("data/ships/hull.tml"));
    std::unique_ptr<Stream> stream = disk.OpenStream(request, OpenMode::kRead);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadText(*stream, 16), "hull");

    // The exact name wins over a name that differs only in case.
    request.path = ProviderText(folder.PathOf("Data/A.txt"));
    stream = disk.OpenStream(request, OpenMode::kRead);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadText(*stream, 16), "upper");

    // A file added after the folder was looked at is still found.
    EXPECT_FALSE(disk.IsFile(ProviderText(folder.PathOf("data/ships/new.tml"))));
    folder.Write("Data/Ships/New.tml", "new");
    EXPECT_TRUE(disk.IsFile(ProviderText(folder.PathOf("data/ships/new.tml"))));

    // A new file in a folder written in another case lands in that folder.
    request.path = ProviderText(folder.PathOf("DATA/ships/Out.txt"));
    stream = disk.OpenStream(request, OpenMode::kWrite);
    ASSERT_NE(stream, nullptr);
    stream.reset();
    EXPECT_TRUE(folder.Exists("Data/Ships/Out.txt"));
}

TEST(DiskProvider, GetFreeSpaceDescribesTheVolume)
{
    TempFolder folder;
    RootProvider disk;
    FreeSpace space;
    ASSERT_TRUE(disk.GetFreeSpace(ProviderText(folder.PathOf("")), space));
    EXPECT_GT(space.totalBytes, 0u);
    EXPECT_LE(space.freeBytes, space.totalBytes);
    // A file system can keep blocks back for the superuser, so availableBytes may be less than
    // freeBytes but not more.
    EXPECT_LE(space.availableBytes, space.freeBytes);
    EXPECT_EQ(space.usedBytes, space.totalBytes - space.freeBytes);
    EXPECT_FALSE(disk.GetFreeSpace(ProviderText(folder.PathOf("none")), space));
}

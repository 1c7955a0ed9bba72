/*
 * Runs a table of path-taking resource manager operations against a table of path forms that lead
 * out of the install folder, and expects each pair to be refused. SetUp fills "outside/" with
 * entries the operations could really use, so that a path getting through would show as success. A
 * snapshot of the sandbox taken at the end of SetUp is compared with a new one after each call,
 * which also catches an operation that answers no but has changed something. When the two differ,
 * Restore rebuilds "outside/" before the next pair.
 */
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include "support/RootFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // Entries of the sandbox by name: a file's text, or "<folder>" or
    // "<link>".
    using Snapshot = std::map<std::string, std::string>;

    // The length is passed explicitly so that a NUL inside the text stays part of the path;
    // building from c_str() would end the "NUL" form at its first NUL.
    String Bytes(const std::string& text)
    {
        return String(text.data(), static_cast<std::uint32_t>(text.size()));
    }

    // A hostile way of naming the entry "outside/<name>" of the sandbox from
    // the install folder "root/" beside it. The link "ext" stands for
    // "outside/dir/", so its ".." is "outside/".
    struct Form
    {
        const char* name;
        // Gets the sandbox without a trailing slash, and the target relative to "outside/". The
        // target may be empty, and the form then names "outside/" itself.
        std::function<std::string(const std::string& sandbox, const std::string& name)> make;
    };

    std::string WithBackslashes(std::string text)
    {
        for (char& c : text)
        {
            if (c == '/')
                c = '\\';
        }
        return text;
    }

    const Form kForms[] = {
        {"parent", [](const std::string&, const std::string& name) { return "root://../outside/" + name; }},
        {"parent without scheme", [](const std::string&, const std::string& name) { return "../outside/" + name; }},
        {"parent with backslashes",
         [](const std::string&, const std::string& name) { return "root://" + WithBackslashes("../outside/" + name); }},
        {"absolute",
         [](const std::string& sandbox, const std::string& name) { return "root://" + sandbox + "/outside/" + name; }},
        {"absolute without scheme",
         [](const std::string& sandbox, const std::string& name) { return sandbox + "/outside/" + name; }},
        // The system's calls stop at the NUL: the folder above the root.
        {"NUL",
         [](const std::string&, const std::string& name) { return std::string("root://..\0/outside/", 20) + name; }},
        {"link", [](const std::string&, const std::string& name) { return "ext://../" + name; }},
        {"scheme in capitals", [](const std::string&, const std::string& name) { return "ROOT://../outside/" + name; }},
        {"link prefix in capitals", [](const std::string&, const std::string& name) { return "EXT://../" + name; }},
    };

    // One path-taking operation: answers whether it refused the path.
    struct Operation
    {
        const char* name;
        const char* target; // the entry of "outside/" that the path names
        // True means refused. Where an operation also fills an output or changes the manager,
        // several entries check that as well, so a false answer with a result left behind does not
        // count as a refusal.
        std::function<bool(ResourceManager&, const String&)> refuses;
    };

    bool OpenRefused(ResourceManager& manager, const String& path, std::uint32_t mode)
    {
        // Local, so a stream that was opened after all is released on return, before the caller
        // takes its snapshot.
        std::unique_ptr<Stream> stream;
        std::int32_t format = ResourceManager::IsReadMode(mode) ? PT_UNKNOWN : PT_NOTNEEDED;
        return !manager.Open(path, mode, stream, format) && !stream;
    }

    class ContainmentTest : public RootFolderTest
    {
    protected:
        void SetUp() override
        {
            // The base goes first, since the steps below use its sandbox and manager.
            RootFolderTest::SetUp();
            WriteRoot("inside.txt", "inside");
            fs::create_directories(Outside() + "dir");
            sandbox.Folder().Write("outside/secret.txt", "secret");
            sandbox.Folder().Write("outside/dir/inner.txt", "inner");
            // DeleteDirectory without recursion is pointed here: a folder with entries could be
            // refused for not being empty, whatever its path.
            fs::create_directory(Outside() + "empty");
            ASSERT_TRUE(manager.AddSymLink(String("ext"), String(("system://" + Outside() + "dir/").c_str())));

            // Documents our writers make, put outside for the readers to be
            // pointed at: an empty manifest, a vfs.ini that adds a link, and
            // file statistics.
            // The manifest states the identity of root://inside.txt, so that
            // verifying the file against it would succeed.
            Pack pack;
            // Together with the size below, the 6 bytes of "inside", this makes the manifest match
            // the file, so a refusal by VerifyArchive cannot come from a mismatch.
            pack.md5 = manager.ComputeFileId(String("root://inside.txt"));
            pack.physicalSize = 6;
            ASSERT_TRUE(manager.WritePackManifest(System("evil.mod"), &pack));
            // The same manifest under a second extension, as the target for IsPackManifest.
            fs::copy_file(Outside() + "evil.mod", Outside() + "evil.xml");
            // The link exists just long enough to be written into vfs.ini. It is removed again so
            // that finding "leak" later means the file was read.
            ASSERT_TRUE(manager.AddSymLink(String("leak"), String("root://")));
            ASSERT_TRUE(manager.WriteVfsIni(System("vfs.ini")));
            ASSERT_TRUE(manager.RemoveSymLink(String("leak")));
            // One lookup and one open are made while statistics are on, so the file written below
            // comes from real use of the manager.
            manager.EnableFileStats();
            ASSERT_TRUE(manager.FileExists(String("root://inside.txt"), false));
            std::unique_ptr<Stream> stream;
            std::int32_t format = PT_NOTNEEDED;
            ASSERT_TRUE(manager.Open(String("root://inside.txt"), OpenMode::kRead, stream, format));
            manager.DisableFileStats();
            ASSERT_TRUE(manager.WriteFileStats(System("stats.log")));
            // Taken last: whatever is added to "outside/" after this point counts as a change.
            pristine = Take();
        }

        // Puts "outside/" back as SetUp made it, whatever an operation did.
        void Restore() const
        {
            // Removing everything first also clears entries an operation added, such as
            // "new/new.txt", which rewriting the recorded ones would leave behind.
            fs::remove_all(Outside());
            // The map is sorted by name, so a folder comes before what it holds: "outside/dir" is
            // made before "outside/dir/inner.txt" is written.
            for (const auto& [name, content] : pristine)
            {
                // Entries beside "outside", such as the install folder, are in the snapshot too
                // but are not rebuilt here.
                if (name.rfind("outside", 0) != 0)
                    continue;
                if (content == "<folder>")
                    fs::create_directories(sandbox.PathOf(name));
                else
                    sandbox.Folder().Write(name, content);
            }
        }

        // Ends in a slash, so names are appended directly.
        std::string Outside() const { return sandbox.PathOf("outside/"); }
        String System(const std::string& name) const { return String(("system://" + Outside() + name).c_str()); }

        // The state after SetUp, used both as the expected value of each comparison and as the
        // source for Restore.
        Snapshot pristine;

        // What an escape could change: the folders beside the root and
        // everything in "outside/".
        Snapshot Take() const
        {
            Snapshot snapshot;
            const std::string base = sandbox.PathOf("");
            // Entries at this level are recorded by name alone and not entered, so a change inside
            // the install folder does not count as an escape.
            for (const fs::directory_entry& entry : fs::directory_iterator(base))
                snapshot[entry.path().string().substr(base.size())] = "<folder>";
            // Iterating a folder that does not exist would throw. Returning early leaves its
            // entries out, so its deletion still shows as a difference.
            if (!fs::exists(Outside()))
                return snapshot;
            for (auto it = fs::recursive_directory_iterator(Outside()); it != fs::recursive_directory_iterator(); ++it)
            {
                // Cutting off the base gives names like "outside/dir/inner.txt", which do not
                // depend on where the sandbox lies.
                const std::string name = it->path().string().substr(base.size());
                // Asked before is_directory, which follows links and would report a link to a
                // folder as a folder.
                if (it->is_symlink())
                    snapshot[name] = "<link>";
                else if (it->is_directory())
                    snapshot[name] = "<folder>";
                else
                {
                    std::ifstream file(it->path(), std::ios::binary);
                    // The whole content is kept, so an overwrite shows even when the size stays
                    // the same.
                    snapshot[name] = std::string(std::istreambuf_iterator<char>(file), {});
                }
            }
            return snapshot;
        }
    };
}

// Reads, writes, deletes, listings and document readers alike: no hostile
// form of a path reaches the folder beside the install folder.
TEST_F(ContainmentTest, NoOperationReachesOutsideItsFolders)
{
    // The forms' plain counterparts do work, so a refusal below is the
    // form's doing.
    EXPECT_TRUE(manager.FileExists(String("root://inside.txt"), false));
    EXPECT_TRUE(manager.FileExists(String("ext://inner.txt"), false));

    // Each target suits its operation: readers of documents get a document of their kind, and
    // folder operations get a folder. With an unsuitable target the call could fail for a reason
    // unrelated to the path.
    const Operation operations[] = {
        {"ResolveProvider for reading", "secret.txt",
         [](ResourceManager& m, const String& p) { return !m.ResolveProvider(p, OpenMode::kRead).provider; }},
        {"ResolveProvider for writing", "secret.txt",
         [](ResourceManager& m, const String& p) { return !m.ResolveProvider(p, OpenMode::kWrite).provider; }},
        {"GetProviderRootOf", "secret.txt",
         [](ResourceManager& m, const String& p) { return m.GetProviderRootOf(p).IsEmpty(); }},
        {"Open for reading", "secret.txt",
         [](ResourceManager& m, const String& p) { return OpenRefused(m, p, OpenMode::kRead); }},
        {"Open for asynchronous reading", "secret.txt",
         [](ResourceManager& m, const String& p) { return OpenRefused(m, p, OpenMode::kReadAsync); }},
        {"Open for writing", "secret.txt",
         [](ResourceManager& m, const String& p) { return OpenRefused(m, p, OpenMode::kWrite); }},
        {"Open for writing a new file", "new/new.txt",
         [](ResourceManager& m, const String& p) { return OpenRefused(m, p, OpenMode::kWrite); }},
        {"FileExists", "secret.txt", [](ResourceManager& m, const String& p) { return !m.FileExists(p, false); }},
        {"DirectoryExists", "dir", [](ResourceManager& m, const String& p) { return !m.DirectoryExists(p); }},
        {"CreateDirectories", "made/deeper/",
         [](ResourceManager& m, const String& p) { return !m.CreateDirectories(p); }},
        {"DetectFileFormat", "secret.txt",
         [](ResourceManager& m, const String& p) { return m.DetectFileFormat(p) == PT_NOTNEEDED; }},
        {"GetPhysicalPath", "secret.txt",
         [](ResourceManager& m, const String& p) { return m.GetPhysicalPath(p).IsEmpty(); }},
        {"CopyPhysicalPath", "secret.txt",
         [](ResourceManager& m, const String& p) {
             char buffer[4096];
             return !m.CopyPhysicalPath(p, buffer, sizeof(buffer));
         }},
        {"GetFileInfo", "secret.txt",
         [](ResourceManager& m, const String& p) {
             FileInfo info;
             return !m.GetFileInfo(p, info);
         }},
        {"GetFileSize", "secret.txt", [](ResourceManager& m, const String& p) { return m.GetFileSize(p) == 0; }},
        {"GetFileType", "dir", [](ResourceManager& m, const String& p) { return m.GetFileType(p) == FT_UNKNOWN; }},
        {"GetContentId", "secret.txt", [](ResourceManager& m, const String& p) { return m.GetContentId(p) == 0; }},
        {"ComputeFileId", "secret.txt", [](ResourceManager& m, const String& p) { return m.ComputeFileId(p) == 0; }},
        {"GetFreeSpace", "dir",
         [](ResourceManager& m, const String& p) {
             FreeSpace space;
             return !m.GetFreeSpace(p, space);
         }},
        {"ReadFile", "secret.txt",
         [](ResourceManager& m, const String& p) {
             // Starts as null so that the check can tell whether a refused read still handed out a
             // buffer.
             void* buffer = nullptr;
             std::uint64_t size = 0;
             return !m.ReadFile(p, buffer, size) && !buffer;
         }},
        {"ReadWholeFile", "secret.txt", [](ResourceManager& m, const String& p) { return !m.ReadWholeFile(p); }},
        {"WriteFile", "secret.txt",
         [](ResourceManager& m, const String& p) { return !m.WriteFile(p, "overwritten", 11); }},
        {"DeleteFile", "secret.txt", [](ResourceManager& m, const String& p) { return !m.DeleteFile(p); }},
        {"DeleteDirectory", "empty", [](ResourceManager& m, const String& p) { return !m.DeleteDirectory(p, false); }},
        {"DeleteDirectory recursive", "",
         [](ResourceManager& m, const String& p) { return !m.DeleteDirectory(p, true); }},
        {"FindFiles recursive", "",
         [](ResourceManager& m, const String& p) {
             // The call's own answer is not used; a refusal is an empty result. The target is
             // "outside/" itself, which is full of files, so a search that got there would find
             // some.
             FileQuery query;
             query.path = p;
             query.recursion = SO_RECURSIVE;
             std::vector<FileInfo> found;
             m.FindFiles(query, found);
             return found.empty();
         }},
        {"LoadPackManifest", "evil.mod", [](ResourceManager& m, const String& p) { return !m.LoadPackManifest(p); }},
        {"LoadAndRegisterPack", "evil.mod",
         [](ResourceManager& m, const String& p) { return !m.LoadAndRegisterPack(p) && m.GetPackCount() == 0; }},
        {"LoadDlcPack", "evil.mod",
         [](ResourceManager& m, const String& p) { return !m.LoadDlcPack(p) && m.GetPackCount() == 0; }},
        {"IsPackManifest", "evil.xml", [](ResourceManager& m, const String& p) { return !m.IsPackManifest(p); }},
        {"WritePackManifest", "secret.txt",
         [](ResourceManager& m, const String& p) {
             // An empty manifest is enough: if it were written, it would replace the text of
             // secret.txt and the snapshot would differ.
             Pack pack;
             return !m.WritePackManifest(p, &pack);
         }},
        {"VerifyArchive", "evil.mod",
         [](ResourceManager& m, const String& p) { return !m.VerifyArchive(p, String("root://inside.txt")); }},
        {"ReadVfsIni", "vfs.ini",
         [](ResourceManager& m, const String& p) { return !m.ReadVfsIni(p) && !m.HasSymLink(String("leak")); }},
        {"WriteVfsIni", "secret.txt", [](ResourceManager& m, const String& p) { return !m.WriteVfsIni(p); }},
        {"PreloadArchive", "secret.txt",
         [](ResourceManager& m, const String& p) { return !m.PreloadArchive(p) && !m.IsArchivePreloaded(p); }},
        {"WriteFileStats", "secret.txt", [](ResourceManager& m, const String& p) { return !m.WriteFileStats(p); }},
        {"LoadFileStats", "stats.log", [](ResourceManager& m, const String& p) { return !m.LoadFileStats(p); }},
    };

    const std::string base = sandbox.PathOf("");
    // Drops the trailing slash, because the absolute forms add "/outside/" themselves.
    const std::string folder = base.substr(0, base.size() - 1);
    // One manager serves the whole run. Restore puts back files, not the manager's state, so a
    // pack or link that got in once could make later checks fail too.
    for (const Operation& operation : operations)
    {
        for (const Form& form : kForms)
        {
            const std::string path = form.make(folder, operation.target);
            // EXPECT and not ASSERT, so one failing pair does not hide the others; the message
            // names the operation and the form.
            EXPECT_TRUE(operation.refuses(manager, Bytes(path))) << operation.name << ", " << form.name;
            // Taken whatever the answer was, since an open for writing could empty secret.txt and
            // still report failure.
            const Snapshot after = Take();
            EXPECT_EQ(after, pristine) << operation.name << ", " << form.name;
            // Without this, a deleted secret.txt would make later operations look as if they had
            // refused the path when the file was simply gone.
            if (after != pristine)
                Restore();
        }
    }
}

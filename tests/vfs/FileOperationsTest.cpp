#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/ResourceManager.h"
#include "vfs/SpecialFolders.h"
#include "vfs/WholeFile.h"

#include "core/Md5.h"
#include "core/MemoryManager.h"

#include "support/CompressedEntry.h"
#include "support/RootFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
    class FileOperationsTest : public RootFolderTest
    {
    protected:
        // Registers one compressed entry "root://packed.bin" holding content.
        void RegisterPackedEntry(const std::vector<std::uint8_t>& content)
        {
            const std::vector<std::uint8_t> deflated = CompressedEntry::Deflate(content);
            sandbox.Folder().Write("root/data.tvx", deflated);
            Pack pack;
            auto* entry = new PackEntry;
            entry->SetAlias(String("root://packed.bin"));
            entry->source = String("data.tvx");
            entry->offset = 0;
            // The stored size is the deflated one and originalSize the unpacked one. They must not
            // be swapped: the size reported to callers is expected to equal the content's length,
            // while the data file holds just the deflated bytes.
            entry->size = deflated.size();
            entry->originalSize = content.size();
            entry->compression = PackEntry::kCompress;
            entry->randomAccess = false;
            // An arbitrary number rather than a real digest, so a content id of 77 can only have
            // come from the entry and not from hashing the bytes.
            entry->md5 = 77;
            ASSERT_TRUE(pack.AddEntry(entry));
            // The manifest has to be on disk before it can be loaded, so the entry is tested after
            // a full round trip through the file.
            ASSERT_TRUE(manager.WritePackManifest(String("root://p.mod"), &pack));
            ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://p.mod")));
        }

    };
}

TEST_F(FileOperationsTest, WholeFilesAreReadAndWritten)
{
    WriteRoot("empty.txt", "");
    // Both start with non-zero junk so that the checks below prove a failed read resets them to
    // null and 0.
    void* buffer = reinterpret_cast<void*>(1);
    std::uint64_t size = 1;
    EXPECT_FALSE(manager.ReadFile(String("root://empty.txt"), buffer, size));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(manager.ReadWholeFile(String("root://empty.txt")), nullptr);
    EXPECT_EQ(manager.ReadWholeFile(String("root://missing.txt")), nullptr);

    const std::string text = "written whole";
    EXPECT_FALSE(manager.WriteFile(String("root://w.txt"), nullptr, 4));
    EXPECT_FALSE(manager.WriteFile(String("root://w.txt"), text.data(), 0));
    ASSERT_TRUE(manager.WriteFile(String("root://deep/w.txt"), text.data(), text.size()));
    ASSERT_TRUE(manager.ReadFile(String("root://deep/w.txt"), buffer, size));
    EXPECT_EQ(std::string(static_cast<const char*>(buffer), size), text);
    // A successful ReadFile() leaves the buffer to the caller, who releases it through the memory
    // manager. ReadWholeFile() below returns an owning stream instead and needs no such call.
    MemoryManager::Free(buffer);

    const std::unique_ptr<MemoryStream> whole = manager.ReadWholeFile(String("root://deep/w.txt"));
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->Size(), text.size());
    EXPECT_EQ(std::string(static_cast<const char*>(whole->GetData()), text.size()), text);
}

TEST_F(FileOperationsTest, PackEntriesGiveTheirSizesAndIdsButNoFileInfo)
{
    const std::vector<std::uint8_t> content = CompressedEntry::Pattern(5000);
    RegisterPackedEntry(content);
    FileInfo info;
    // File information and type describe files on disk, so a packed entry has neither, although
    // its size, id and content can be read.
    EXPECT_FALSE(manager.GetFileInfo(String("root://packed.bin"), info));
    EXPECT_EQ(manager.GetFileType(String("root://packed.bin")), FT_UNKNOWN);
    EXPECT_EQ(manager.GetFileSize(String("root://packed.bin")), content.size());
    EXPECT_EQ(manager.GetContentId(String("root://packed.bin")), 77u);
    EXPECT_FALSE(manager.DeleteFile(String("root://packed.bin")));

    const std::unique_ptr<MemoryStream> whole = manager.ReadWholeFile(String("root://packed.bin"));
    ASSERT_NE(whole, nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(whole->GetData());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + whole->Size()), content);
}

TEST_F(FileOperationsTest, ContentIdsFollowTheContent)
{
    WriteRoot("a.bin", "same");
    WriteRoot("b.bin", "same");
    WriteRoot("c.bin", "other");
    const std::uint64_t a = manager.GetContentId(String("root://a.bin"));
    EXPECT_EQ(a, manager.GetContentId(String("root://b.bin")));
    EXPECT_NE(a, manager.GetContentId(String("root://c.bin")));
    // Hashing the same four bytes directly shows that the id of a loose file is the MD5 id of its
    // content, without the name playing a part.
    Md5 digest;
    digest.Update("same", 4);
    EXPECT_EQ(a, digest.FinalId());
}

TEST_F(FileOperationsTest, InformationPathsAndFreeSpace)
{
    WriteRoot("f.txt", "12345");
    EXPECT_EQ(manager.GetFileSize(String("root://f.txt")), 5u);
    EXPECT_EQ(manager.GetFileType(String("root://f.txt")), FT_FILE);
    EXPECT_GT(manager.GetFileModificationTime(String("root://f.txt")), 0u);
    EXPECT_EQ(manager.GetFileInfoSize(String("root://none.txt")), 0u);
    FileInfo info;
    EXPECT_FALSE(manager.GetFileInfo(String(), info));
    FreeSpace space;
    EXPECT_TRUE(manager.GetFreeSpace(String("root://"), space));
    EXPECT_GT(space.totalBytes, 0u);

    const std::string physical = Root() + "f.txt";
    EXPECT_EQ(manager.GetPhysicalPath(String("root://f.txt")).CStr(), physical);
    // One char more than the path, for the terminator. Passing physical.size() is therefore one
    // short and must be refused, while the full buffer size just fits.
    std::vector<char> buffer(physical.size() + 1, 'x');
    EXPECT_FALSE(manager.CopyPhysicalPath(String("root://f.txt"), buffer.data(), physical.size()));
    ASSERT_TRUE(manager.CopyPhysicalPath(String("root://f.txt"), buffer.data(), buffer.size()));
    EXPECT_EQ(std::string(buffer.data()), physical);
    // A path that climbs above its root with ".." is refused even though the buffer is large
    // enough.
    EXPECT_FALSE(manager.CopyPhysicalPath(String("root://../f.txt"), buffer.data(), buffer.size()));
}

TEST_F(FileOperationsTest, RecursiveDeletionRemovesTheDeepestFirstAndLeavesLinkedFolders)
{
    WriteRoot("tree/a.txt", "a");
    WriteRoot("tree/sub/b.txt", "b");
    WriteRoot("tree/sub/inner/c.txt", "c");
    WriteRoot("kept/k.txt", "k");
    // The link sits inside the tree but leads to a folder beside it. Deletion that followed it
    // would remove kept/k.txt, which is checked afterwards.
    std::filesystem::create_directory_symlink(Root() + "kept", Root() + "tree/link");
    EXPECT_FALSE(manager.DeleteDirectory(String("root://tree"), false));
    EXPECT_TRUE(manager.DeleteDirectory(String("root://tree"), true));
    EXPECT_FALSE(std::filesystem::exists(Root() + "tree"));
    EXPECT_TRUE(std::filesystem::exists(Root() + "kept/k.txt"));
    EXPECT_FALSE(manager.DeleteDirectory(String(), true));
    EXPECT_TRUE(manager.DeleteFile(String("root://kept/k.txt")));
    EXPECT_FALSE(manager.DeleteFile(String("root://kept/k.txt")));
}

TEST_F(FileOperationsTest, DeletingALinkedFolderRemovesTheLinkAndNothingItLeadsTo)
{
    sandbox.Folder().Write("elsewhere.txt", "kept");
    std::filesystem::create_directory(sandbox.PathOf("elsewhere"));
    sandbox.Folder().Write("elsewhere/k.txt", "kept");
    for (const bool recursive : {false, true})
    {
        std::filesystem::create_directory_symlink(sandbox.PathOf("elsewhere"), Root() + "link");
        EXPECT_TRUE(manager.DeleteDirectory(String("root://link"), recursive)) << recursive;
        // symlink_status() looks at the link itself. A plain exists() follows links, so it would
        // also report false for a link left behind with its target gone.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Root() + "link"))) << recursive;
        EXPECT_EQ(sandbox.Folder().ReadText("elsewhere/k.txt"), "kept") << recursive;
    }
    // A link to a file is no folder.
    std::filesystem::create_symlink(sandbox.PathOf("elsewhere.txt"), Root() + "file");
    EXPECT_FALSE(manager.DeleteDirectory(String("root://file"), true));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(Root() + "file")));
}

TEST_F(FileOperationsTest, DocumentFactoriesPickTheCodecByFormat)
{
    {
        // The inner scope destroys the writer before the document is opened for reading. Close()
        // is not called here, so the file is complete only once the writer is gone.
        const std::unique_ptr<DataWriter> writer = OpenDataWriter(String("root://doc.tml"), PT_TML, manager);
        ASSERT_NE(writer, nullptr);
        writer->BeginDocument("TEST", 5, "me", "me", 1, 1, 42);
        writer->BeginElement("Item");
        writer->PushDepth();
        writer->WriteU32("n", 3);
        writer->EndElement();
    }
    // A reader can detect an unknown format from the content, but a writer has nothing to detect
    // it from. It is refused before a file is created.
    EXPECT_EQ(OpenDataWriter(String("root://zero.tml"), PT_UNKNOWN, manager), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Root() + "zero.tml"));

    const std::unique_ptr<DataReader> reader = OpenDataReader(String("root://doc.tml"), PT_UNKNOWN, manager);
    ASSERT_NE(reader, nullptr);
    std::string kind;
    while (kind.empty() && reader->Next())
    {
        if (reader->GetNodeType() == DataPullNode::kDocument)
            kind = reader->GetDocumentInfo()->kind.CStr();
    }
    EXPECT_EQ(kind, "TEST");

    WriteRoot("plain.txt", "just some text");
    EXPECT_EQ(OpenDataReader(String("root://plain.txt"), PT_UNKNOWN, manager), nullptr);
    // Naming a format switches detection off: the document that opened under PT_UNKNOWN is refused
    // when read as PT_BML.
    EXPECT_EQ(OpenDataReader(String("root://doc.tml"), PT_BML, manager), nullptr);
    EXPECT_NE(LoadDocument(String("root://doc.tml"), PT_UNKNOWN, manager), nullptr);
    EXPECT_EQ(LoadDocument(String("root://plain.txt"), PT_UNKNOWN, manager), nullptr);
}

TEST_F(FileOperationsTest, PathLoadsWholeFilesWithATerminator)
{
    WriteRoot("Mixed/T.txt", "abc");
    WriteRoot("empty.txt", "");
    WholeFile file;
    // The path is normalised to lower case; the letter case on disk is found again.
    ASSERT_TRUE(Path::LoadWholeFile(String(("system://" + Root() + "Mixed/T.txt").c_str()), file));
    // The size counts the three characters and leaves out the terminator that Text() relies on.
    EXPECT_EQ(file.Size(), 3u);
    EXPECT_STREQ(file.Text(), "abc");
    // The same object still holds "abc" from the load above, so the checks that follow show that a
    // failed load clears the old content.
    EXPECT_FALSE(Path::LoadWholeFile(String(("system://" + Root() + "empty.txt").c_str()), file));
    EXPECT_EQ(file.Data(), nullptr);
    EXPECT_EQ(file.Size(), 0u);
}

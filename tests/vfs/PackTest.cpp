/*
 * Tests packs from the manifest down to the bytes: a manifest is written, loaded or registered
 * through the manager, and its entries are then read by path like plain files. The archive's bytes
 * go to disk before the manifest is loaded, because loading refuses an entry whose archive is
 * missing or too short. Sound manifests go through the engine's own writer, while odd ones are
 * written attribute by attribute. A registered pack shadows the files on disk until it is
 * unregistered, so tests that loop over cases end each round with no pack left registered.
 */
#include "vfs/DataFormat.h"
#include "vfs/FileQuery.h"
#include "vfs/InflateStream.h"
#include "vfs/Pack.h"
#include "vfs/PackProvider.h"
#include "vfs/ResourceManager.h"
#include "vfs/SeekableInflateStream.h"
#include "vfs/SpecialFolders.h"

#include "core/DataWriter.h"
#include "core/Md5.h"
#include "core/MemoryManager.h"
#include "core/XmlDataCodec.h"

#include "support/CompressedEntry.h"
#include "support/RootFolderTest.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
    // Sets both sizes to the same value, as fits bytes stored as they are; tests of compressed
    // data overwrite originalSize and compression afterwards. The entry is a bare pointer meant
    // for Pack::AddEntry, and no test deletes it.
    PackEntry* Stored(const char* alias, std::uint64_t offset, std::uint64_t size, const char* source = "data.tvx")
    {
        auto* entry = new PackEntry;
        entry->SetAlias(String(alias));
        entry->source = String(source);
        entry->offset = offset;
        entry->size = size;
        entry->originalSize = size;
        return entry;
    }

    // The fields of an entry that the damage test varies. Its other attributes get fixed values in
    // WriteHandMadeEntry, so a row in a table stays short.
    struct HandMadeEntry
    {
        std::string alias;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        std::uint64_t originalSize = 0;
        bool compressed = false;
        std::uint32_t seekTableSize = 0;
        int attributes = 11; // fewer: the element ends early
    };

    // Goes around the engine's writer so that an element can stop short or carry an alias as
    // typed. The attributes count must lie between 0 and 11, the length of the table below.
    void WriteHandMadeEntry(DataWriter& writer, const HandMadeEntry& entry)
    {
        writer.BeginElement("File");
        writer.PushDepth();
        // The order here is the format: the reader takes attributes by position, not by name. Each
        // is a callable so that the loop can stop after any of them; with a count of 9, the last
        // one written is "type", and the seek table size and random access flag are left out.
        const std::function<void()> attributes[] = {
            [&] { writer.WriteString("alias", entry.alias.c_str()); },
            [&] { writer.WriteString("source", "data.tvx"); },
            [&] { writer.WriteBool("virtual", false); },
            [&] { writer.WriteU64("size", entry.size); },
            [&] { writer.WriteU64("originalSize", entry.originalSize); },
            [&] { writer.WriteEnum("compression", entry.compressed ? "CM_COMPRESS" : "CM_STORE"); },
            [&] { writer.WriteU64("offset", entry.offset); },
            [&] { writer.WriteU64("md5", 0); },
            [&] { writer.WriteEnum("type", "PT_BINARY"); },
            [&] { writer.WriteU32("seekTableSize", entry.seekTableSize); },
            [&] { writer.WriteBool("randomAccess", entry.seekTableSize != 0); },
        };
        for (int i = 0; i < entry.attributes; ++i)
            attributes[i]();
        // The element is closed properly even when attributes are left out, so the document stays
        // well formed and the one short entry is the only damage.
        writer.EndElement();
    }

    // Here the source is the alias of another entry instead of an archive, and the offset counts
    // from the start of that target. PackEntry::kNoOffset takes the target from its beginning.
    PackEntry* Virtual(const char* alias, const char* target, std::uint64_t offset, std::uint64_t size)
    {
        PackEntry* entry = Stored(alias, offset, size, target);
        entry->isVirtual = true;
        return entry;
    }

    // Adds pack helpers to the root folder fixture, which supplies the manager and the sandbox.
    // GoogleTest builds a new fixture for each test, so packs registered in one test do not reach
    // the next.
    class PackTest : public RootFolderTest
    {
    protected:
        // Writes the manifest of a pack of the given priority and entries.
        void WriteManifest(const char* path, std::uint32_t priority, std::vector<PackEntry*> entries)
        {
            // This pack lives only for the call. What a test later sees of its entries has gone
            // through the manifest on disk, so the pointers passed in should not be used
            // afterwards.
            Pack pack;
            pack.priority = priority;
            for (PackEntry* entry : entries)
                ASSERT_TRUE(pack.AddEntry(entry));
            // A failed ASSERT leaves only this helper, not the test that called it; the test then
            // goes on and fails at its own load.
            ASSERT_TRUE(manager.WritePackManifest(String(path), &pack));
        }

        // What a read of the path gives, or "<none>".
        std::string ReadAll(const char* path)
        {
            std::unique_ptr<Stream> stream;
            std::int32_t format = PT_NOTNEEDED;
            // A failed open gives a marker instead of an empty string, so a test can tell a
            // missing file from one without bytes.
            if (!manager.Open(String(path), OpenMode::kRead, stream, format))
                return "<none>";
            // The length comes from the stream, so for a pack entry this reads the entry's own
            // range and not the whole archive behind it.
            return ReadText(*stream, static_cast<std::uint32_t>(stream->Size()));
        }

        // Gives direct access to the provider the manager itself uses, for its folder walk and its
        // archive records. A cast to a reference cannot give null: it throws std::bad_cast if the
        // provider is of another type.
        PackProvider& Provider() { return dynamic_cast<PackProvider&>(*manager.FindProvider(String("pack"))); }

        // A manifest as only a hand can write it (the engine's writer keeps
        // the file names of sources), with its file list open.
        std::unique_ptr<DataWriter> BeginHandMadeManifest(const std::string& path)
        {
            std::unique_ptr<Stream> stream;
            std::int32_t format = PT_NOTNEEDED;
            // Returns null when the manifest cannot be opened for writing, which is why each
            // caller asserts on the result before using it.
            if (!manager.Open(String(path.c_str()), OpenMode::kWrite, stream, format))
                return nullptr;
            // release() gives up the stream here, so from this line on the writer alone is
            // responsible for it.
            auto writer = std::make_unique<DataWriter>(stream.release(), std::make_unique<XmlDataCodec>());
            writer->BeginDocument("VFSM", 1, "me", "me", 1, 1, 42);
            // The list is left open for the caller, who adds File elements, ends the list with one
            // more EndElement and then calls Close. Loading the manifest before that would read an
            // unfinished document.
            writer->BeginElement("FileList");
            writer->PushDepth();
            return writer;
        }

        // One entry of six bytes whose source stands as given.
        void WriteHandMadeManifest(const std::string& path, const char* alias, const std::string& source,
                                   bool isVirtual)
        {
            // Writes all eleven attributes in the order the reader expects, so whatever the load
            // refuses is due to the alias, the source or the virtual flag that the test passed in.
            const std::unique_ptr<DataWriter> writer = BeginHandMadeManifest(path);
            ASSERT_NE(writer, nullptr);
            writer->BeginElement("File");
            writer->PushDepth();
            writer->WriteString("alias", alias);
            writer->WriteString("source", source.c_str());
            writer->WriteBool("virtual", isVirtual);
            // Six bytes match the words the tests put into their files, such as "packed", "modded"
            // and "inside", so a read of the alias gives the whole word.
            writer->WriteU64("size", 6);
            writer->WriteU64("originalSize", 6);
            writer->WriteEnum("compression", "CM_STORE");
            // A virtual entry takes its target from the beginning, while a stored one needs a real
            // offset and starts at byte 0 of its source.
            writer->WriteU64("offset", isVirtual ? PackEntry::kNoOffset : 0);
            writer->WriteU64("md5", 0);
            writer->WriteEnum("type", "PT_TEXT");
            writer->WriteU32("seekTableSize", 0);
            writer->WriteBool("randomAccess", false);
            writer->EndElement();
            // The first EndElement closed the entry; this one closes the list that
            // BeginHandMadeManifest opened.
            writer->EndElement();
            ASSERT_EQ(writer->Close(true), 1);
        }
    };
}

// Writes a pack whose fields hold distinct values, then compares what comes back. Since attributes
// are read by position, two swapped fields would show up as swapped numbers.
TEST_F(PackTest, ManifestRoundTripPlacesTheArchiveNextToTheManifest)
{
    // The archive must exist and hold the range used below: offset 10 and size 20 end at byte 30
    // of 64. Without it the load would refuse the manifest.
    WriteRoot("mods/data.tvx", std::string(64, 'x'));
    Pack pack;
    pack.priority = 7;
    pack.version = 3;
    pack.providerCert = 99;
    PackEntry* entry = Stored("root://textures/a.dds", 10, 20);
    entry->originalSize = 55;
    entry->compression = PackEntry::kCompress;
    entry->md5 = 0x1122334455667788ull;
    entry->type = PT_BML;
    entry->seekTableSize = 12;
    entry->randomAccess = false;
    ASSERT_TRUE(pack.AddEntry(entry));
    pack.md5 = 42;
    pack.physicalSize = 64;
    ASSERT_TRUE(manager.WritePackManifest(String("root://mods/x.mod"), &pack));

    const std::unique_ptr<Pack> read = manager.LoadPackManifest(String("root://mods/x.mod"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->priority, 7u);
    EXPECT_EQ(read->version, 3u);
    EXPECT_EQ(read->providerCert, 99u);
    EXPECT_EQ(read->md5, 42u);
    EXPECT_EQ(read->physicalSize, 64u);
    EXPECT_STREQ(read->manifestPath.CStr(), "root://mods/x.mod");
    // Loading only parses and checks the manifest. Its entries stay out of path lookups until the
    // pack is registered.
    EXPECT_FALSE(read->registered);
    ASSERT_EQ(read->Entries().size(), 1u);
    const PackEntry& back = *read->Entries()[0];
    EXPECT_STREQ(back.alias.CStr(), "root://textures/a.dds");
    // The bare name "data.tvx" is joined to the folder of the manifest: x.mod lies in mods/, so
    // the archive is looked for in mods/ and not in the root.
    EXPECT_EQ(back.source.CStr(), "pack://" + Root() + "mods/data.tvx");
    EXPECT_EQ(back.offset, 10u);
    EXPECT_EQ(back.size, 20u);
    EXPECT_EQ(back.originalSize, 55u);
    EXPECT_EQ(back.compression, PackEntry::kCompress);
    EXPECT_EQ(back.md5, 0x1122334455667788ull);
    EXPECT_EQ(back.type, PT_BML);
    EXPECT_EQ(back.seekTableSize, 12u);
    EXPECT_FALSE(back.randomAccess);
    // The test never sets a priority on the entry; it takes the pack's 7, so that entries of
    // different packs can be ranked against each other.
    EXPECT_EQ(back.priority, 7u);

    EXPECT_FALSE(manager.WritePackManifest(String("root://y.mod"), nullptr));
    EXPECT_EQ(manager.LoadPackManifest(String("root://missing.mod")), nullptr);
}

// Two packs and a file on disk compete for one alias. The first round ties the priorities at 5, so
// the pack registered last wins; the second gives pack A a 6, which beats B although B still comes
// later.
TEST_F(PackTest, HigherOrLaterPacksWinAndUnregisteringRestores)
{
    WriteRoot("a.tvx", "from A");
    WriteRoot("b.tvx", "from B");
    WriteRoot("shared.txt", "from disk");
    const char* alias = "root://shared.txt";
    for (const std::uint32_t priorityOfA : {5u, 6u})
    {
        WriteManifest("root://a.mod", priorityOfA, {Stored(alias, 0, 6, "a.tvx")});
        WriteManifest("root://b.mod", 5, {Stored(alias, 0, 6, "b.tvx")});
        // Writing a manifest changes no lookup by itself. In the second round this also shows that
        // the first one left nothing registered.
        ASSERT_EQ(ReadAll(alias), "from disk");
        ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://a.mod")));
        ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://b.mod")));
        // Registering a manifest that is already registered is refused, and the count of 2 below
        // shows that no second copy was added.
        EXPECT_FALSE(manager.LoadAndRegisterPack(String("root://b.mod")));
        EXPECT_EQ(manager.GetPackCount(), 2u);
        EXPECT_EQ(ReadAll(alias), priorityOfA == 5 ? "from B" : "from A") << priorityOfA;

        ASSERT_TRUE(manager.UnregisterPack(String("root://b.mod")));
        EXPECT_FALSE(manager.IsPackRegistered(String("root://b.mod")));
        // With B gone, A answers in both rounds, whether it was hidden before by the tie or had
        // been winning all along.
        EXPECT_EQ(ReadAll(alias), "from A");
        // Packs can also be unregistered by pointer. Only A is left, so it has moved to or kept
        // index 0; the null from GetPack(0) afterwards shows that an index past the end is
        // harmless to ask for.
        ASSERT_TRUE(manager.UnregisterPack(manager.GetPack(0)));
        EXPECT_EQ(manager.GetPack(0), nullptr);
        EXPECT_EQ(ReadAll(alias), "from disk");
    }
}

// Each kind of lookup has to bring the path to the same form before it searches: lower case, with
// forward slashes. One that skipped this step would miss the entry for some spellings while the
// others still found it.
TEST_F(PackTest, EveryWayToAFileFindsItsEntryWhateverTheCaseOfThePath)
{
    WriteRoot("data.tvx", "caption");
    // As a hand writes it: the reader keeps aliases in lower case.
    WriteManifest("root://texts.mod", 0, {Stored("Localisation/Eng/Velmora9.lan", 0, 7)});
    ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://texts.mod")));

    for (const char* path : {"localisation/eng/velmora9.lan", "Localisation/eng/Velmora9.lan",
                             "LOCALISATION\\ENG\\VELMORA9.LAN"})
    {
        const String asked(path);
        EXPECT_EQ(ReadAll(path), "caption") << path;
        EXPECT_TRUE(manager.FileExists(asked, true)) << path;
        EXPECT_EQ(manager.GetFileSize(asked), 7u) << path;
        EXPECT_NE(manager.FindPackEntry(asked), nullptr) << path;
        const std::unique_ptr<MemoryStream> whole = manager.ReadWholeFile(asked);
        ASSERT_NE(whole, nullptr) << path;
        // The data is raw bytes without a promised terminator, so the string is built with the
        // explicit length of 7.
        EXPECT_EQ(std::string(static_cast<const char*>(whole->GetData()), 7), "caption");
    }
    // No such folder is created on disk here; it exists only because an entry's alias starts with
    // it.
    EXPECT_TRUE(manager.DirectoryExists(String("Localisation/ENG/")));
    FileQuery query;
    query.path = String("LOCALISATION/Eng/");
    std::vector<FileInfo> found;
    ASSERT_TRUE(manager.FindFiles(query, found));
    ASSERT_EQ(found.size(), 1u);
    // Found names come back in the stored lower-case form and not in the spelling of the query.
    EXPECT_STREQ(found[0].name.CStr(), "localisation/eng/velmora9.lan");
}

// Writes one complete entry with two names swapped and one entry that is an attribute short. The
// first must load by position and the second must vanish without spoiling the rest of the
// manifest.
TEST_F(PackTest, AttributesAreReadByPositionAndTheLastOneCompletesAnEntry)
{
    WriteRoot("data.tvx", "0123456789");
    {
        // The inner scope destroys the writer before the manifest is loaded, so the document is
        // complete on disk by then.
        const std::unique_ptr<DataWriter> opened = BeginHandMadeManifest("root://odd.mod");
        ASSERT_NE(opened, nullptr);
        DataWriter& writer = *opened;
        // "source" and "alias" swapped: the alias is read from position 0.
        writer.BeginElement("File");
        writer.PushDepth();
        writer.WriteString("source", "root://swapped.txt");
        writer.WriteString("alias", "data.tvx");
        writer.WriteBool("virtual", false);
        writer.WriteU64("size", 4);
        writer.WriteU64("originalSize", 4);
        writer.WriteEnum("compression", "CM_STORE");
        writer.WriteU64("offset", 2);
        writer.WriteU64("md5", 0);
        writer.WriteEnum("type", "PT_TEXT");
        writer.WriteU32("seekTableSize", 0);
        writer.WriteBool("randomAccess", false);
        writer.EndElement();
        // Ten attributes: never completed.
        writer.BeginElement("File");
        writer.PushDepth();
        writer.WriteString("alias", "root://short.txt");
        writer.WriteString("source", "data.tvx");
        writer.WriteBool("virtual", false);
        writer.WriteU64("size", 4);
        writer.WriteU64("originalSize", 4);
        writer.WriteEnum("compression", "CM_STORE");
        writer.WriteU64("offset", 0);
        writer.WriteU64("md5", 0);
        writer.WriteEnum("type", "PT_TEXT");
        writer.WriteU32("seekTableSize", 0);
        // The element ends without its eleventh attribute, the random access flag. An entry is
        // added only when that last one arrives, so this one never joins the pack.
        writer.EndElement();
        writer.EndElement();
        ASSERT_EQ(writer.Close(true), 1);
    }
    const std::unique_ptr<Pack> pack = manager.LoadPackManifest(String("root://odd.mod"));
    ASSERT_NE(pack, nullptr);
    // Dropping the short entry does not make the load fail: the manifest still gives a pack, with
    // the one completed entry in it.
    ASSERT_EQ(pack->Entries().size(), 1u);
    EXPECT_STREQ(pack->Entries()[0]->alias.CStr(), "root://swapped.txt");
    EXPECT_EQ(pack->Entries()[0]->source.CStr(), "pack://" + Root() + "data.tvx");
    EXPECT_EQ(pack->FindEntry(String("root://short.txt")), nullptr);
}

// Follows virtual entries through to real ranges of an archive, including a chain of two steps and
// a cycle. Entries stand before the targets they name, so resolving them cannot depend on the
// order of the list.
TEST_F(PackTest, VirtualEntriesBecomeRangesOfTheirTargets)
{
    // A manifest keeps only the file name of a source, so targets are named
    // by aliases without folders.
    WriteRoot("data.tvx", std::string(5000, '-') + std::string(100, 'a') + std::string(900, 'b'));
    // The stored target covers bytes 5000 to 5999 and ends exactly at the archive's last byte,
    // which is still a valid range.
    WriteManifest("root://v.mod", 1,
                  {Virtual("whole.txt", "target.txt", PackEntry::kNoOffset, 1000),
                   Virtual("part.txt", "chain.txt", 100, 3), Virtual("chain.txt", "target.txt", PackEntry::kNoOffset, 1000),
                   Stored("target.txt", 5000, 1000),
                   // A cycle has no target and stays virtual.
                   Virtual("loop1.txt", "loop2.txt", 0, 1), Virtual("loop2.txt", "loop1.txt", 0, 1)});
    std::unique_ptr<Pack> pack = manager.LoadPackManifest(String("root://v.mod"));
    ASSERT_NE(pack, nullptr);
    const PackEntry* whole = pack->FindEntry(String("whole.txt"));
    const PackEntry* part = pack->FindEntry(String("part.txt"));
    EXPECT_FALSE(whole->isVirtual);
    // With no offset of its own, the entry starts where its target does, at 5000, and its source
    // becomes the target's archive.
    EXPECT_EQ(whole->offset, 5000u);
    EXPECT_EQ(whole->source.CStr(), "pack://" + Root() + "data.tvx");
    // The offsets add up along the chain: part.txt starts 100 bytes into chain.txt, which starts
    // where target.txt does, so 5000 + 100 = 5100. That is just past the hundred a's, hence the
    // b's read below.
    EXPECT_EQ(part->offset, 5100u);
    EXPECT_TRUE(pack->FindEntry(String("loop1.txt"))->isVirtual);

    // The unresolved cycle does not stop the pack from being registered; its other entries work as
    // usual.
    ASSERT_TRUE(manager.RegisterPack(pack));
    EXPECT_EQ(ReadAll("part.txt"), "bbb");
}

// A range that does not fit its archive refuses the whole manifest, not just the entry. Otherwise
// the entry would hide a good file on disk behind something that cannot be read.
TEST_F(PackTest, CorruptArchivesAreRefusedAndShadowNothing)
{
    WriteRoot("data.tvx", std::string(100, 'p'));
    WriteRoot("a.txt", "disk");
    struct Case
    {
        const char* name;
        std::vector<PackEntry*> entries;
    };
    // The archive has 100 bytes. 90 + 11 ends at 101, and an offset of 101 is refused even with
    // size 0. In the wrapping case the 64-bit sum comes round to 39, so a plain test of offset
    // plus size would let it through. The virtual range ends at 8 + 4 = 12, which fits the archive
    // but not its ten-byte target.
    Case cases[] = {
        {"past the end", {Stored("root://a.txt", 90, 11)}},
        {"offset past the end", {Stored("root://a.txt", 101, 0)}},
        {"wrapping range", {Stored("root://a.txt", 50, ~std::uint64_t{0} - 10)}},
        {"no offset", {Stored("root://a.txt", PackEntry::kNoOffset, 4)}},
        {"missing archive", {Stored("root://a.txt", 0, 4, "gone.tvx")}},
        {"virtual range past its target", {Stored("t.txt", 0, 10), Virtual("root://a.txt", "t.txt", 8, 4)}},
    };
    for (Case& c : cases)
    {
        // Each round overwrites the same manifest, and each list of entries is used just once,
        // because the pointers are handed over here.
        WriteManifest("root://bad.mod", 9, c.entries);
        EXPECT_EQ(manager.LoadPackManifest(String("root://bad.mod")), nullptr) << c.name;
        EXPECT_FALSE(manager.LoadAndRegisterPack(String("root://bad.mod"))) << c.name;
        EXPECT_EQ(manager.GetPackCount(), 0u) << c.name;
        EXPECT_EQ(ReadAll("root://a.txt"), "disk") << c.name;
    }

    // Only a manifest written by hand can name an archive outside the root.
    WriteManifest("root://bad.mod", 9, {Stored("root://a.txt", 0, 4)});
    std::string text = sandbox.Folder().ReadText("root/bad.mod");
    const std::size_t archive = text.find("data.tvx");
    // Inserting at npos would throw, so the test stops here if the manifest does not hold the
    // archive's name as plain text.
    ASSERT_NE(archive, std::string::npos);
    // The new source, "../root/data.tvx", climbs out and comes back to the same existing archive.
    // The refusal is therefore for the path and not for a missing file.
    WriteRoot("bad.mod", text.insert(archive, "../root/"));
    EXPECT_EQ(manager.LoadPackManifest(String("root://bad.mod")), nullptr);
    EXPECT_EQ(ReadAll("root://a.txt"), "disk");
}

// Tries sources that lead elsewhere by absolute path, by scheme, over the network or through a
// parent folder, next to some that must still work. A manifest outside the root may use archives
// beside itself but not those above it.
TEST_F(PackTest, ManifestSourcesStayInsideTheirFolderOrTheEnginesFolders)
{
    const std::string outside = sandbox.PathOf("outside/");
    std::filesystem::create_directories(outside + "mods");
    sandbox.Folder().Write("outside/secret.txt", "secret");
    sandbox.Folder().Write("outside/secret.tvx", "secret");
    sandbox.Folder().Write("outside/mods/data.tvx", "modded");
    WriteRoot("data.tvx", "packed");
    WriteRoot("inside.txt", "inside");
    // Readable, so that an http:// source is refused for where it leads.
    manager.SetHttpStreamOpener([](const OpenRequest&, std::uint32_t) { return std::unique_ptr<Stream>(); });
    // A manifest in a folder of the system scheme has that folder as its own, which makes the
    // data.tvx beside it acceptable while ../secret.tvx is not.
    const std::string modFolder = "system://" + outside + "mods/";
    struct Case
    {
        const char* name;
        std::string manifest;
        const char* alias;
        std::string source;
        bool isVirtual;
        const char* content; // what the alias then reads; null when refused
    };
    // Refused sources point at files that exist or at a scheme that has an opener, so none is
    // turned down merely because it cannot be found. The last rows are the counterpart: the same
    // forms of source, but leading into the root.
    const Case cases[] = {
        {"archive by absolute path", "root://m.mod", "root://a.txt", "pack://" + outside + "secret.tvx", false,
         nullptr},
        {"file of the system scheme", "root://m.mod", "save://name.sav", "system://" + outside + "secret.txt", false,
         nullptr},
        {"virtual entry without a target", "root://m.mod", "save://name.sav", "system://" + outside + "secret.txt",
         true, nullptr},
        {"virtual entry on the network", "root://m.mod", "root://a.txt", "http://127.0.0.1/a.txt", true, nullptr},
        {"parent of a system folder's manifest", modFolder + "m.mod", "root://a.txt", "../secret.tvx", false, nullptr},
        {"archive beside a system folder's manifest", modFolder + "m.mod", "root://a.txt", "data.tvx", false, "modded"},
        {"archive by absolute path inside the root", "root://m.mod", "root://a.txt", "pack://" + Root() + "data.tvx",
         false, "packed"},
        {"virtual entry without a target inside the root", "root://m.mod", "root://a.txt", "root://inside.txt", true,
         "inside"},
    };
    for (const Case& c : cases)
    {
        WriteHandMadeManifest(c.manifest, c.alias, c.source, c.isVirtual);
        const String manifest(c.manifest.c_str());
        // Capture covers only the load and is ended before any check that could leave the test,
        // since GoogleTest allows one capture at a time.
        testing::internal::CaptureStderr();
        const bool registered = manager.LoadAndRegisterPack(manifest);
        const std::string message = testing::internal::GetCapturedStderr();
        if (c.content)
        {
            ASSERT_TRUE(registered) << c.name;
            EXPECT_EQ(ReadAll(c.alias), c.content) << c.name;
            // Without this the alias would stay shadowed, and the next case would be tested
            // against the wrong pack.
            ASSERT_TRUE(manager.UnregisterPack(manifest)) << c.name;
            continue;
        }
        EXPECT_FALSE(registered) << c.name;
        if (registered)
            manager.UnregisterPack(manifest);
        // A refusal must name the manifest, so that whoever made the pack can tell which file to
        // look at.
        EXPECT_NE(message.find("[" + c.manifest + "] refused"), std::string::npos) << c.name << ": " << message;
        // The game's own write of the alias stays in the alias's folder.
        EXPECT_TRUE(manager.WriteFile(String(c.alias), "game", 4)) << c.name;
        // Had the alias been bound to the outside source, the write above could have landed in
        // this file; its text shows that it did not.
        EXPECT_EQ(sandbox.Folder().ReadText("outside/secret.txt"), "secret") << c.name;
    }
}

// The entry covers the first six bytes of a longer file. Reading it as a range works, but both
// ways of writing, WriteFile and an open for writing, must fail.
TEST_F(PackTest, AnEntryThatIsARangeOfAFileIsNeverWritten)
{
    // A range of a plain file of the root: a write through its alias would
    // reach the whole file, which the disk cannot cut to a range.
    WriteRoot("inside.txt", "inside and more");
    // The entry is not virtual, yet its source is a plain file, so it becomes bytes 0 to 5 of
    // "inside and more".
    WriteHandMadeManifest("root://m.mod", "root://a.txt", "root://inside.txt", false);
    ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://m.mod")));
    EXPECT_EQ(ReadAll("root://a.txt"), "inside");

    EXPECT_FALSE(manager.WriteFile(String("root://a.txt"), "game", 4));
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    EXPECT_FALSE(manager.Open(String("root://a.txt"), OpenMode::kWrite, stream, format));
    // An open for writing that failed only after truncating the file would pass the checks above;
    // comparing the whole text catches it.
    EXPECT_EQ(sandbox.Folder().ReadText("root/inside.txt"), "inside and more");
    EXPECT_TRUE(manager.UnregisterPack(String("root://m.mod")));
}

// Covers folders that exist only as the leading part of aliases. The provider tells a folder from
// a file by the trailing slash, so the same name without it is no folder.
TEST_F(PackTest, PackFoldersNeedTheTrailingSlashAndListEntries)
{
    WriteRoot("data.tvx", "abcdef");
    WriteManifest("root://p.mod", 1, {Stored("root://dir/one.txt", 0, 3), Stored("root://dir/two.txt", 3, 3)});
    ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://p.mod")));
    PackProvider& provider = Provider();
    EXPECT_TRUE(provider.IsDirectory(String("root://dir/")));
    EXPECT_FALSE(provider.IsDirectory(String("root://dir")));
    EXPECT_TRUE(manager.DirectoryExists(String("root://dir/")));
    EXPECT_TRUE(manager.FileExists(String("root://dir/two.txt"), true));
    EXPECT_EQ(manager.GetPackEntrySize(String("root://dir/two.txt")), 3u);
    // A missing entry gives the largest 64-bit value, because 0 would look like an entry that
    // holds no bytes.
    EXPECT_EQ(manager.GetPackEntrySize(String("root://dir/three.txt")), ~std::uint64_t{0});
    // Keys hash up to a NUL: what follows one must not go unseen.
    EXPECT_FALSE(manager.FileExists(String("root://dir/two.txt\0x", 20), true));
    EXPECT_FALSE(manager.DirectoryExists(String("root://dir/\0x", 13)));

    std::vector<std::string> names;
    FileInfo info;
    // FindFirst already fills info with the first match, so the loop below uses it before it asks
    // for the next one.
    std::unique_ptr<FindCursor> cursor = provider.FindFirst(String("root://dir/"), info);
    ASSERT_NE(cursor, nullptr);
    do
    {
        EXPECT_EQ(info.type, FT_FILE);
        EXPECT_EQ(info.size, 3u);
        names.emplace_back(info.name.CStr());
    } while (provider.FindNext(cursor.get(), info));
    EXPECT_TRUE(provider.FindClose(cursor));
    // The walk promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"root://dir/one.txt", "root://dir/two.txt"}));
    // A folder without entries gives no cursor at all, which leaves nothing to step through or
    // close.
    EXPECT_EQ(provider.FindFirst(String("root://other/"), info), nullptr);
    EXPECT_EQ(ReadAll("root://dir/two.txt"), "def");
}

TEST_F(PackTest, ManifestsAreKnownByExtensionOrKind)
{
    // The .mod extension alone is enough: this file does not exist, so its content cannot have
    // been looked at.
    EXPECT_TRUE(manager.IsPackManifest(String("root://nowhere/x.mod")));
    WriteRoot("data.tvx", "x");
    WriteManifest("root://real.xml", 1, {});
    WriteRoot("plain.txt", "just text");
    // With any other extension the content decides. This file holds a manifest and is accepted,
    // while existing text and a missing file are not.
    EXPECT_TRUE(manager.IsPackManifest(String("root://real.xml")));
    EXPECT_FALSE(manager.IsPackManifest(String("root://plain.txt")));
    EXPECT_FALSE(manager.IsPackManifest(String("root://missing.xml")));
}

// Puts the same content into one archive twice, once as a single compressed stream and once in
// chunks with a seek table. The entry's attributes must pick the matching kind of stream, and both
// must give the same bytes.
TEST_F(PackTest, CompressedEntriesInflateWithOrWithoutSeekTable)
{
    const std::vector<std::uint8_t> content = CompressedEntry::Pattern(3000);
    const std::vector<std::uint8_t> plain = CompressedEntry::Deflate(content);
    const CompressedEntry::Chunked chunked = CompressedEntry::MakeChunked(content, 1024);
    std::vector<std::uint8_t> archive(plain);
    archive.insert(archive.end(), chunked.bytes.begin(), chunked.bytes.end());
    sandbox.Folder().Write("root/data.tvx", archive);

    PackEntry* stream = Stored("root://stream.bin", 0, plain.size());
    stream->compression = PackEntry::kCompress;
    stream->originalSize = content.size();
    stream->randomAccess = false;
    // The chunked copy was appended to the plain one, so its range starts where the plain one
    // ends.
    PackEntry* seekable = Stored("root://seekable.bin", plain.size(), chunked.bytes.size());
    seekable->compression = PackEntry::kCompress;
    seekable->originalSize = content.size();
    seekable->seekTableSize = chunked.tableSize;
    WriteManifest("root://c.mod", 1, {stream, seekable});
    ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://c.mod")));

    for (const char* path : {"root://stream.bin", "root://seekable.bin"})
    {
        std::unique_ptr<Stream> opened;
        std::int32_t format = PT_NOTNEEDED;
        ASSERT_TRUE(manager.Open(String(path), OpenMode::kRead, opened, format)) << path;
        // The casts give null for any other type, so exactly one of the two flags must be true for
        // each path. This notices a wrong choice even when the bytes come out right.
        const bool isSeekable = dynamic_cast<SeekableInflateStream*>(opened.get()) != nullptr;
        const bool isStream = dynamic_cast<InflateStream*>(opened.get()) != nullptr;
        EXPECT_EQ(isSeekable, std::string(path) == "root://seekable.bin") << path;
        EXPECT_EQ(isStream, !isSeekable) << path;
        std::vector<std::uint8_t> back(content.size());
        // One call must fill the whole buffer, although the stream has to inflate the data piece
        // by piece.
        EXPECT_EQ(opened->Read(back.data(), static_cast<std::uint32_t>(back.size())), content.size()) << path;
        EXPECT_EQ(back, content) << path;
    }
}

// Puts sound and damaged copies into one archive. Reads that return a whole file must give either
// the stored bytes or nothing, and damage in one entry must not affect the sound one.
TEST_F(PackTest, DamagedCompressedEntriesAreRefusedByTheWholeFileReads)
{
    const std::vector<std::uint8_t> content = CompressedEntry::Pattern(5000);
    std::vector<std::uint8_t> archive = CompressedEntry::Deflate(content);
    const std::uint64_t soundSize = archive.size();
    std::vector<PackEntry*> entries;
    const auto add = [&](const std::string& alias, const std::vector<std::uint8_t>& bytes) {
        PackEntry* entry = Stored(alias.c_str(), archive.size(), bytes.size());
        // The size of the archive so far is the offset of the new entry, so the entry has to be
        // made before its bytes are appended below.
        entry->compression = PackEntry::kCompress;
        entry->originalSize = content.size();
        entry->randomAccess = false;
        entries.push_back(entry);
        archive.insert(archive.end(), bytes.begin(), bytes.end());
    };
    const std::vector<CompressedEntry::Damage> damaged = CompressedEntry::DamagedCopies(content);
    for (std::size_t i = 0; i < damaged.size(); ++i)
        add("root://damaged" + std::to_string(i) + ".bin", damaged[i].bytes);
    // The sound copy was the first thing in the archive, so it starts at 0. Its size was noted
    // before the damaged copies made the archive grow.
    PackEntry* sound = Stored("root://sound.bin", 0, soundSize);
    sound->compression = PackEntry::kCompress;
    sound->originalSize = content.size();
    sound->randomAccess = false;
    entries.push_back(sound);
    sandbox.Folder().Write("root/data.tvx", archive);
    WriteManifest("root://d.mod", 1, entries);
    ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://d.mod")));

    void* buffer = nullptr;
    std::uint64_t size = 0;
    ASSERT_TRUE(manager.ReadFile(String("root://sound.bin"), buffer, size));
    EXPECT_EQ(std::vector<std::uint8_t>(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + size),
              content);
    // ReadFile allocates the buffer and leaves it to the caller, who must give it back through the
    // same memory manager.
    MemoryManager::Free(buffer);
    EXPECT_NE(manager.ReadWholeFile(String("root://sound.bin")), nullptr);
    for (std::size_t i = 0; i < damaged.size(); ++i)
    {
        const String path(("root://damaged" + std::to_string(i) + ".bin").c_str());
        EXPECT_FALSE(manager.ReadFile(path, buffer, size)) << damaged[i].name;
        // After a refusal the pointer must be null, so that a caller has no half-filled buffer to
        // use or to free.
        EXPECT_EQ(buffer, nullptr) << damaged[i].name;
        EXPECT_EQ(manager.ReadWholeFile(path), nullptr) << damaged[i].name;
    }
}

// A modder's pack with every kind of damage that leaves the rest usable:
// each is named once, with the manifest and the entry, and the sound
// entries still read.
TEST_F(PackTest, EachDamagedPieceOfAPackIsNamedOnceAndTheRestReads)
{
    const std::vector<std::uint8_t> content = CompressedEntry::Pattern(5000);
    std::vector<std::uint8_t> archive(content.begin(), content.begin() + 100);
    // These entries share the first 100 bytes of the archive and are judged while the manifest
    // loads. Messages count from 1, so short.bin at index 1 is "entry 2". The last one differs
    // from the first only in case; once in lower case, both have the same alias.
    std::vector<HandMadeEntry> entries = {
        {"sound.bin", 0, 100, 100},     {"short.bin", 0, 100, 100, false, 0, 9}, {"../up.bin", 0, 100, 100},
        {"/absolute.bin", 0, 100, 100}, {"tab\there.bin", 0, 100, 100},          {"SOUND.bin", 0, 50, 50},
    };
    const auto add = [&](const std::string& alias, const std::vector<std::uint8_t>& bytes, std::uint64_t declared,
                         std::uint32_t seekTableSize = 0) {
        // Here too the offset is the archive's size before the bytes are added. The attribute
        // count keeps its default of 11, so these entries load and their damage shows only when
        // they are read.
        entries.push_back({alias, archive.size(), bytes.size(), declared, true, seekTableSize});
        archive.insert(archive.end(), bytes.begin(), bytes.end());
    };
    // In zlib's convention, window bits of -15 mean raw deflate without a header and 31 means a
    // gzip wrapper. Both hold good data that lacks the zlib header an entry needs.
    add("raw.bin", CompressedEntry::DeflateWrapped(content, -15), content.size());
    add("gzip.bin", CompressedEntry::DeflateWrapped(content, 31), content.size());
    // A megabyte of zeros packs down to very little but is declared as 1000 bytes, so inflating
    // has to stop at the declared size.
    add("bomb.bin", CompressedEntry::Deflate(std::vector<std::uint8_t>(1u << 20, 0)), 1000);
    for (const CompressedEntry::Damage& damage : CompressedEntry::DamagedCopies(content))
        add(std::string("damaged ") + damage.name + ".bin", damage.bytes, content.size());
    const CompressedEntry::Chunked chunked = CompressedEntry::MakeChunked(content, 1024);
    // The chunks and their table are intact, but they hold 5000 bytes while the entry declares
    // 1000.
    add("table.bin", chunked.bytes, 1000, chunked.tableSize);
    // This sound entry must stay last, because the loop that expects failures leaves out the final
    // one.
    add("compressed.bin", CompressedEntry::Deflate(content), content.size());
    sandbox.Folder().Write("root/data.tvx", archive);
    {
        const std::unique_ptr<DataWriter> writer = BeginHandMadeManifest("root://d.mod");
        ASSERT_NE(writer, nullptr);
        for (const HandMadeEntry& entry : entries)
            WriteHandMadeEntry(*writer, entry);
        writer->EndElement();
        ASSERT_EQ(writer->Close(true), 1);
    }
    {
        // A list that is opened and closed again without entries is no error: the pack registers,
        // and only a message says that it is empty.
        const std::unique_ptr<DataWriter> writer = BeginHandMadeManifest("root://empty.mod");
        ASSERT_NE(writer, nullptr);
        writer->EndElement();
        ASSERT_EQ(writer->Close(true), 1);
    }

    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://d.mod")));
    EXPECT_TRUE(manager.LoadAndRegisterPack(String("root://empty.mod")));
    // Read twice, by the whole-file reads and a stream, as the game does.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Index 6 is the first entry made by the add helper; those before it were already dealt
        // with at load. The bound stops one short, to leave out compressed.bin.
        for (std::size_t i = 6; i + 1 < entries.size(); ++i)
        {
            const String path(entries[i].alias.c_str());
            void* buffer = nullptr;
            std::uint64_t size = 0;
            EXPECT_FALSE(manager.ReadFile(path, buffer, size)) << entries[i].alias;
            EXPECT_EQ(manager.ReadWholeFile(path), nullptr) << entries[i].alias;
            // The result is ignored on purpose: a stream may hand out some bytes before it meets
            // the damage. Only the message it causes, or must not repeat, matters here.
            ReadAll(entries[i].alias.c_str());
        }
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    // SOUND.bin replaced sound.bin, so only its 50 bytes come back instead of the 100 of the first
    // entry.
    EXPECT_EQ(ReadAll("sound.bin"), std::string(content.begin(), content.begin() + 50)) << "the later entry wins";
    EXPECT_EQ(ReadAll("compressed.bin"), std::string(content.begin(), content.end()));

    // Messages from loading give the entry's number as well as its alias, while those from reading
    // give just the alias. The tab in an alias appears as a backslash and a t, so it cannot break
    // up the line.
    const std::string entry = "Pack manifest [root://d.mod]: entry ";
    const std::vector<std::string> lines = {
        entry + "2 [short.bin] dropped: it has 9 of the 11 attributes an entry needs\n",
        entry + "3 [../up.bin] can never be read: its alias is absolute or climbs out with \"..\"\n",
        entry + "4 [/absolute.bin] can never be read: its alias is absolute or climbs out with \"..\"\n",
        entry + "5 [tab\\there.bin] can never be read: its alias holds a control character (a line break or a tab, "
                "say)\n",
        entry + "6 [sound.bin] has the alias of entry 1, which it replaces\n",
        "Pack manifest [root://empty.mod]: its FileList holds no entries\n",
        entry + "[raw.bin] refused: it is no zlib data (raw deflate or gzip, say)\n",
        entry + "[gzip.bin] refused: it is no zlib data (raw deflate or gzip, say)\n",
        entry + "[bomb.bin] refused: it inflates past its size\n",
        entry + "[damaged a bit flipped mid-stream.bin] refused: its checksum differs from its data\n",
        entry + "[damaged a wrong adler-32.bin] refused: its checksum differs from its data\n",
        entry + "[damaged the checksum cut off.bin] refused: it is cut off\n",
        entry + "[table.bin] refused: its seek table is damaged or declares another size\n",
    };
    std::string expected;
    for (const std::string& line : lines)
        expected += line;
    // The whole output is compared, so an extra, missing or misplaced line fails. Each damaged
    // entry is read six times, three ways in each of two passes, and must still be named just
    // once.
    EXPECT_EQ(said, expected);
}

// Follows one archive from preloading to release. The file on disk is changed to capitals in
// between, so the case of the letters read tells whether they came from memory or from disk.
TEST_F(PackTest, AReleasedArchiveLivesUntilItsLastStreamClosesAndAPurgeRuns)
{
    WriteRoot("data.tvx", "preloaded bytes");
    WriteManifest("root://p.mod", 1, {Stored("root://p.txt", 10, 5)});
    ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://p.mod")));
    EXPECT_FALSE(manager.IsArchivePreloaded(String("root://data.tvx")));
    ASSERT_TRUE(manager.PreloadArchive(String("root://data.tvx")));
    EXPECT_TRUE(manager.IsArchivePreloaded(String("root://data.tvx")));
    // The file changes on disk: reads now come from memory.
    WriteRoot("data.tvx", "PRELOADED BYTES");

    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    ASSERT_TRUE(manager.Open(String("root://p.txt"), OpenMode::kRead, stream, format));
    // Release ends the preloaded state at once, but the open stream still reads from that memory,
    // so the record has to outlive it.
    EXPECT_TRUE(manager.ReleaseArchive(String("root://data.tvx")));
    EXPECT_FALSE(manager.IsArchivePreloaded(String("root://data.tvx")));
    manager.PurgeArchives();
    // The purge ran while the stream was open and so had to keep the record. The read below still
    // gets the old small letters from it.
    EXPECT_EQ(Provider().Archives().RecordCount(), 1u);
    EXPECT_EQ(ReadText(*stream, 5), "bytes");
    stream.reset();
    // Closing the last stream frees nothing by itself; the record waits for the next purge.
    EXPECT_EQ(Provider().Archives().RecordCount(), 1u);
    manager.PurgeArchives();
    EXPECT_EQ(Provider().Archives().RecordCount(), 0u);
    // Now the bytes come from the file again. The new text has the same length as the old, so the
    // entry's range of 10 to 14 still fits it.
    EXPECT_EQ(ReadAll("root://p.txt"), "BYTES");
    // Releasing an archive that is no longer preloaded still counts as success.
    EXPECT_TRUE(manager.ReleaseArchive(String("root://data.tvx")));
    EXPECT_FALSE(manager.ReleaseArchive(String()));
}

// Changes packs while they are registered. Adding, removing, detaching and reloading must each
// bring the path lookup up to date at once, without registering anything again.
TEST_F(PackTest, EntriesAddedOrRemovedLaterUpdateThePackMap)
{
    WriteRoot("a.tvx", "AAAA");
    WriteRoot("b.tvx", "<?xml version=\"1.0\"?>");
    WriteManifest("root://a.mod", 1, {Stored("root://x.txt", 0, 4, "a.tvx")});
    WriteManifest("root://b.mod", 2, {});
    ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://a.mod")));
    ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://b.mod")));
    Pack* b = manager.FindPack(String("root://b.mod"));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->registered);

    // An entry added in memory goes through no manifest, so there is no folder to join a bare name
    // to and the source is given in full.
    PackEntry* added = Stored("root://x.txt", 0, 5, ("pack://" + Root() + "b.tvx").c_str());
    ASSERT_TRUE(b->AddEntry(added));
    // Adding gives the entry the pack's priority of 2, which puts it ahead of pack A's entry with
    // 1.
    EXPECT_EQ(added->priority, 2u);
    // The pointers are compared, so the pack keeps the very object it was given and not a copy.
    EXPECT_EQ(manager.FindPackEntry(String("root://x.txt")), added);
    // Stored sets no type, so this one was filled in after the entry was made. The entry covers
    // the five bytes "<?xml".
    EXPECT_EQ(added->type, PT_TML);
    EXPECT_EQ(ReadAll("root://x.txt"), "<?xml");

    ASSERT_TRUE(b->RemoveEntry(String("root://x.txt")));
    // Removing the entry uncovers the one below it: pack A's was only hidden, never lost.
    EXPECT_EQ(ReadAll("root://x.txt"), "AAAA");

    // Detaching takes the pack out of the lookup and passes its ownership to the caller, instead
    // of destroying it.
    std::unique_ptr<Pack> detached = manager.DetachPack(String("root://b.mod"));
    ASSERT_NE(detached, nullptr);
    EXPECT_FALSE(detached->registered);
    EXPECT_EQ(manager.GetPackCount(), 1u);
    ASSERT_TRUE(manager.ReloadPack(String("root://a.mod")));
    EXPECT_EQ(ReadAll("root://x.txt"), "AAAA");
    // Only registered packs can be reloaded. The manifest of b is still on disk, but the pack was
    // detached above.
    EXPECT_FALSE(manager.ReloadPack(String("root://b.mod")));
}

// Where the disk tells capitals from small letters, a source kept in another case than the file's
// name would miss the archive. The read has to reach it all the same.
TEST_F(PackTest, AnArchiveNamedWithCapitalsIsOpenedThroughItsLowerCaseSource)
{
    WriteRoot("Data.tvx", "hello");
    WriteManifest("root://caps.mod", 1, {Stored("root://h.txt", 0, 5, "Data.tvx")});
    ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://caps.mod")));
    EXPECT_EQ(ReadAll("root://h.txt"), "hello");
}

// Computes the expected id directly with Md5 and compares it with the manager's, then checks
// archives against the id and size in a manifest. Both must agree for an archive to pass.
TEST_F(PackTest, FileIdsHashTheContentAndVerifyArchives)
{
    const std::string bytes(200000, 'z');
    WriteRoot("data.tvx", bytes);
    Md5 digest;
    digest.Update(bytes.data(), bytes.size());
    const std::uint64_t id = digest.FinalId();
    EXPECT_EQ(manager.ComputeFileId(String("root://data.tvx")), id);
    // A file that cannot be read gives the id 0, so 0 cannot be taken as proof of any content.
    EXPECT_EQ(manager.ComputeFileId(String("root://missing.tvx")), 0u);

    Pack pack;
    pack.md5 = id;
    pack.physicalSize = bytes.size();
    ASSERT_TRUE(manager.WritePackManifest(String("root://good.mod"), &pack));
    // The same pack is written again with the right id but a size one byte short, so the size
    // alone must make the check fail.
    pack.physicalSize = bytes.size() - 1;
    ASSERT_TRUE(manager.WritePackManifest(String("root://bad.mod"), &pack));
    // Neither manifest is registered yet, so the check has to read it from disk. It is repeated
    // below once the pack is registered.
    EXPECT_TRUE(manager.VerifyArchive(String("root://good.mod"), String("root://data.tvx")));
    EXPECT_FALSE(manager.VerifyArchive(String("root://bad.mod"), String("root://data.tvx")));
    ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://good.mod")));
    EXPECT_TRUE(manager.VerifyArchive(String("root://good.mod"), String("root://data.tvx")));
    // The new content has the same length, so only the hash can tell the difference. The check
    // must read the archive again and not rely on its earlier answer.
    WriteRoot("data.tvx", std::string(200000, 'y'));
    EXPECT_FALSE(manager.VerifyArchive(String("root://good.mod"), String("root://data.tvx")));
}

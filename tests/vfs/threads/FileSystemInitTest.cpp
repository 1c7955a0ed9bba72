/*
 * Lays out an install folder on disk and takes a ResourceManager through Init, watching and
 * Shutdown. SetUp writes the packs and vfs.ini with a manager of its own, so the one under test
 * learns about them from the files alone. Its handlers are static functions that get the fixture
 * as self and note file system events and watcher changes as "kind path" text. Changes arrive
 * while the test thread waits, so their list has a lock.
 */
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/ResourceManager.h"
#include "vfs/SpecialFolders.h"

#include "core/DataWriter.h"

#include "support/SpecialFolderSandbox.h"
#include "support/StreamText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
    constexpr auto kEventTimeout = std::chrono::seconds(10);

    // An install folder ("game", the current folder and so the root) with two
    // root packs, a vfs.ini naming a third and a DLC pack in the default DLC
    // folder. Every pack has priority 1 and the alias "root://shared.txt".
    class FileSystemInitTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(InitSpecialFolders());
            ResourceManager writer;
            writer.ClearMounts();
            // By bytes "B.mod" comes first; ignoring case "a.mod" does, and the
            // listing names it "b.mod".
            WritePack(writer, "root://", "B", {"root://shared.txt", "root://ab.txt"});
            WritePack(writer, "root://", "a", {"root://shared.txt", "root://ab.txt"});
            WritePack(writer, "root://mods/", "x", {"root://shared.txt"});
            WritePack(writer, "dlc://", "d", {"root://shared.txt"});
            ASSERT_TRUE(writer.WriteFile(String("dlc://note.txt"), "n", 1));

            const std::unique_ptr<DataWriter> ini = OpenXmlDataWriter(String("root://vfs.ini"), writer);
            ASSERT_NE(ini, nullptr);
            ini->BeginDocument("VFSC", 1, "test", "test", 1, 1, 42);
            ini->BeginElement("SymLinks");
            ini->PushDepth();
            ini->BeginElement("SymLink");
            ini->PushDepth();
            ini->WriteString("prefix", "tex");
            ini->WriteString("source", "root://textures/");
            // Two calls, one for SymLink and one for the SymLinks around it; the Mods block below
            // closes the same way.
            ini->EndElement();
            ini->EndElement();
            ini->BeginElement("Mods");
            ini->PushDepth();
            ini->BeginElement("Mod");
            ini->PushDepth();
            ini->WriteString("streamSource", "root://mods/x.mod");
            ini->EndElement();
            ini->EndElement();
            // The file has to be complete before SetUp ends, because Init reads it.
            ASSERT_NE(ini->Close(true), 0);
        }

        // name.mod next to name.tvx, whose bytes are the name: every alias
        // reads as the name of the pack that wins it.
        static void WritePack(ResourceManager& writer, const std::string& folder, const std::string& name,
                              const std::vector<const char*>& aliases)
        {
            ASSERT_TRUE(writer.WriteFile(String((folder + name + ".tvx").c_str()), name.c_str(), name.size()));
            Pack pack;
            pack.priority = 1;
            for (const char* alias : aliases)
            {
                auto* entry = new PackEntry;
                entry->SetAlias(String(alias));
                entry->source = String((name + ".tvx").c_str());
                entry->offset = 0;
                entry->size = name.size();
                entry->originalSize = name.size();
                ASSERT_TRUE(pack.AddEntry(entry));
            }
            ASSERT_TRUE(writer.WritePackManifest(String((folder + name + ".mod").c_str()), &pack));
        }

        std::string Read(const char* path)
        {
            std::unique_ptr<Stream> stream;
            std::int32_t format = PT_NOTNEEDED;
            // A failed open becomes a text of its own, so tests can compare it like any content;
            // no pack here holds those bytes.
            if (!manager.Open(String(path), OpenMode::kRead, stream, format))
                return "<none>";
            return ReadText(*stream, static_cast<std::uint32_t>(stream->Size()));
        }

        static void RecordEvent(void* self, const FileSystemEvent* event)
        {
            static_cast<FileSystemInitTest*>(self)->events.push_back(std::to_string(event->kind) + " " +
                                                                     event->path.CStr());
        }

        static void RecordChange(void* self, const ChangeRecord* record)
        {
            auto& test = *static_cast<FileSystemInitTest*>(self);
            std::lock_guard<std::mutex> guard(test.changesLock);
            test.changes.push_back(std::to_string(record->kind) + " " + record->name.CStr());
        }

        bool WaitForChange(const std::string& change)
        {
            const auto deadline = std::chrono::steady_clock::now() + kEventTimeout;
            while (std::chrono::steady_clock::now() < deadline)
            {
                {
                    // The inner block releases the lock before the sleep, so RecordChange can add
                    // entries between two looks.
                    std::lock_guard<std::mutex> guard(changesLock);
                    if (std::find(changes.begin(), changes.end(), change) != changes.end())
                        return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        }

        // Declared first, so it is built before the manager and destroyed after it: the redirected
        // folders are in place for the manager's whole life.
        SpecialFolderSandbox sandbox;
        std::vector<std::string> events;
        std::mutex changesLock;
        std::vector<std::string> changes;
        // Declared last, so it is destroyed first, while the lists and the lock its handlers use
        // still exist.
        ResourceManager manager;
    };
}

TEST_F(FileSystemInitTest, RootPacksThenVfsIniModsThenDlcPacksRegisterAndTheRootIsWatched)
{
    // Added before Init, as the events checked below are raised during it.
    ASSERT_TRUE(manager.AddEventHandler(FileSystemEventHandler{this, &FileSystemInitTest::RecordEvent}));
    manager.Init();

    std::vector<std::string> order;
    for (std::size_t i = 0; i < manager.GetPackCount(); ++i)
        order.push_back(manager.GetPack(i)->manifestPath.CStr());
    EXPECT_EQ(order, (std::vector<std::string>{"root://a.mod", "root://b.mod", "root://mods/x.mod", "dlc://d.mod"}));
    // Both root packs hold this path with priority 1, and the one registered later wins. The bytes
    // are the upper-case "B" from the archive, although the manifest is listed as b.mod.
    EXPECT_EQ(Read("root://ab.txt"), "B");
    // All four packs hold this path with equal priority, so the last one registered, the DLC pack,
    // gives the bytes.
    EXPECT_EQ(Read("root://shared.txt"), "d");
    EXPECT_STREQ(manager.FindSymLink(String("tex"))->source.CStr(), "root://textures/");
    // Of the four packs only the DLC one raises an event of its own; the closing event of kind 3
    // has an empty path, which leaves the trailing space.
    EXPECT_EQ(events, (std::vector<std::string>{"1 dlc://d.mod", "3 "}));

    ASSERT_TRUE(manager.IsWatching());
    EXPECT_EQ(manager.GetWatchError(), 0);
    ASSERT_TRUE(manager.AddWatcherChangeHandler({this, &FileSystemInitTest::RecordChange}));
    // The change is reported relative to the root, so "game/" is missing from the expected name.
    sandbox.Folder().Write("game/mods/late.txt", "late");
    EXPECT_TRUE(WaitForChange("1 mods/late.txt"));

    manager.Shutdown();
    EXPECT_EQ(manager.GetPackCount(), 0u);
    EXPECT_FALSE(manager.IsWatching());
    // The path existed only as a pack entry, with no loose file behind it, so it cannot be opened
    // once the packs are gone.
    EXPECT_EQ(Read("root://shared.txt"), "<none>");
    // Symbolic links outlive Shutdown, unlike the packs and the watcher. Requests that come after
    // it are refused: the handler with false, the file id with an empty result.
    EXPECT_TRUE(manager.HasSymLink(String("tex")));
    EXPECT_FALSE(manager.AddWatcherChangeHandler({this, &FileSystemInitTest::RecordChange}));
    EXPECT_TRUE(manager.ComputeFileIdAsync(String("root://a.mod")).IsEmpty());
}

TEST_F(FileSystemInitTest, AWatchThatCannotStartIsReportedAndANewRootRestartsIt)
{
    // Fails because there is no watcher yet; CreateWatcher has to come first.
    EXPECT_FALSE(manager.StartWatching());
    manager.CreateWatcher();
    // Setting the root succeeds even though the folder does not exist. The failed watch shows only
    // in IsWatching and in the stored error.
    EXPECT_TRUE(manager.SetRootFolder(String(sandbox.PathOf("missing/").c_str())));
    EXPECT_FALSE(manager.IsWatching());
    EXPECT_EQ(manager.GetWatchError(), ENOENT);

    // The new root starts the watch without a StartWatching call, and the earlier ENOENT is
    // cleared to 0.
    ASSERT_TRUE(manager.SetRootFolder(String(sandbox.PathOf("game/mods/").c_str())));
    EXPECT_TRUE(manager.IsWatching());
    EXPECT_EQ(manager.GetWatchError(), 0);
    ASSERT_TRUE(manager.AddWatcherChangeHandler({this, &FileSystemInitTest::RecordChange}));
    sandbox.Folder().Write("game/mods/new.txt", "new");
    // The root is now game/mods/, so the name has no "mods/" in front, unlike in the test above.
    EXPECT_TRUE(WaitForChange("1 new.txt"));

    manager.StopWatching();
    EXPECT_FALSE(manager.IsWatching());
    // Restarting works from the stopped state too, not just on a running watch.
    EXPECT_TRUE(manager.RestartWatching());
}

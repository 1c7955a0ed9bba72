/*
 * Creates, writes, renames and removes real files in temporary folders and checks what a
 * DirectoryWatcher reports. ChangeLog turns each record into a line of text that a test can wait
 * for or count. With delivery at once the handlers run while the test thread waits, so the log is
 * locked; with queued delivery the test has to call Update. The log is declared before the watcher
 * in each test, so it outlives the handlers' use of it. The last test destroys watchers while a
 * handler is running.
 */
#include "vfs/DirectoryWatcher.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // An upper bound for failing tests; a wait that succeeds returns as soon as its entry is seen.
    constexpr auto kPatience = std::chrono::seconds(10);

    // What the handlers saw, as "created a.txt", "renamed a -> b", and a way
    // to wait for an entry to arrive.
    class ChangeLog
    {
    public:
        // Call this before Start: the handler lists are filled without a lock, and changes made
        // before the handlers are attached would be missed.
        void Attach(DirectoryWatcher& watcher)
        {
            watcher.changeHandlers.push_back({this, &ChangeLog::OnChange});
            watcher.renameHandlers.push_back({this, &ChangeLog::OnRename});
        }

        bool WaitFor(const std::string& entry)
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The condition is tested before sleeping, so an entry that came before the call is
            // found at once.
            return arrived_.wait_for(lock, kPatience, [&] { return CountLocked(entry) > 0; });
        }

        int Count(const std::string& entry)
        {
            std::lock_guard<std::mutex> guard(mutex_);
            return CountLocked(entry);
        }

        // Returns a copy, so the caller can loop over it while handlers go on adding entries.
        std::vector<std::string> Entries()
        {
            std::lock_guard<std::mutex> guard(mutex_);
            return entries_;
        }

    private:
        static void OnChange(void* self, const ChangeRecord* record)
        {
            // The kind is used as the index, so the names must stay in the order of the kind
            // values: kind 1 for a.txt becomes "created a.txt".
            static const char* const kinds[] = {"unknown", "created", "deleted", "changed"};
            static_cast<ChangeLog*>(self)->Add(std::string(kinds[record->kind]) + " " + record->name.CStr());
        }

        static void OnRename(void* self, const RenameRecord* record)
        {
            static_cast<ChangeLog*>(self)->Add(std::string("renamed ") + record->oldName.CStr() + " -> " +
                                               record->newName.CStr());
        }

        void Add(std::string entry)
        {
            {
                std::lock_guard<std::mutex> guard(mutex_);
                entries_.push_back(std::move(entry));
            }
            // Notified after the inner block has released the mutex, so a woken waiter does not
            // run straight into it.
            arrived_.notify_all();
        }

        // The caller must hold mutex_. Locking it here would deadlock, as Count, and WaitFor
        // through its condition, already own it.
        int CountLocked(const std::string& entry) const
        {
            int count = 0;
            for (const std::string& seen : entries_)
                count += seen == entry ? 1 : 0;
            return count;
        }

        std::mutex mutex_;
        std::condition_variable arrived_;
        std::vector<std::string> entries_;
    };

    // Makes a watcher that is already running when it returns. Handlers, mode and path are set
    // before Start, so the first change finds them in place. A failed start is noted with EXPECT,
    // because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<DirectoryWatcher> WatchFolder(const std::string& path, ChangeLog& log,
                                                  std::uint32_t mode = DirectoryWatcher::kDeliverAtOnce)
    {
        std::unique_ptr<DirectoryWatcher> watcher = DirectoryWatcher::Create();
        log.Attach(*watcher);
        watcher->SetDeliveryMode(mode);
        watcher->SetPath(String(path.c_str()));
        EXPECT_TRUE(watcher->Start());
        return watcher;
    }

    void Rename(const TempFolder& folder, const std::string& from, const std::string& to)
    {
        // A failure here returns from this helper alone; the calling test goes on.
        ASSERT_EQ(std::rename(folder.PathOf(from).c_str(), folder.PathOf(to).c_str()), 0);
    }

    // Queued changes arrive with no signal: Update is called until the
    // wanted entry shows up or patience runs out.
    bool UpdateUntil(DirectoryWatcher& watcher, std::uint8_t kind, ChangeLog& log, const std::string& entry)
    {
        // The steady clock keeps the limit right even if the system time is changed meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline)
        {
            watcher.Update(kind);
            if (log.Count(entry) > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
}

TEST(DirectoryWatcherEvents, ReportsCreatedChangedAndDeletedFilesAtOnce)
{
    TempFolder folder;
    ChangeLog log;
    // PathOf("") is the folder itself with a trailing "/".
    auto watcher = WatchFolder(folder.PathOf(""), log);
    ASSERT_TRUE(watcher->IsWatching());

    folder.Write("Notes.TXT", "first");
    // Names come lower case, as every file-system name does.
    EXPECT_TRUE(log.WaitFor("created notes.txt"));
    EXPECT_TRUE(log.WaitFor("changed notes.txt"));
    // The file goes only after its creation and change were reported, so the deletion cannot
    // overtake them.
    std::filesystem::remove(folder.PathOf("Notes.TXT"));
    EXPECT_TRUE(log.WaitFor("deleted notes.txt"));
}

TEST(DirectoryWatcherEvents, QueuedChangesWaitForUpdateAndStayUntilEveryKindIsAsked)
{
    TempFolder folder;
    ChangeLog log;
    auto watcher = WatchFolder(folder.PathOf(""), log, DirectoryWatcher::kDeliverQueued);
    watcher->SetFlags(0x02);
    ASSERT_TRUE(watcher->IsWatching());

    folder.Write("a.bin", "x");
    ASSERT_TRUE(UpdateUntil(*watcher, CT_CREATED, log, "created a.bin"));
    // UpdateUntil stops at the first Update that brings the entry, so it has been dispatched
    // exactly once here.
    EXPECT_EQ(log.Count("created a.bin"), 1);
    // Asking for one kind dispatches it but keeps it queued.
    watcher->Update(CT_CREATED);
    EXPECT_EQ(log.Count("created a.bin"), 2);
    // Asking for all kinds dispatches the change once more and then drops it: the count goes from
    // 2 to 3, and the same call below adds nothing.
    watcher->Update(CT_ALL);
    EXPECT_EQ(log.Count("created a.bin"), 3);
    watcher->Update(CT_ALL);
    EXPECT_EQ(log.Count("created a.bin"), 3);
}

TEST(DirectoryWatcherEvents, RenamesPairBothNamesAndPassWhenEitherMatchesTheFilter)
{
    TempFolder folder;
    folder.Write("a.txt", "x");
    folder.Write("b.bak", "x");
    folder.Write("c.txt", "x");
    ChangeLog log;
    // The three files exist before the watch starts, so their creation is not among the reports.
    auto watcher = WatchFolder(folder.PathOf(""), log);
    watcher->SetFilter(String("*.txt"));

    // Neither of these names matches "*.txt", so the rename must be dropped. In the next one the
    // old name matches and the new one does not, which is enough to pass.
    Rename(folder, "b.bak", "c.bak");
    Rename(folder, "a.txt", "a.txt.bak");
    // Saving the way editors do: a new file renamed over the old one.
    folder.Write("c.tmp", "y");
    Rename(folder, "c.tmp", "c.txt");
    ASSERT_TRUE(log.WaitFor("renamed c.tmp -> c.txt"));

    // The awaited rename was made last. The test relies on reports coming in the order of the
    // changes, so the earlier renames have been delivered or dropped by now.
    EXPECT_EQ(log.Count("renamed a.txt -> a.txt.bak"), 1);
    EXPECT_EQ(log.Count("renamed b.bak -> c.bak"), 0);
    // The temporary name alone never passes the filter.
    int mentions = 0;
    // Counts the lines of any kind that name c.tmp. The rename to c.txt is the one allowed; a line
    // for its creation or its writing would make the sum 2 or more.
    for (const std::string& entry : log.Entries())
        mentions += entry.find("c.tmp") != std::string::npos ? 1 : 0;
    EXPECT_EQ(mentions, 1);
}

TEST(DirectoryWatcherEvents, TheFilterKeepsOtherNamesOut)
{
    TempFolder folder;
    ChangeLog log;
    auto watcher = WatchFolder(folder.PathOf(""), log);
    watcher->SetFilter(String("*.txt"));
    // This name contains ".txt" but does not end in it. It is written before a.txt, so that
    // waiting for a.txt gives a wrong report time to appear.
    folder.Write("a.txt.bak", "x");
    folder.Write("a.txt", "x");
    ASSERT_TRUE(log.WaitFor("created a.txt"));
    for (const std::string& entry : log.Entries())
        EXPECT_EQ(entry.find("a.txt.bak"), std::string::npos) << entry;
}

TEST(DirectoryWatcherEvents, RecursiveWatchesFollowSubFoldersOldAndNew)
{
    TempFolder folder;
    // These folders are there before the watch starts, while "new" below is made under a running
    // watch; the two have to be picked up in different ways.
    std::filesystem::create_directories(folder.PathOf("old/deep"));
    ChangeLog log;
    auto watcher = WatchFolder(folder.PathOf(""), log);

    folder.Write("old/deep/a.txt", "x");
    EXPECT_TRUE(log.WaitFor("created old/deep/a.txt"));

    std::filesystem::create_directory(folder.PathOf("new"));
    // Waiting for the folder's own report keeps the file below from racing the watcher's discovery
    // of the folder.
    EXPECT_TRUE(log.WaitFor("created new"));
    folder.Write("new/b.txt", "x");
    EXPECT_TRUE(log.WaitFor("created new/b.txt"));

    // A moved folder's files are reported under its new name.
    Rename(folder, "old", "moved");
    EXPECT_TRUE(log.WaitFor("renamed old -> moved"));
    // "deep" was not renamed itself, yet its prefix has to change: the file counts as
    // moved/deep/c.txt, not old/deep/c.txt.
    folder.Write("moved/deep/c.txt", "x");
    EXPECT_TRUE(log.WaitFor("created moved/deep/c.txt"));
}

TEST(DirectoryWatcherEvents, AWatchOfOneFolderIgnoresItsSubFolders)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.PathOf("sub"));
    ChangeLog log;
    // WatchFolder is not used here because its watcher follows sub-folders, as the test above
    // shows.
    std::unique_ptr<DirectoryWatcher> watcher = DirectoryWatcher::Create(
        String(folder.PathOf("").c_str()), String(), 0, 0, DirectoryWatcher::kDeliverAtOnce);
    log.Attach(*watcher);
    ASSERT_TRUE(watcher->Start());

    // The hidden file is written first, so once top.txt is reported a wrong report for it should
    // already be in the log.
    folder.Write("sub/hidden.txt", "x");
    folder.Write("top.txt", "x");
    ASSERT_TRUE(log.WaitFor("created top.txt"));
    EXPECT_EQ(log.Count("created sub/hidden.txt"), 0);
}

TEST(DirectoryWatcherEvents, ANewPathRestartsTheWatchAndTheSamePathChangesNothing)
{
    TempFolder first;
    TempFolder second;
    ChangeLog log;
    auto watcher = WatchFolder(first.PathOf(""), log);

    // Setting the path it already has must leave the watch running, which the report for one.txt
    // confirms.
    watcher->SetPath(String(first.PathOf("").c_str()));
    EXPECT_TRUE(watcher->IsWatching());
    first.Write("one.txt", "x");
    EXPECT_TRUE(log.WaitFor("created one.txt"));

    // No Start follows: a running watcher moves to the new folder by itself.
    watcher->SetPath(String(second.PathOf("").c_str()));
    EXPECT_TRUE(watcher->IsWatching());
    EXPECT_STREQ(watcher->GetPath().CStr(), second.PathOf("").c_str());
    // Written to the folder left behind, and before two.txt, so the wait for two.txt also gives a
    // stale report time to arrive.
    first.Write("stale.txt", "x");
    second.Write("two.txt", "x");
    EXPECT_TRUE(log.WaitFor("created two.txt"));
    EXPECT_EQ(log.Count("created stale.txt"), 0);

    EXPECT_TRUE(watcher->Stop());
    EXPECT_FALSE(watcher->IsWatching());
    // Stopping a watcher that is already stopped succeeds as well.
    EXPECT_TRUE(watcher->Stop());
}

TEST(DirectoryWatcherEvents, TwoWatchersOfOneFolderStopIndependently)
{
    TempFolder folder;
    ChangeLog firstLog;
    ChangeLog secondLog;
    auto first = WatchFolder(folder.PathOf(""), firstLog);
    auto second = WatchFolder(folder.PathOf(""), secondLog);
    // The first watcher stops before the file is made. The second one's report then shows that it
    // kept running and that the change was really seen.
    ASSERT_TRUE(first->Stop());
    folder.Write("a.txt", "x");
    EXPECT_TRUE(secondLog.WaitFor("created a.txt"));
    EXPECT_EQ(firstLog.Count("created a.txt"), 0);
}

namespace
{
    // Stands between a watcher and its log for one round, and outlives both,
    // so that a handler called after its watcher was destroyed is counted
    // rather than touching a log that is gone. The first call lingers a few
    // milliseconds, so the watcher is destroyed while it is under way.
    class DestroyedWatcherProbe
    {
    public:
        void Attach(DirectoryWatcher& watcher) { watcher.changeHandlers.push_back({this, &OnChange}); }

        bool WaitUntilCalled()
        {
            const auto deadline = std::chrono::steady_clock::now() + kPatience;
            while (!called_.load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Reads the flag once more, so a call that comes just as the time runs out still
            // counts.
            return called_.load();
        }

        void WatcherDestroyed() { watcherGone_.store(true); }
        int CallsUnderWay() const { return underWay_.load(); }
        int CallsAfterTheWatcher() const { return callsAfterTheWatcher_.load(); }

        void WaitUntilNoCallIsUnderWay() const
        {
            const auto deadline = std::chrono::steady_clock::now() + kPatience;
            while (underWay_.load() > 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }

    private:
        static void OnChange(void* self, const ChangeRecord*)
        {
            auto& probe = *static_cast<DestroyedWatcherProbe*>(self);
            // Read on entry, so a call that began before the watcher went counts as under way and
            // not as late.
            if (probe.watcherGone_.load())
                probe.callsAfterTheWatcher_.fetch_add(1);
            probe.underWay_.fetch_add(1);
            // exchange lets exactly one call see false, even if calls overlap. That call sleeps
            // with underWay_ raised, which is what the test looks for after the destructor.
            if (!probe.called_.exchange(true))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            probe.underWay_.fetch_sub(1);
        }

        // These are shared by the test thread and the thread that delivers changes, with no mutex,
        // so they have to be atomic.
        std::atomic<bool> called_{false};
        std::atomic<bool> watcherGone_{false};
        std::atomic<int> underWay_{0};
        std::atomic<int> callsAfterTheWatcher_{0};
    };
} // namespace

TEST(DirectoryWatcherEvents, AWatcherDestroyedWhileChangesArriveIsNeverCalledAfterwards)
{
    TempFolder folder;
    constexpr int kRounds = 20;
    // One probe for each round, all outliving the watchers: a late call from round 3 is counted in
    // probe 3 and not blamed on a later round.
    std::array<DestroyedWatcherProbe, kRounds> probes;
    for (int round = 0; round < kRounds; ++round)
    {
        DestroyedWatcherProbe& probe = probes[round];
        std::unique_ptr<DirectoryWatcher> watcher = DirectoryWatcher::Create();
        probe.Attach(*watcher);
        watcher->SetDeliveryMode(DirectoryWatcher::kDeliverAtOnce);
        watcher->SetPath(String(folder.PathOf("").c_str()));
        ASSERT_TRUE(watcher->Start());
        const std::string name = "f" + std::to_string(round);
        folder.Write(name, "x");
        ASSERT_TRUE(probe.WaitUntilCalled()) << "round " << round;
        // Makes a further change right before the destructor, so another delivery may be on its
        // way while the first handler still sleeps.
        std::filesystem::remove(folder.PathOf(name));
        watcher.reset();
        // Set only once reset has returned; set any earlier, it would count calls that the
        // destructor is still waiting for.
        probe.WatcherDestroyed();
        // The destructor waits for a delivery under way to end.
        EXPECT_EQ(probe.CallsUnderWay(), 0) << "a handler still ran after its watcher was destroyed, round " << round;
        // If the check above failed, this keeps the lingering handler from running on into the
        // next round.
        probe.WaitUntilNoCallIsUnderWay();
    }
    // Changes of the last rounds had the later rounds' time to arrive.
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(probes[round].CallsAfterTheWatcher(), 0) << "round " << round;
}

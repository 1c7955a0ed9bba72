/*
 * Tests a directory watcher that never gets to watch: its flag-to-filter mapping, its initial
 * settings, the paths that Start() refuses and the answers of Update(). Where Start() is called it
 * is expected to fail, so no test waits for a file system event. Update() and Stop() are called on
 * a watcher that was never started.
 */
#include "vfs/DirectoryWatcher.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(DirectoryWatcher, FlagsSelectNotificationFilterBits)
{
    // Zero flags expect all seven filter bits, 0x7F. Otherwise the expected filter is the flags
    // shifted right by one and cut to those seven bits: 0x06 gives 0x03, 0x01 drops out, and 0x100
    // would give 0x80, which lies outside, so 0.
    struct
    {
        std::uint32_t flags;
        std::uint32_t filter;
    } const cases[] = {{0, 0x7F}, {0x20, 0x10}, {0x02, 0x01}, {0x80, 0x40}, {0x06, 0x03}, {0x01, 0}, {0x100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DirectoryWatcher::NotificationFilterFor(c.flags), c.filter) << c.flags;
}

TEST(DirectoryWatcher, StartsFromTheConstructedSettings)
{
    std::unique_ptr<DirectoryWatcher> watcher = DirectoryWatcher::Create();
    EXPECT_FALSE(watcher->IsWatching());
    EXPECT_TRUE(watcher->GetPath().IsEmpty());
    EXPECT_TRUE(watcher->GetFilter().IsEmpty());
    EXPECT_EQ(watcher->GetFlags(), 0u);
    EXPECT_TRUE(watcher->IsRecursive());

    watcher = DirectoryWatcher::Create(String("/tmp"), String("*.ini"), 0x20, 0, DirectoryWatcher::kDeliverQueued);
    EXPECT_STREQ(watcher->GetPath().CStr(), "/tmp");
    EXPECT_STREQ(watcher->GetFilter().CStr(), "*.ini");
    EXPECT_EQ(watcher->GetFlags(), 0x20u);
    EXPECT_FALSE(watcher->IsRecursive());
    EXPECT_EQ(watcher->GetDeliveryMode(), 2u);
    EXPECT_FALSE(watcher->IsWatching());
}

TEST(DirectoryWatcher, StartFailsWithoutAFolderToWatch)
{
    std::unique_ptr<DirectoryWatcher> watcher = DirectoryWatcher::Create();
    EXPECT_FALSE(watcher->Start());
    watcher->SetPath(String());
    EXPECT_FALSE(watcher->Start());

    TempFolder folder;
    watcher->SetPath(String(folder.PathOf("missing").c_str()));
    EXPECT_FALSE(watcher->Start());
    EXPECT_EQ(watcher->GetStartError(), ENOENT);
    EXPECT_FALSE(watcher->IsWatching());

    // A file is not a folder.
    watcher->SetPath(String(folder.Write("plain", "x").c_str()));
    EXPECT_FALSE(watcher->Start());
    EXPECT_EQ(watcher->GetStartError(), ENOTDIR);
}

TEST(DirectoryWatcher, UpdateDependsOnTheDeliveryMode)
{
    std::unique_ptr<DirectoryWatcher> watcher = DirectoryWatcher::Create();
    EXPECT_FALSE(watcher->Update(CT_UNKNOWN));
    EXPECT_TRUE(watcher->Update(CT_CREATED));
    watcher->SetDeliveryMode(DirectoryWatcher::kDeliverQueued);
    EXPECT_TRUE(watcher->Update(CT_ALL));
    // CT_ALL was accepted in queued mode just before, so the refusal here comes from the mode
    // value 7 alone.
    watcher->SetDeliveryMode(7);
    EXPECT_FALSE(watcher->Update(CT_ALL));
    // Stopping what never started succeeds, every time.
    EXPECT_TRUE(watcher->Stop());
    EXPECT_TRUE(watcher->Stop());
}

#include "vfs/FileTable.h"

#include "core/SystemInfo.h"

#include <gtest/gtest.h>

// A program may open its first file before it detects the machine, and so
// make the table then: once detected, the table uses the slots detection
// gives, so that many asynchronous readers can read at once.
TEST(FileTable, MadeBeforeDetectionItTakesUpTheDetectedSlots)
{
    SystemInfo info;
    FileTable table(info);
    EXPECT_EQ(table.Slots(false).size(), 1u);
    EXPECT_EQ(table.Slots(true).size(), 1u);
    FileSlot* first = &table.Slots(true).front();

    info.Detect(0);
    EXPECT_GT(table.Slots(false).size(), 1u);
    EXPECT_LE(table.Slots(false).size(), SystemInfo::kSyncFileSlotCount);
    EXPECT_GT(table.Slots(true).size(), 1u);
    EXPECT_LE(table.Slots(true).size(), SystemInfo::kAsyncFileSlotCount);
    // A stream holds on to its slot: the first one stays where it was.
    EXPECT_EQ(&table.Slots(true).front(), first);
}

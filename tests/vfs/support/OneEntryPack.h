#pragma once

#include "vfs/Pack.h"
#include "vfs/PackEntry.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Registers the pack "root://mod.mod" whose one entry stands for the path:
// the bytes of the archive file (named relative to the root) as they are.
inline void RegisterOneEntryPack(ResourceManager& files, const char* path, const char* archive, std::uint64_t size)
{
    Pack pack;
    auto* entry = new PackEntry;
    entry->SetAlias(String(path));
    entry->source = String(archive);
    entry->offset = 0;
    entry->size = entry->originalSize = size;
    ASSERT_TRUE(pack.AddEntry(entry));
    ASSERT_TRUE(files.WritePackManifest(String("root://mod.mod"), &pack));
    ASSERT_TRUE(files.LoadAndRegisterPack(String("root://mod.mod")));
}

// Takes the files kept for the player's notice: count of them, the first the
// path's copy in that pack.
inline void ExpectUnreadFilesTaken(ResourceManager& files, const char* path, std::size_t count)
{
    const std::vector<UnreadFile> unread = files.TakeUnreadFiles();
    ASSERT_EQ(unread.size(), count);
    if (count == 0)
        return;
    EXPECT_EQ(std::string(unread[0].file.CStr()), path);
    EXPECT_EQ(std::string(unread[0].pack.CStr()), "root://mod.mod");
}

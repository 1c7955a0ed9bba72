#pragma once

#include "vfs/Pack.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// A mod's pack of one entry, as the game finds one: the archive and the
// manifest in the resource manager's root folder (given as a path on the
// disk), the entry standing for alias with the bytes stored as they are,
// and the pack registered. Its manifest is "root://<name>.mod".
inline void RegisterOneEntryPack(ResourceManager& files, const std::string& rootFolder, const char* alias,
                                 const std::string& bytes, const std::string& name = "mod")
{
    const std::string archive = name + ".tvx";
    std::ofstream(rootFolder + "/" + archive, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Pack pack;
    auto* entry = new PackEntry;
    entry->SetAlias(String(alias));
    entry->source = String(archive.c_str());
    entry->offset = 0;
    entry->size = entry->originalSize = bytes.size();
    ASSERT_TRUE(pack.AddEntry(entry));
    const String manifest(("root://" + name + ".mod").c_str());
    ASSERT_TRUE(files.WritePackManifest(manifest, &pack));
    ASSERT_TRUE(files.LoadAndRegisterPack(manifest));
}

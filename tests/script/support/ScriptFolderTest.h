#pragma once

#include "TempFolder.h"

#include "core/String.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A temporary folder as the resource manager's root, for the files that the
// behaviour data reads and writes by their data paths.
class ScriptFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str())); }
    void TearDown() override { GetResourceManager().SetRootFolder(String()); }

    // Creates the missing folders of the name too.
    void Put(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(folder.PathOf(name)).parent_path());
        folder.Write(name, text);
    }
    std::string Read(const std::string& name) const { return folder.ReadText(name); }
    bool Exists(const std::string& name) const { return folder.Exists(name); }

    TempFolder folder;
};

#pragma once

#include "TempFolder.h"

#include "core/String.h"
#include "core/SystemInfo.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A temporary folder that is the resource manager's root while the test
// runs: the game's data files are written into it by name.
class GameDataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetSystemInfo().Detect(0);
        GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));
    }
    void TearDown() override { GetResourceManager().SetRootFolder(String()); }

    // Makes the folders of the name first.
    void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(folder.PathOf(name)).parent_path());
        folder.Write(name, bytes);
    }
    void Put(const std::string& name, const std::string& text) const
    {
        Put(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    TempFolder folder;
};

/*
 * Gives tests a private save folder and game root on the real disk, and writes and reads files
 * there without going through the resource manager. SetUp redirects the process-wide manager to
 * it, so a test can prepare a file, run the code under test and compare the raw bytes.
 */
#pragma once

#include "SpecialFolderSandbox.h"

#include "vfs/ResourceManager.h"
#include "vfs/SpecialFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// The process's resource manager with "save://" and the game root inside a
// temporary folder.
class SaveFolderSandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitSpecialFolders());
        std::filesystem::create_directories(sandbox_.PathOf("root"));
        GetResourceManager().SetRootFolder(String((sandbox_.PathOf("root") + "/").c_str()));
        // The manager is shared by the whole process, so mounts left by an earlier test would
        // still be searched.
        GetResourceManager().ClearMounts();
    }

    std::string SavePath(const std::string& name) const
    {
        return std::string(GetSpecialFolder(SF_LOCAL_APP_DATA).CStr()) + name;
    }
    std::string RootPath(const std::string& name) const { return sandbox_.PathOf("root/" + name); }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The unnamed stream closes at the end of the statement, so the bytes are in the file on
        // return.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    SpecialFolderSandbox sandbox_;
};

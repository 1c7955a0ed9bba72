#pragma once

#include "vfs/ResourceManager.h"
#include "vfs/SpecialFolders.h"

#include "SpecialFolderSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A resource manager whose root folder is the sandbox's "root" folder.
class RootFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitSpecialFolders());
        std::filesystem::create_directory(sandbox.PathOf("root"));
        manager.SetRootFolder(String(Root().c_str()));
        manager.ClearMounts();
    }

    std::string Root() const { return sandbox.PathOf("root/"); }
    // Creates the missing folders of the name too.
    void WriteRoot(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(Root() + name).parent_path());
        sandbox.Folder().Write("root/" + name, bytes);
    }

    SpecialFolderSandbox sandbox;
    ResourceManager manager;
};

#pragma once

#include "support/SpecialFolderSandbox.h"

#include "vfs/ResourceManager.h"
#include "vfs/SpecialFolders.h"

#include "core/String.h"

#include <gtest/gtest.h>

#include <string>

// Points the special folders at a sandbox, so that settings files written
// by the code under test land there and never in the real home folder.
class SettingsFolderTest : public ::testing::Test
{
protected:
    // The file system keeps the root folder of its first start-up: an
    // earlier test's, gone with its sandbox, must not stand in for this
    // one's current folder.
    void SetUp() override
    {
        ASSERT_TRUE(InitSpecialFolders());
        GetResourceManager().SetRootFolder(String());
    }

    // The virtual path of a file in the sandbox.
    String SystemPath(const std::string& name) const { return String(("system://" + sandbox.PathOf(name)).c_str()); }
    // The physical path of a file in the user's configuration folder.
    std::string ConfigFile(const std::string& name) const { return sandbox.PathOf("config/velmora/" + name); }

    SpecialFolderSandbox sandbox;
};

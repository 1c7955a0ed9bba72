#pragma once

#include "ParameterFileWriter.h"
#include "TempFolder.h"

#include "core/String.h"
#include "core/SystemInfo.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// A temporary folder that is the resource manager's root while the test
// runs, with the parameter files written into it by name.
class ParameterFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetSystemInfo().Detect(0);
        GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));
    }
    void TearDown() override { GetResourceManager().SetRootFolder(String()); }

    void PutDocument(const std::string& name, const std::vector<ParameterElement>& elements, bool xml = false) const
    {
        std::filesystem::create_directories(std::filesystem::path(folder.PathOf(name)).parent_path());
        folder.Write(name, WriteParameterDocument(elements, xml));
    }

    TempFolder folder;
};

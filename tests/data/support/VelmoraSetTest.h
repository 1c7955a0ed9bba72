#pragma once

#include "vfs/ResourceManager.h"

#include "core/OpenMode.h"
#include "core/Stream.h"
#include "core/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The game's demo set as the build writes it, read where the game reads it:
// the set's folder is the resource manager's root while a test runs. Each
// kind of file the set holds gets its own test file on this fixture.
class VelmoraSetTest : public ::testing::Test
{
protected:
    void SetUp() override { GetResourceManager().SetRootFolder(String(Root().c_str())); }
    void TearDown() override { GetResourceManager().SetRootFolder(String()); }

    static std::string Root() { return std::string(TOLV_VELMORA_SET_FOLDER) + "/"; }
    static std::string PathOf(const std::string& name) { return Root() + name; }

    // Empty when the file is missing.
    static std::vector<std::uint8_t> Bytes(const std::string& name)
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Opened for reading through the resource manager; null when it cannot be.
    static std::unique_ptr<Stream> Open(const std::string& name)
    {
        std::unique_ptr<Stream> stream;
        std::int32_t format = 0;
        if (!GetResourceManager().Open(String(name.c_str()), OpenMode::kRead, stream, format))
            return nullptr;
        return stream;
    }

    // The files of a folder of the set and its sub-folders, as the game names
    // them, in name order.
    static std::vector<std::string> FilesUnder(const std::string& folder)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(PathOf(folder), error))
        {
            if (entry.is_regular_file())
                names.push_back(std::filesystem::relative(entry.path(), Root()).generic_string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

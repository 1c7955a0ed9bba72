/*
 * Gives each test its own folder on disk and points the global resource manager at it. The
 * destructor deletes the folder but leaves the manager's root set to that path.
 */
#pragma once

#include "support/ImageFiles.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A fresh temporary folder as the resource manager's root for one test,
// with the files the test writes and reads there.
class ResourceRoot
{
public:
    ResourceRoot()
    {
        char pattern[] = "/tmp/tolv-textures-XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
        if (mkdtemp(pattern) == nullptr)
            ADD_FAILURE() << "no temporary folder";
        root_ = pattern;
        GetResourceManager().SetRootFolder(String((root_ + "/").c_str()));
    }
    ~ResourceRoot() { std::filesystem::remove_all(root_); }
    ResourceRoot(const ResourceRoot&) = delete;
    ResourceRoot& operator=(const ResourceRoot&) = delete;

    const std::string& Folder() const { return root_; }
    void WriteFile(const std::string& name, const Bytes& bytes) const
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test loads it.
        std::ofstream(root_ + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(root_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string root_;
};

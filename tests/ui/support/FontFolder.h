/*
 * Makes a folder of its own under /tmp, copies two fonts into it and points the resource manager
 * there until the object is destroyed.
 */
#pragma once

#include "ui/FontManager.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A fresh temporary folder as the resource manager's root, holding the
// DejaVu test fonts under "Fonts/"; the font manager goes with it.
class FontFolder
{
public:
    static constexpr const char* kSans = "Fonts/DejaVuSans.ttf";
    static constexpr const char* kMono = "Fonts/DejaVuSansMono.ttf";

    FontFolder()
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/tolv-fonts-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            ADD_FAILURE() << "no temporary folder";
        root_ = pattern;
        std::filesystem::create_directories(root_ + "/Fonts");
        std::filesystem::copy_file(TOLV_DEJAVU_SANS, root_ + "/" + kSans);
        std::filesystem::copy_file(TOLV_DEJAVU_SANS_MONO, root_ + "/" + kMono);
        GetResourceManager().SetRootFolder(String((root_ + "/").c_str()));
    }
    ~FontFolder()
    {
        // The manager goes before the files its fonts came from.
        DestroyFontManager();
        std::filesystem::remove_all(root_);
    }
    // A copy would remove the same folder a second time.
    FontFolder(const FontFolder&) = delete;
    FontFolder& operator=(const FontFolder&) = delete;

    const std::string& Root() const { return root_; }

    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the file can be read once
        // this returns.
        std::ofstream(root_ + "/" + name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::string root_;
};

#pragma once

#include "support/ParameterFileWriter.h"

#include "core/String.h"
#include "vfs/ResourceManager.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

// The files a game stops on when none of their kind is there (the start-up
// and the menus' interface, a parameter and a campaign file), each a
// document without elements, written into the resource manager's root
// folder where the test put none of its own: a game a test runs on a folder
// of its own goes on.
inline void WriteGameStartFiles()
{
    const std::filesystem::path root(GetResourceManager().GetRootPath(String("root")).CStr());
    const std::vector<std::uint8_t> empty = WriteParameterDocument({}, false);
    for (const char* name : {"Parameters/InterfaceInit1.bml", "Parameters/Interface1.bml", "Parameters/Parameters1.bml",
                             "Parameters/Campaign1.bml"})
    {
        const std::filesystem::path path = root / name;
        if (std::filesystem::exists(path))
            continue;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(empty.data()), static_cast<std::streamsize>(empty.size()));
    }
}

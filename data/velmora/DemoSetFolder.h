#pragma once

// The folder the demo set is written into. Every writer of the set names its
// files relative to the game's root folder, as the game spells them
// ("Parameters/Parameters1.bml"); the parent folders are made on the way.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

class DemoSetFolder
{
public:
    // fontFolder holds the system's DejaVu fonts, the only outside material.
    DemoSetFolder(std::filesystem::path root, std::filesystem::path fontFolder);

    const std::filesystem::path& Root() const { return root; }
    const std::filesystem::path& FontFolder() const { return fontFolder; }

    // The absolute path of a file of the set; its parent folder exists afterwards.
    std::filesystem::path PathOf(std::string_view relative) const;

    // The same path as the engine's writers open it: through the resource
    // manager's "system" scheme, which takes absolute paths.
    std::string EnginePathOf(std::string_view relative) const;

    bool WriteBytes(std::string_view relative, const void* data, std::size_t size) const;
    bool WriteText(std::string_view relative, std::string_view text) const;
    // Copies a file from the font folder under the name the data uses.
    bool CopyFont(std::string_view fontFileName, std::string_view relative) const;

private:
    std::filesystem::path root;
    std::filesystem::path fontFolder;
};

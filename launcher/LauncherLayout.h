#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class DataReader;
class Gadget;
struct LauncherState;
class Text2D;

// The two forms of the launcher's layout file, in the current folder.
constexpr const char* kLauncherLayoutBinary = "launcher.lnb";
constexpr const char* kLauncherLayoutText = "launcher.lnc";
// Format numbers this launcher reads.
constexpr std::uint32_t kLauncherLayoutNewestFormat = 6;

// What the quick look at the layout file found. The size stays at the
// state's values when the file does not give it.
struct LauncherLayoutProbe
{
    std::string fileName;
    bool binary = false;
    bool foundWidth = false;
    bool foundHeight = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Takes the binary form when it opens, else the text form; false when
// neither does.
bool ProbeLauncherLayout(const char* binaryName, const char* textName, LauncherLayoutProbe& probe);
// The size from the first 1024 bytes of each form.
void ReadLauncherLayoutSizeBinary(const std::uint8_t* bytes, std::size_t size, LauncherLayoutProbe& probe);
void ReadLauncherLayoutSizeText(const char* thirdLine, LauncherLayoutProbe& probe);

// A text style over an engine font file (".bml") or a TrueType file.
std::unique_ptr<Text2D> NewLauncherTextStyle(const char* path);

// Reads the whole layout document: textures, sprites, fonts, screens,
// modals and gadgets into the state and the GUI manager.
void LoadLauncherUI(LauncherState& state);
// False when the layout is refused: its windows nest deeper than
// GuiManager::kMaxLayoutNesting. Nothing it built is then left (the
// launcher finds no screen), and the log says why.
bool ReadLauncherLayout(DataReader& reader, LauncherState& state);

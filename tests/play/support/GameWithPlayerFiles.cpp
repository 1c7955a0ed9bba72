/*
 * Sets up a game folder of links and given files, starts the program on it with the player's home
 * files, and reads back what the program said. The folder must be filled before the program
 * starts, and the program must exist before the menu walk, which keeps a reference to it.
 */
#include "GameWithPlayerFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path)
{
    // A file that cannot be opened reads as an empty text, so a log not yet written fails SaysOnce
    // as a missing line.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

::testing::AssertionResult FoundOnce(const std::string& text, const std::string& line, const char* where)
{
    const std::size_t first = text.find(line);
    if (first == std::string::npos)
        return ::testing::AssertionFailure() << "not in the " << where << ": " << line;
    // The second search starts one character after the first find, so an overlapping repeat counts
    // too.
    if (text.find(line, first + 1) != std::string::npos)
        return ::testing::AssertionFailure() << "twice in the " << where << ": " << line;
    return ::testing::AssertionSuccess();
}
} // namespace

GameWithPlayerFiles::GameWithPlayerFiles(const std::string& name, const Files& files)
{
    LinkTheSet(GameFolder(), files.gameFolder);
    game_ = std::make_unique<ProgramOnScreen>(name, TOLV_VELMORA_PROGRAM, GameFolder(), std::vector<std::string>{},
                                              files.home);
    walk_ = std::make_unique<MenuWalk>(*game_);
}

void GameWithPlayerFiles::LinkTheSet(const std::string& folder, const std::vector<File>& own)
{
    const fs::path set(TOLV_VELMORA_SET_FOLDER);
    const fs::path game(folder);
    fs::create_directories(game);
    // The program runs from the build, as the play tests' others do.
    for (const fs::directory_entry& entry : fs::directory_iterator(set))
    {
        if (entry.path().filename() != "velmora")
            fs::create_symlink(entry.path(), game / entry.path().filename());
    }
    // The link goes first, since writing through it would change the demo set's own file; remove
    // takes the link and not its target.
    for (const File& file : own)
        fs::remove(game / file.path);
    ProgramOnScreen::WriteFiles(folder, own);
}

GameWithPlayerFiles::File GameWithPlayerFiles::PlayerAppIni(const std::vector<Setting>& settings)
{
    std::vector<Setting> all = kLowDetailSettings;
    all.insert(all.end(), settings.begin(), settings.end());
    return ::PlayerAppIni(all);
}

std::string GameWithPlayerFiles::Log() const
{
    return ReadWhole(fs::path(game_->HomePath()) / "data/Velmora/Velmora.log");
}

::testing::AssertionResult GameWithPlayerFiles::SaysOnce(const std::string& line) const
{
    ::testing::AssertionResult said = FoundOnce(Output(), line, "output");
    return said ? FoundOnce(Log(), line, "log") : said;
}

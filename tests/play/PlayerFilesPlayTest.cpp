// PlayerFilesPlayTest.cpp, one table of what the player's and the game's
// files can do to a game: each row damages or removes a file, and the game
// names it where the player looks and in its log, keeps the player's files
// byte for byte, and plays on or ends with its notice and status 1; never
// a hang, an empty scene or a silent change.

#include "support/FileNoticeOnScreen.h"
#include "support/GameWithPlayerFiles.h"
#include "support/InkShape.h"
#include "support/LowDetailSettings.h"
#include "support/MenuWalk.h"
#include "support/PlayerFileDamage.h"
#include "support/ProgramOnScreen.h"
#include "support/WatchedProcess.h"

#include "TempFolder.h"

#include "game/app/SavePart.h"

#include "vfs/DataFormat.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string& kGameFont = FileNoticeOnScreen::GameFont();
const std::string& kBuiltInFont = FileNoticeOnScreen::BuiltInFont();
constexpr float kTextOverlap = 0.5f;

std::u32string Wide(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The notice that the game cannot go on: its title and the file's line.
constexpr ScreenRegion kStopTitle{140, 258, 1000, 50};
constexpr ScreenRegion kStopFile{140, 371, 1000, 28};

// Something the screen must show once while the game runs.
struct Sight
{
    std::string what;
    std::function<bool(const GoldenImage::Picture&)> shows;
    // A notice the player closes with its OK once it is read.
    bool closedWithOk = false;
    // The player's way from the main menu to where it shows; none for a
    // sight that comes on its own as the game starts.
    std::function<void(MenuWalk&)> reach = {};
};

Sight StopNoticeNaming(const std::u32string& title, const std::string& file)
{
    return {"the notice that the game cannot go on, naming " + file,
            [title, named = Wide(file)](const GoldenImage::Picture& screen) {
                return FileNoticeOnScreen::TextInEitherFont(title, screen, kStopTitle) > kTextOverlap &&
                       FileNoticeOnScreen::TextInEitherFont(named, screen, kStopFile) > kTextOverlap;
            }};
}

Sight FileNoticeNaming(const std::string& file)
{
    return {"the notice of files that cannot be read, naming " + file,
            [file](const GoldenImage::Picture& screen) { return FileNoticeOnScreen::Names(screen, file); }, true};
}

// A one-button notice over the menus, one of whose lines reads as given.
Sight NoticeSaying(const std::u32string& line)
{
    return {"the notice saying \"" + std::string(line.begin(), line.end()) + "\"",
            [line](const GoldenImage::Picture& screen) { return FileNoticeOnScreen::Says(screen, line); }, true};
}

// The main menu, its title drawn in the font whose file is given rather
// than in the other: never blank.
Sight MainMenuTitleIn(const std::string& font)
{
    const std::string other = font == kGameFont ? kBuiltInFont : kGameFont;
    return {"the main menu's title drawn in " + fs::path(font).filename().string(),
            [font, other](const GoldenImage::Picture& screen) {
                const float match = InkShape::TextMatch(font, U"VELMORA", screen, MenuWalk::kMainMenuTitle, IsMenuText);
                return MenuWalk::ShowsTheMainMenu(screen) && match > kTextOverlap &&
                       match > InkShape::TextMatch(other, U"VELMORA", screen, MenuWalk::kMainMenuTitle, IsMenuText);
            }};
}

// The main menu's captions read as their words, not as their keys.
Sight OptionsCaptionedInEnglish()
{
    return {"the main menu's Options button captioned in English", [](const GoldenImage::Picture& screen) {
                return MenuWalk::ShowsTheMainMenu(screen) &&
                       InkShape::TextMatch(kGameFont, U"Options", screen, MenuWalk::kOptionsButton, IsMenuText) >
                           kTextOverlap;
            }};
}

// The game's and the player's folders before the game starts: a copy of
// the demo set as the game's folder (without the program, which runs from
// the build) and the files the player's fresh home holds, at first the
// player's app.ini at the detail recommended without a GPU.
class Folders
{
public:
    explicit Folders(const TempFolder& folder) : folder_(folder), home_{kLowDetail}, keptInHome_{kLowDetail}
    {
        fs::create_directories(Game());
        for (const fs::directory_entry& entry : fs::directory_iterator(TOLV_VELMORA_SET_FOLDER))
        {
            if (entry.path().filename() != "velmora")
                fs::copy(entry.path(), Game() / entry.path().filename(), fs::copy_options::recursive);
        }
    }

    fs::path Game() const { return folder_.PathOf("game"); }

    void Remove(const std::string& file) const { ASSERT_TRUE(fs::remove(Game() / file)) << file; }

    // A mod as a player makes it with velmora-mod, told to pack what the
    // game refuses: the set's file cut to half, packed into the game's
    // folder as "<name>.mod"; its two files are the player's, and kept.
    void AddModCutting(const std::string& name, const std::string& file)
    {
        const fs::path source = folder_.PathOf("mod-" + name);
        const std::string whole = ReadAll(fs::path(TOLV_VELMORA_SET_FOLDER) / file);
        fs::create_directories((source / file).parent_path());
        std::ofstream(source / file, std::ios::binary) << whole.substr(0, whole.size() / 2);
        WatchedProcess::Launch launch;
        launch.program = TOLV_VELMORA_MOD_PROGRAM;
        launch.arguments = {"pack", "--no-check", source.string(), (Game() / (name + ".mod")).string()};
        launch.workingFolder = folder_.PathOf("");
        launch.logFile = folder_.PathOf("pack-" + name + ".log");
        WatchedProcess tool(launch);
        ASSERT_EQ(tool.WaitForExit(60s), 0) << ReadAll(launch.logFile);
        keptInGame_.push_back(name + ".mod");
        keptInGame_.push_back(name + ".tvx");
    }

    // A file the player's home holds, its path relative to the home, in
    // place of one given there before; kept byte for byte under its own
    // name, or under the one given where the game moves it aside.
    void PutInHome(const std::string& path, const std::string& bytes, const std::string& keptAs = {})
    {
        const auto at = [&path](const ProgramOnScreen::HomeFile& file) { return file.path == path; };
        std::erase_if(home_, at);
        home_.push_back({path, bytes});
        std::erase_if(keptInHome_, at);
        keptInHome_.push_back({keptAs.empty() ? path : keptAs, bytes});
    }

    const std::vector<ProgramOnScreen::HomeFile>& Home() const { return home_; }
    // The player's files the home must hold after the game, under the
    // names they are kept as.
    const std::vector<ProgramOnScreen::HomeFile>& KeptInHome() const { return keptInHome_; }

    // The bytes of the player's files in the game's folder now, to compare
    // with after the game played.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> bytes;
        for (const std::string& file : keptInGame_)
            bytes[file] = ReadAll(Game() / file);
        return bytes;
    }

private:
    const TempFolder& folder_;
    std::vector<ProgramOnScreen::HomeFile> home_;
    std::vector<ProgramOnScreen::HomeFile> keptInHome_;
    std::vector<std::string> keptInGame_;
};

enum class Outcome
{
    kPlaysOn,
    // The game says it cannot go on, and a key ends it with status 1.
    kEnds,
};

// A row: what is done to the game's or the player's folders, what the
// screen must show (each once: those that come on their own in any order,
// then those the player goes to, in their order), the lines the log must hold
// (each once; a line is given by its pieces in their order) and how the
// game goes on. Rows of one game name it: their files are damaged together
// and the game is played once for them all, as long as they all play on.
struct PlayerFileRow
{
    const char* name;
    const char* game;
    std::function<void(Folders&)> prepare;
    std::vector<Sight> screen;
    std::vector<std::vector<std::string>> log;
    Outcome outcome;
};

const std::string kOwnFileRead = "; the game's own file is read in its place";

// The first campaign's saved game, "slot1000.sav", its game state cut in
// half inside an image whose lengths and digest agree with what is left:
// only a read of the game state to its end finds the damage.
std::string SavedGameWithItsStateCut()
{
    const std::string state = "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                              "<FILE type=\"CUST\" author=\"sgmgr\" version=\"1\" format=\"1\" engine=\"42\">\n"
                              "    <GAME Chapter=\"I32: 1\" Campaign=\"I32: 1\" />\n"
                              "    <PARTY Id=\"I32: 5\" Relation=\"I32: 2\" />\n"
                              "</FILE>\n";
    return PlayerFileDamage::CutPartInside(PlayerFileDamage::ImageHolding(SavePart::kGameState, PT_TML, state),
                                           SavePart::kGameState, state.size() / 2);
}

// The player's way to the first campaign's saved game: its chapter list's
// "Load saved game".
void LoadTheSavedGame(MenuWalk& walk)
{
    ASSERT_NO_FATAL_FAILURE(walk.OpenTheChapters());
    walk.ClickOn(MenuWalk::kLoadSavedButton);
}

const PlayerFileRow kRows[] = {
    {"ARemovedNumberedFile",
     nullptr,
     [](Folders& folders) { folders.Remove("Parameters/Parameters1.bml"); },
     {StopNoticeNaming(U"Velmora cannot go on", "Parameters/Parameters1.bml")},
     {{"Parameter file [Parameters/Parameters1.bml] is missing, though [Parameters/Parameters2.bml] after it is "
       "there"}},
     Outcome::kEnds},
    {"ARemovedMainLanguageFile",
     "GameFilesGone",
     [](Folders& folders) { folders.Remove("Localisation/eng/Velmora.lan"); },
     {FileNoticeNaming("Localisation/eng/Velmora.lan")},
     {{"Language file [Localisation/eng/Velmora.lan] is missing: its language, eng, is not offered"}},
     Outcome::kPlaysOn},
    {"AMissingFont",
     "GameFilesGone",
     [](Folders& folders) { folders.Remove("Fonts/arial.ttf"); },
     {FileNoticeNaming("Fonts/arial.ttf"), MainMenuTitleIn(kBuiltInFont)},
     {{"Font [Fonts/arial.ttf] is missing; its texts are drawn in the program's built-in font"}},
     Outcome::kPlaysOn},
    {"OutOfRangeSettings",
     "PlayersFilesDamaged",
     [](Folders& folders) {
         const GameWithPlayerFiles::File settings =
             GameWithPlayerFiles::PlayerAppIni({{"ScreenWidth", "U32: 4294967295"}});
         folders.PutInHome(settings.path, settings.text);
     },
     {MainMenuTitleIn(kGameFont)},
     {{"Settings file [", "/config/Velmora/app.ini]: ScreenWidth \"U32: 4294967295\" is out of range (0 to 16384); "
                          "it stays 1280"}},
     Outcome::kPlaysOn},
    {"ADamagedProfile",
     "PlayersFilesDamaged",
     [](Folders& folders) {
         const std::string profile = PlayerFileDamage::SlotFile("data", 0);
         folders.PutInHome(profile, PlayerFileDamage::Noise(4096, 166), profile + ".damaged");
     },
     {NoticeSaying(U"Your settings could not be read.")},
     {{"Profile [",
       "/Velmora/slot0.sav] refused: it does not begin as a saved game does (\"VLMS\"); the game's "
       "defaults are used, and the file is kept as [",
       "/Velmora/slot0.sav.damaged]"}},
     Outcome::kPlaysOn},
    {"AnInnerDamagedSave",
     "PlayersFilesDamaged",
     [](Folders& folders) { folders.PutInHome(PlayerFileDamage::SlotFile("data", 1000), SavedGameWithItsStateCut()); },
     {[] {
         Sight notice = NoticeSaying(U"The saved game could not be loaded: its file is");
         notice.reach = LoadTheSavedGame;
         return notice;
     }()},
     {{"Saved game [",
       "/Velmora/slot1000.sav] not loaded: the game state does not read whole: ", "; the file is kept as it is"}},
     Outcome::kPlaysOn},
    {"AModsCutLanguageFile",
     "ModFilesCut",
     [](Folders& folders) { folders.AddModCutting("lan", "Localisation/eng/Velmora.lan"); },
     {FileNoticeNaming("Localisation/eng/Velmora.lan"), OptionsCaptionedInEnglish()},
     {{"Language file [Localisation/eng/Velmora.lan] of pack [root://lan.mod] refused: record ", kOwnFileRead}},
     Outcome::kPlaysOn},
    {"AModsCutTexture",
     "ModFilesCut",
     [](Folders& folders) { folders.AddModCutting("dds", "Textures/Ships/Carrier.dds"); },
     {FileNoticeNaming("Textures/Ships/Carrier.dds")},
     {{"Texture [Textures/Ships/Carrier.dds] of pack [root://dds.mod]: DDS file refused: it is cut off at byte ",
       kOwnFileRead}},
     Outcome::kPlaysOn},
    {"AModsCutFont",
     "ModFilesCut",
     [](Folders& folders) { folders.AddModCutting("ttf", "Fonts/arial.ttf"); },
     {FileNoticeNaming("Fonts/arial.ttf"), MainMenuTitleIn(kGameFont)},
     {{"Font [Fonts/arial.ttf] of pack [root://ttf.mod] refused: it is cut off at byte ", " its tables need",
       kOwnFileRead}},
     Outcome::kPlaysOn},
};

// The rows played in one game: a row alone, or the rows of one name.
using PlayedRows = std::vector<const PlayerFileRow*>;

std::vector<PlayedRows> Games()
{
    std::vector<PlayedRows> games;
    for (const PlayerFileRow& row : kRows)
    {
        const auto same = [&row](const PlayedRows& game) {
            return row.game != nullptr && game.front()->game != nullptr && std::string(game.front()->game) == row.game;
        };
        const auto found = std::find_if(games.begin(), games.end(), same);
        if (found == games.end())
            games.push_back({&row});
        else
            found->push_back(&row);
    }
    return games;
}

std::string GameName(const ::testing::TestParamInfo<PlayedRows>& info)
{
    const PlayerFileRow& first = *info.param.front();
    return first.game != nullptr ? first.game : first.name;
}

class PlayerFilesPlayTest : public ::testing::TestWithParam<PlayedRows>
{
protected:
    void TearDown() override
    {
        if (HasFailure() && game_)
            std::cerr << "velmora's output ends:\n" << game_->LogTail();
    }

    void Launch(const Folders& folders)
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '-');
        game_ = std::make_unique<ProgramOnScreen>(name, TOLV_VELMORA_PROGRAM, folders.Game().string(),
                                                  std::vector<std::string>{}, folders.Home());
        ASSERT_TRUE(game_->Ready()) << "no X server, program or XTEST on " << game_->DisplayName();
        walk_ = std::make_unique<MenuWalk>(*game_);
    }

    // Every sight that comes on its own, once each, as the menus are walked
    // through: each notice of files the game could not read is closed once
    // seen.
    void SeeEverySight(const PlayedRows& rows, bool ends)
    {
        std::vector<const Sight*> unseen;
        for (const PlayerFileRow* row : rows)
            for (const Sight& sight : row->screen)
                if (!sight.reach)
                    unseen.push_back(&sight);
        int kept = 0;
        const bool seen =
            walk_->WalkThrough("sights", MenuWalk::kStartTime, !ends, [&](const GoldenImage::Picture& screen) {
                const auto shown = [&screen](const Sight* sight) { return sight->shows(screen); };
                if (std::any_of(unseen.begin(), unseen.end(), shown) &&
                    std::getenv("TOLV_PLAY_KEEP_SCREENS") != nullptr)
                    game_->Keep(screen, "seen-" + std::to_string(++kept));
                unseen.erase(std::remove_if(unseen.begin(), unseen.end(), shown), unseen.end());
                return unseen.empty();
            });
        for (const Sight* sight : unseen)
            ADD_FAILURE() << "never seen: " << sight->what;
        ASSERT_TRUE(seen);
    }

    // Back at the main menu, past the notices.
    bool BackToTheMainMenu() const
    {
        return walk_->WalkThrough("main-menu", MenuWalk::kScreenTime, true, [](const GoldenImage::Picture& screen) {
            return MenuWalk::ShowsTheMainMenu(screen) && !FileNoticeOnScreen::Shows(screen);
        });
    }

    // Each sight the player goes to from the main menu, seen there, and
    // its notice closed.
    void GoToEachSight(const PlayedRows& rows)
    {
        for (const PlayerFileRow* row : rows)
        {
            for (const Sight& sight : row->screen)
            {
                if (!sight.reach)
                    continue;
                ASSERT_TRUE(BackToTheMainMenu()) << "on the way to " << sight.what;
                ASSERT_NO_FATAL_FAILURE(sight.reach(*walk_));
                EXPECT_TRUE(walk_->WaitFor(row->name, MenuWalk::kScreenTime, sight.shows))
                    << "never seen: " << sight.what;
                if (sight.closedWithOk)
                    walk_->ClickOn(FileNoticeOnScreen::kOk);
            }
        }
    }

    // The game ends with status 1 at a key; a game that plays on comes back
    // to its main menu, past the notices, running.
    void ExpectTheOutcome(bool ends)
    {
        if (!ends)
        {
            EXPECT_TRUE(BackToTheMainMenu());
            EXPECT_TRUE(game_->Process().Running());
            return;
        }
        std::optional<int> status;
        for (auto waited = 0s; !status && waited < 60s; waited += 2s)
        {
            game_->Input().Tap(XK_Return);
            status = game_->WaitForExit(2s);
        }
        EXPECT_EQ(status, 1);
    }

    // Each line once in Velmora.log, in the player's data folder.
    void ExpectEachLineInTheLog(const PlayedRows& rows) const
    {
        const std::string log = ReadAll(game_->HomePath() + "data/Velmora/Velmora.log");
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < log.size();)
        {
            const std::size_t end = std::min(log.find('\n', at), log.size());
            lines.push_back(log.substr(at, end - at));
            at = end + 1;
        }
        for (const PlayerFileRow* row : rows)
        {
            for (const std::vector<std::string>& pieces : row->log)
            {
                const auto holds = [&pieces](const std::string& line) {
                    std::size_t at = 0;
                    return std::all_of(pieces.begin(), pieces.end(), [&](const std::string& piece) {
                        at = line.find(piece, at);
                        return at != std::string::npos;
                    });
                };
                EXPECT_EQ(std::count_if(lines.begin(), lines.end(), holds), 1)
                    << row->name << ": " << pieces.front() << "\nin:\n"
                    << log;
            }
        }
    }

    TempFolder folder_;
    std::unique_ptr<ProgramOnScreen> game_;
    std::unique_ptr<MenuWalk> walk_;
};
} // namespace

// The rows of one game: the folders made ready, the game played until the
// screen has shown each row's sights, the game playing on or ending as the
// rows say, each line in the log, and the player's files as they were.
TEST_P(PlayerFilesPlayTest, EachFileIsNamedOnScreenAndInTheLogAndThePlayersFilesAreKept)
{
    const PlayedRows& rows = GetParam();
    const bool ends =
        std::any_of(rows.begin(), rows.end(), [](const PlayerFileRow* row) { return row->outcome == Outcome::kEnds; });
    ASSERT_TRUE(!ends || rows.size() == 1) << "a game that ends plays one row";
    Folders folders(folder_);
    for (const PlayerFileRow* row : rows)
        ASSERT_NO_FATAL_FAILURE(row->prepare(folders));
    const std::map<std::string, std::string> before = folders.Snapshot();
    ASSERT_NO_FATAL_FAILURE(Launch(folders));
    ASSERT_NO_FATAL_FAILURE(SeeEverySight(rows, ends));
    ASSERT_NO_FATAL_FAILURE(GoToEachSight(rows));
    ExpectTheOutcome(ends);
    ExpectEachLineInTheLog(rows);
    EXPECT_EQ(folders.Snapshot(), before) << "the player's files in the game's folder";
    for (const ProgramOnScreen::HomeFile& file : folders.KeptInHome())
        EXPECT_EQ(ReadAll(game_->HomePath() + file.path), file.text) << file.path;
}

INSTANTIATE_TEST_SUITE_P(Rows, PlayerFilesPlayTest, ::testing::ValuesIn(Games()), GameName);

#include "support/FileNoticeOnScreen.h"
#include "support/InkShape.h"
#include "support/MenuWalk.h"
#include "support/ProgramOnScreen.h"
#include "support/WatchedProcess.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
namespace fs = std::filesystem;

// What the player meets when the game's own copy of a document is cut.
enum class Loose
{
    // The notice that the game cannot go on comes before the language
    // screen, in English: no texts are loaded yet.
    kStopsAtStart,
    // It comes once the language is chosen, in that language.
    kStopsInTheMenus,
    // It comes when the first mission starts.
    kStopsAtTheMission,
    // The game plays on without it. A document the menus read already is
    // cut with the first mission's file; those the ships of the menus'
    // fly-by and of the mission read (the carrier's shapes need its model)
    // are cut together, and the game plays into the mission.
    kGoesOnInTheMenus,
    kGoesOnWithTheShips,
};

struct CutDocument
{
    const char* file;
    // What the game's line calls it.
    const char* kind;
    Loose loose;
    // The player chooses German at the language screen.
    bool german = false;
    // How the line names the file, when not as file: an animation by the
    // model's folder, normalised.
    const char* named = nullptr;
};

// Each document of the demo set the game reads on its way into the first
// mission: the start-up screens and parameters, the menus, the campaign,
// the missions' files, the sounds, and the models, animations and shapes
// of its ships (a model, an animation and a shape file stand for them).
const CutDocument kDocuments[] = {
    {"Parameters/InterfaceInit1.bml", "Interface file", Loose::kStopsAtStart},
    {"Parameters/Parameters1.bml", "Parameter file", Loose::kStopsAtStart},
    {"Parameters/Parameters2.bml", "Parameter file", Loose::kStopsAtStart},
    {"Parameters/Interface1.bml", "Interface file", Loose::kStopsInTheMenus},
    {"Parameters/Campaign1.bml", "Campaign file", Loose::kStopsInTheMenus, true},
    {"Parameters/xpack1.bml", "Mission file", Loose::kStopsAtTheMission},
    {"Parameters/xpack0.bml", "Mission file", Loose::kGoesOnInTheMenus},
    {"Models/Carrier.mod", "Model", Loose::kGoesOnInTheMenus},
    {"Parameters/sounds.bml", "Sound table", Loose::kGoesOnWithTheShips},
    {"Models/Fighter.ani", "Animation", Loose::kGoesOnWithTheShips, false, "models/Fighter.ani"},
    {"Models/Carrier.PHR", "Shape file", Loose::kGoesOnWithTheShips},
};

// Documents the game cannot start or reach its menus without, taken from
// the set: the start-up screens, and the menus (the player chooses German).
const CutDocument kMissingDocuments[] = {
    {"Parameters/InterfaceInit1.bml", "Interface file", Loose::kStopsAtStart},
    {"Parameters/Interface1.bml", "Interface file", Loose::kStopsInTheMenus, true},
};

// Where the notice's title and the file's name stand, centred across the
// screen, and the font the notice is drawn in.
constexpr ScreenRegion kNoticeTitle{140, 258, 1000, 50};
constexpr ScreenRegion kNoticeFile{140, 371, 1000, 28};
const std::string kNoticeFont = std::string(TOLV_VELMORA_SET_FOLDER) + "/Fonts/arial.ttf";
constexpr float kTextOverlap = 0.5f;
// The notice waits for the player and takes no key in its first moments;
// the player presses again until the game ends, on a busy machine in a while.
constexpr auto kExitTime = 60s;
constexpr auto kPressAgain = 2s;
// Longer than a notice of files waits for a quiet while.
constexpr auto kMenuStands = 5s;

// The title's amber and the lines' white over the notice's black.
bool IsNoticeText(const Colour& pixel)
{
    return pixel.Brightness() > 100.0f;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of the demo set as the game's folder (without the program, which
// runs from the build), the given documents cut to half in the set itself
// or in a pack of their cut copies, and the game started on it.
class DamagedDocumentPlayTest : public ::testing::Test
{
protected:
    void Start(const std::vector<CutDocument>& cut, bool inAPack)
    {
        const fs::path original(TOLV_VELMORA_SET_FOLDER);
        CopyTheSet();
        const fs::path cutRoot = inAPack ? fs::path(folder_.PathOf("mod")) : Game();
        for (const CutDocument& document : cut)
        {
            const std::string whole = ReadAll(original / document.file);
            fs::create_directories((cutRoot / document.file).parent_path());
            std::ofstream(cutRoot / document.file, std::ios::binary | std::ios::trunc)
                << whole.substr(0, whole.size() / 2);
            const std::string said =
                std::string(document.kind) + " [" + (document.named != nullptr ? document.named : document.file) + "]" +
                (inAPack ? " of pack [root://cut.mod]" : "") + " refused: it is cut off at byte " +
                std::to_string(whole.size() / 2) + " of the " + std::to_string(whole.size()) + " its header gives" +
                (inAPack ? "; the game's own file is read in its place" : "");
            lines_.push_back(said);
        }
        if (inAPack)
            ASSERT_NO_FATAL_FAILURE(PackTheCutCopies(cutRoot));
        ASSERT_NO_FATAL_FAILURE(Launch());
    }

    // The set without the documents, as a set whose folder is going away
    // leaves the game.
    void StartWithout(const std::vector<CutDocument>& missing)
    {
        CopyTheSet();
        for (const CutDocument& document : missing)
        {
            ASSERT_TRUE(fs::remove(Game() / document.file)) << document.file;
            lines_.push_back(std::string(document.kind) + " [" + document.file + "] is missing");
        }
        ASSERT_NO_FATAL_FAILURE(Launch());
    }

    void CopyTheSet() const
    {
        const fs::path original(TOLV_VELMORA_SET_FOLDER);
        fs::create_directories(Game());
        for (const fs::directory_entry& entry : fs::directory_iterator(original))
        {
            if (entry.path().filename() != "velmora")
                fs::copy(entry.path(), Game() / entry.path().filename(), fs::copy_options::recursive);
        }
    }

    void Launch()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '-');
        game_ = std::make_unique<ProgramOnScreen>(name, TOLV_VELMORA_PROGRAM, Game().string());
        ASSERT_TRUE(game_->Ready()) << "no X server, program or XTEST on " << game_->DisplayName();
        walk_ = std::make_unique<MenuWalk>(*game_);
    }

    void TearDown() override
    {
        if (HasFailure() && game_)
            std::cerr << "velmora's output ends:\n" << game_->LogTail();
    }

    fs::path Game() const { return fs::path(folder_.PathOf("game")); }

    // As a modder packs them, the tool told to pack what the game refuses.
    void PackTheCutCopies(const fs::path& mod) const
    {
        WatchedProcess::Launch launch;
        launch.program = TOLV_VELMORA_MOD_PROGRAM;
        launch.arguments = {"pack", "--no-check", mod.string(), (Game() / "cut.mod").string()};
        launch.workingFolder = folder_.PathOf("");
        launch.logFile = folder_.PathOf("pack.log");
        WatchedProcess tool(launch);
        ASSERT_EQ(tool.WaitForExit(60s), 0) << ReadAll(folder_.PathOf("pack.log"));
    }

    // Each document's line once in the game's log, Velmora.log in the
    // player's data folder.
    void ExpectEachLineInTheLog() const
    {
        const std::string log = ReadAll(game_->HomePath() + "data/Velmora/Velmora.log");
        for (const std::string& line : lines_)
        {
            const std::size_t first = log.find(line);
            EXPECT_NE(first, std::string::npos) << line << "\nin:\n" << log;
            EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "twice: " << line;
        }
    }

    // The notice's title and the file read off the screen in the notice's
    // font, then a key: the game ends at once with a failure status.
    void ExpectTheNoticeAndAFailedEnd(const std::u32string& title, const std::string& file)
    {
        const std::u32string named(file.begin(), file.end());
        EXPECT_TRUE(walk_->WaitFor("notice", MenuWalk::kStartTime, [&](const GoldenImage::Picture& screen) {
            return InkShape::TextMatch(kNoticeFont, title, screen, kNoticeTitle, IsNoticeText) > kTextOverlap &&
                   InkShape::TextMatch(kNoticeFont, named, screen, kNoticeFile, IsNoticeText) > kTextOverlap;
        }));
        EXPECT_TRUE(game_->Process().Running()) << "the notice waits for the player";
        std::optional<int> status;
        for (auto waited = 0s; !status && waited < kExitTime; waited += kPressAgain)
        {
            game_->Input().Tap(XK_Return);
            status = game_->WaitForExit(kPressAgain);
        }
        EXPECT_EQ(status, 1);
    }

    // The main menu, past the notices of the files the game reads in the
    // menus that could not be read: one names one of them, and OK closes
    // each. The menu is taken once it has stood a while without a notice,
    // as files met later come in a notice of their own.
    void ReachTheMainMenuPastTheFileNotice(const std::vector<CutDocument>& cut)
    {
        bool named = false;
        std::optional<std::chrono::steady_clock::time_point> standing;
        EXPECT_TRUE(
            walk_->WalkThrough("main-menu", MenuWalk::kStartTime, true, [&](const GoldenImage::Picture& screen) {
                named = named || std::any_of(cut.begin(), cut.end(), [&screen](const CutDocument& document) {
                            return FileNoticeOnScreen::Names(screen, document.named != nullptr ? document.named
                                                                                               : document.file);
                        });
                const bool menu = named && MenuWalk::ShowsTheMainMenu(screen) && !FileNoticeOnScreen::Shows(screen);
                if (!menu)
                    standing.reset();
                else if (!standing)
                    standing = std::chrono::steady_clock::now();
                return standing && std::chrono::steady_clock::now() - *standing >= kMenuStands;
            }));
        ASSERT_TRUE(named) << "no notice named a file";
    }

    TempFolder folder_;
    std::vector<std::string> lines_;
    std::unique_ptr<ProgramOnScreen> game_;
    std::unique_ptr<MenuWalk> walk_;
};

class StoppingDocumentPlayTest : public DamagedDocumentPlayTest, public ::testing::WithParamInterface<CutDocument>
{
protected:
    // The words on the screen in the chosen language, once it is chosen
    // where the game stops in the menus, a failed end at the player's key,
    // and the lines in the log.
    void ExpectTheStop(const CutDocument& document)
    {
        const std::u32string title = document.german ? U"Velmora kann nicht fortfahren" : U"Velmora cannot go on";
        if (document.loose == Loose::kStopsInTheMenus)
        {
            const auto noticeShows = [&title](const GoldenImage::Picture& screen) {
                return InkShape::TextMatch(kNoticeFont, title, screen, kNoticeTitle, IsNoticeText) > kTextOverlap;
            };
            ASSERT_NO_FATAL_FAILURE(walk_->ChooseTheLanguage(
                document.german ? MenuWalk::kGermanFlag : MenuWalk::kEnglishFlag, noticeShows));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectTheNoticeAndAFailedEnd(title, document.file));
        ExpectEachLineInTheLog();
    }
};

class MissingDocumentPlayTest : public StoppingDocumentPlayTest
{};

std::vector<CutDocument> DocumentsThat(const std::vector<Loose>& outcomes)
{
    std::vector<CutDocument> documents;
    for (const CutDocument& document : kDocuments)
    {
        if (std::find(outcomes.begin(), outcomes.end(), document.loose) != outcomes.end())
            documents.push_back(document);
    }
    return documents;
}

std::string CaseName(const ::testing::TestParamInfo<CutDocument>& info)
{
    std::string name = fs::path(info.param.file).stem().string();
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }), name.end());
    return name;
}
} // namespace

// The game's own copy of a document it cannot go on without, cut: the line
// in the log, the words on the screen in the chosen language, and a failed
// end at the player's key.
TEST_P(StoppingDocumentPlayTest, TheGameSaysItCannotGoOnAndEnds)
{
    const CutDocument& document = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start({document}, false));
    ASSERT_NO_FATAL_FAILURE(ExpectTheStop(document));
}

INSTANTIATE_TEST_SUITE_P(Loose, StoppingDocumentPlayTest,
                         ::testing::ValuesIn(DocumentsThat({Loose::kStopsAtStart, Loose::kStopsInTheMenus})), CaseName);

// A document the game needs that is not there at all, as when the game's
// folder goes away under it: the game no longer waits for it on its boot
// picture or on an empty scene, but says so and ends the same way.
TEST_P(MissingDocumentPlayTest, TheGameSaysItCannotGoOnAndEnds)
{
    const CutDocument& document = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWithout({document}));
    ASSERT_NO_FATAL_FAILURE(ExpectTheStop(document));
}

INSTANTIATE_TEST_SUITE_P(Gone, MissingDocumentPlayTest, ::testing::ValuesIn(kMissingDocuments), CaseName);

// The first mission's file cut with the documents the menus go on
// without: the menus play, and the mission that would be empty is not
// started.
TEST_F(DamagedDocumentPlayTest, AMissionWhoseFileIsCutIsNotFlownEmpty)
{
    const std::vector<CutDocument> mission = DocumentsThat({Loose::kStopsAtTheMission});
    ASSERT_EQ(mission.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(Start(DocumentsThat({Loose::kStopsAtTheMission, Loose::kGoesOnInTheMenus}), false));
    ASSERT_NO_FATAL_FAILURE(ReachTheMainMenuPastTheFileNotice(DocumentsThat({Loose::kGoesOnInTheMenus})));
    ASSERT_NO_FATAL_FAILURE(walk_->ChooseTheFirstChapter());
    // The first chapter reads its mission's file as its briefing counts
    // down, before Start is offered: the notice comes without a click.
    ASSERT_NO_FATAL_FAILURE(ExpectTheNoticeAndAFailedEnd(U"Velmora cannot go on", mission[0].file));
    ExpectEachLineInTheLog();
}

// The documents the ships read, which the game can go on without, cut at
// once: each is named, the player is told over the main menu, and the game
// plays on into the first mission's hangar.
TEST_F(DamagedDocumentPlayTest, TheGameGoesOnWithoutEachDocumentItCanDoWithout)
{
    ASSERT_NO_FATAL_FAILURE(Start(DocumentsThat({Loose::kGoesOnWithTheShips}), false));
    ASSERT_NO_FATAL_FAILURE(ReachTheMainMenuPastTheFileNotice(DocumentsThat({Loose::kGoesOnWithTheShips})));
    ASSERT_NO_FATAL_FAILURE(walk_->ReachTheHangar());
    ExpectEachLineInTheLog();
}

// Every document cut in a mod's pack: each copy is named with its pack, the
// game's own file is read in its place, the player is told over the main
// menu, and the game plays into the first mission's hangar.
TEST_F(DamagedDocumentPlayTest, EachDocumentCutInAPackGivesWayToTheGamesOwn)
{
    const std::vector<CutDocument> cut(std::begin(kDocuments), std::end(kDocuments));
    ASSERT_NO_FATAL_FAILURE(Start(cut, true));
    ASSERT_NO_FATAL_FAILURE(ReachTheMainMenuPastTheFileNotice(cut));
    ASSERT_NO_FATAL_FAILURE(walk_->ReachTheHangar());
    ExpectEachLineInTheLog();
}

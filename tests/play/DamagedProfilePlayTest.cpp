// DamagedProfilePlayTest.cpp, velmora started on a profile of noise, as a
// disk fault leaves one: it asks for the language as at a first start and,
// once the main menu shows, says in the language chosen that the settings
// could not be read and the defaults are used. The damaged profile is kept
// beside, byte for byte, under the name the notice and the log give, and
// the language chosen is saved as a new profile.

#include "support/InkShape.h"
#include "support/MenuWalk.h"
#include "support/PlayerFileDamage.h"
#include "support/ProgramOnScreen.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace
{
// The notice's first lines, centred in its tall panel below the "Storage" title,
// and its OK button.
constexpr ScreenRegion kNoticeText{270, 218, 740, 212};
constexpr ScreenRegion kNoticeOk{474, 620, 332, 40};
const std::string kMenuFont = std::string(TOLV_VELMORA_SET_FOLDER) + "/Fonts/arial.ttf";
constexpr float kTextOverlap = 0.5f;
// The notice's lines follow each other every 39 pixels: the first line's
// glyphs, descenders too, lie within this many rows from its top. A row
// with less ink than a few pixels holds a star behind the panel, no text.
constexpr int kLineRows = 34;
constexpr int kLeastRowInk = 4;

// Where the first line of text the region shows lies: from its first row
// with ink on.
ScreenRegion FirstLine(const GoldenImage::Picture& screen, const ScreenRegion& region)
{
    for (int y = region.y; y + kLineRows < region.y + region.height; ++y)
    {
        if (CountPixels(screen, {region.x, y, region.width, 1}, IsMenuText) >= kLeastRowInk)
            return {region.x, y, region.width, kLineRows};
    }
    return {};
}

class DamagedProfilePlayTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (HasFailure() && game_)
            std::cerr << "velmora's output ends:\n" << game_->LogTail();
    }

    std::unique_ptr<ProgramOnScreen> game_;
};
} // namespace

TEST_F(DamagedProfilePlayTest, TheGameSaysItUsesItsDefaultsAndKeepsTheDamagedProfile)
{
    const std::string noise = PlayerFileDamage::Noise(4096, 166);
    const std::string profile = PlayerFileDamage::SlotFile("data", 0);
    game_ = std::make_unique<ProgramOnScreen>("DamagedProfilePlayTest", TOLV_VELMORA_PROGRAM, TOLV_VELMORA_SET_FOLDER,
                                              std::vector<std::string>{},
                                              std::vector<ProgramOnScreen::HomeFile>{{profile, noise}});
    ASSERT_TRUE(game_->Ready()) << "no X server, program or XTEST on " << game_->DisplayName();
    MenuWalk walk(*game_);

    const auto noticeShows = [](const GoldenImage::Picture& screen) {
        const ScreenRegion line = FirstLine(screen, kNoticeText);
        return line.height > 0 && InkShape::TextMatch(kMenuFont, U"Your settings could not be read.", screen, line,
                                                      IsMenuText) > kTextOverlap;
    };
    // Past the intro, the main menu brings the notice.
    int looks = 0;
    ASSERT_NO_FATAL_FAILURE(walk.ChooseTheLanguage(MenuWalk::kEnglishFlag, [&](const GoldenImage::Picture& screen) {
        if (looks++ % 8 == 7 && !MenuWalk::AsksForTheLanguage(screen))
            game_->Input().Tap(XK_Escape);
        return noticeShows(screen);
    }));

    // The player's data folder as the game was given it.
    const std::string dataHome = game_->HomePath() + "data";
    const std::string file = PlayerFileDamage::SlotFile(dataHome, 0);
    const std::string kept = file + ".damaged";
    EXPECT_EQ(PlayerFileDamage::ReadFile(kept), noise);
    const std::string log = PlayerFileDamage::ReadFile(PlayerFileDamage::SaveFolder(dataHome) + "Velmora.log");
    const std::string said = "/Velmora/slot0.sav] refused: it does not begin as a saved game does (\"VLMS\"); the "
                             "game's defaults are used, and the file is kept as [";
    const std::size_t at = log.find(said);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find("/Velmora/slot0.sav.damaged]\n", at), std::string::npos) << log;
    // The English flag is the new profile's; the kept one stays as it was.
    EXPECT_EQ(PlayerFileDamage::ReadFile(file).substr(0, 4), "VLMS");

    // OK goes to the main menu.
    walk.ClickOn(kNoticeOk);
    EXPECT_TRUE(walk.WaitFor("main-menu", MenuWalk::kScreenTime, MenuWalk::ShowsTheMainMenu));
    EXPECT_EQ(PlayerFileDamage::ReadFile(kept), noise);
}

// ChapterStatisticsTest.cpp, the statistics screen's room built on its own:
// the player handed to it and the chapter it kept.

#include "game/app/GameParts.h"
#include "game/app/StatisticsScreen.h"
#include "game/app/menus/ChapterStatistics.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/TranslationTable.h"
#include "game/world/Player.h"
#include "game/world/WorldObjects.h"

#include "support/LanFileWriter.h"
#include "support/ParameterFolderTest.h"
#include "support/RecordingPlayerHost.h"
#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    class ChapterStatisticsTest : public ParameterFolderTest
    {
    protected:
        // The cash line shows once its label is known.
        static void SetUpTestSuite()
        {
            const std::vector<std::uint8_t> lan = LanFileWriter::Write(
                {{"translateStatisticsLabelCash", u"Cash"}, {StatisticsScreen::kNoGameKey, u"No game"}});
            ASSERT_TRUE(GetTranslationTable().ReadLan(lan.data(), lan.size()));
        }

        void SetUp() override
        {
            ParameterFolderTest::SetUp();
            PutDocument("Parameters/Interface1.bml",
                        {{"SCREEN", {{"ID", StatisticsScreen::kScreen}}},
                         {"TEXTFIELD",
                          {{"ID", StatisticsScreen::kMainField},
                           {"scrID", StatisticsScreen::kScreen},
                           {"size_x_pix", 1920.0f},
                           {"size_y_pix", 1080.0f}}}});
            InterfaceManager::Instance().Load(0.5625f, false);
        }

        void TearDown() override
        {
            InterfaceManager::Instance().Clear();
            ParameterFolderTest::TearDown();
        }

        static std::u16string MainText()
        {
            const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(StatisticsScreen::kScreen);
            return WideTextOf(screen->FindTextField(StatisticsScreen::kMainField)->text);
        }

        GameParts parts;
        ChapterStatistics statistics{parts};
    };
} // namespace

TEST_F(ChapterStatisticsTest, ShowsTheChapterLeftOutsideAChapterAndThePlayerInOne)
{
    // Nothing is drawn before there is a player.
    statistics.DrawStatistics(false);
    EXPECT_TRUE(MainText().empty());

    // Before any chapter the player's figures are a fresh game's, no one's:
    // the screen says that no game is loaded in their place.
    RecordingPlayerHost host;
    WorldObjects world;
    Player player{host, world};
    player.SetCash(5);
    parts.player = &player;
    statistics.DrawStatistics(false);
    EXPECT_EQ(MainText(), u"No game");

    PlayerStatistics left;
    left.cash = 77;
    statistics.KeepChapter(left);
    statistics.DrawStatistics(false);
    EXPECT_NE(MainText().find(u"$77"), std::u16string::npos);
    // In a chapter the player's own figures show, not the kept ones.
    statistics.DrawStatistics(true);
    EXPECT_EQ(MainText().find(u"$77"), std::u16string::npos);
    EXPECT_NE(MainText().find(u"$5"), std::u16string::npos);
}

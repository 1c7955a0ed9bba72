/*
 * Builds the title, subtitle and description of a save from a campaign, a chapter and a play time.
 * Names are looked up in the shared campaign list and turned into text by the shared translation
 * table, so both are filled before the test runs. The parts that cannot be found are left out.
 */
#include "support/LanFileWriter.h"
#include "support/ParameterFileWriter.h"
#include "support/WideTextOf.h"

#include "game/app/CampaignList.h"
#include "game/app/SaveManager.h"
#include "game/interface/TranslationTable.h"

#include <gtest/gtest.h>

namespace
{
    class SaveDescriptionTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const std::vector<std::uint8_t> texts = LanFileWriter::Write({
                {"translateTxtSaveTitle", u"Velmora"},
                {"translateTxtSaveSavedGame", u"Game: "},
                {"translateTxtSaveAutosave", u"Auto: "},
                {"translateTxtSaveSubtitleProfile", u"Profile"},
                {"translateTxtSaveDescriptionCampaign", u"C: "},
                {"translateTxtSaveDescriptionChapter", u"Ch: "},
                {"translateTxtSaveDescriptionTimePlaying", u"T: "},
                {"translateWar", u"War"},
                {"translateDawn", u"Dawn"},
            });
            ASSERT_TRUE(GetTranslationTable().ReadLan(texts.data(), texts.size()));
            // The campaign and chapter names are keys, so War and Dawn in the results also show
            // that names are translated. The campaign is registered under 3, with 2 as its one
            // chapter.
            const std::vector<std::uint8_t> campaign = WriteParameterDocument(
                {{"Data", {{"Name", std::string("translateWar")}}},
                 {"Chapter", {{"ID", 2}, {"Name", std::string("translateDawn")}}}},
                false);
            CampaignList::Instance().ParseBytes(campaign.data(), campaign.size(), false, 3);
        }
        void TearDown() override { CampaignList::Instance().Clear(); }
    };
}

TEST_F(SaveDescriptionTest, NamesTheCampaignChapterAndPlayTime)
{
    EXPECT_EQ(WideTextOf(SaveManager::GetSaveTitle()), u"Velmora");
    EXPECT_EQ(WideTextOf(SaveManager::GetSaveSubtitle(3, 2, false)), u"Game: War - Dawn");
    // Chapter 7 is unknown, so the dash goes along with the name. An unknown campaign leaves just
    // the prefix, while campaign 0 means a profile save.
    EXPECT_EQ(WideTextOf(SaveManager::GetSaveSubtitle(3, 7, true)), u"Auto: War");
    EXPECT_EQ(WideTextOf(SaveManager::GetSaveSubtitle(4, 2, false)), u"Game: ");
    EXPECT_EQ(WideTextOf(SaveManager::GetSaveSubtitle(0, 0, false)), u"Profile");
    // 3723 seconds are 1 * 3600 + 2 * 60 + 3. With the unknown campaign 9 the campaign and chapter
    // lines vanish whole, without leaving empty lines.
    EXPECT_EQ(WideTextOf(SaveManager::GetSaveDescription(3, 2, 3723)), u"C: War\nCh: Dawn\nT: 01:02:03");
    EXPECT_EQ(WideTextOf(SaveManager::GetSaveDescription(9, 2, 59)), u"T: 00:00:59");
    // A missing key shows as itself.
    EXPECT_EQ(WideTextOf(SaveManager::GetSaveDescription(0, 0, 0)), u"translateTxtSaveDescriptionProfile");
}

/*
 * Puts small parameter documents into the fixture's folder, has a CampaignList read them and
 * checks the campaigns, chapters and quests it holds. The helpers build one element each, and
 * their order within a document decides which campaign a record joins. One test lets Load find the
 * numbered files; the other hands ParseFile a path and number itself.
 */
#include "support/ParameterFolderTest.h"

#include "game/app/CampaignList.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    ParameterElement CampaignData(const std::string& name, std::int32_t chapters)
    {
        // The flag is written as 5 and expected back as 1, so a plain copy of the number would
        // fail.
        return {"Data", {{"Name", name}, {"ChaptersCount", chapters}, {"FirstSaveSlot", 7}, {"UseLeaderboards", 5}}};
    }

    ParameterElement ChapterOf(std::int32_t id, const std::string& descr)
    {
        return {"Chapter", {{"ID", id}, {"Name", "name" + descr}, {"Descr", descr}, {"XBoxContextId", 9}}};
    }

    ParameterElement QuestOf(std::int32_t id, std::int32_t startVideo)
    {
        // No end video is written, which is why endVideo must read 0.
        return {"Quest", {{"ID", id}, {"startvideo", startVideo}, {"failvideo", 3}}};
    }

    class CampaignListTest : public ParameterFolderTest
    {
    protected:
        void TearDown() override
        {
            list.Clear();
            ParameterFolderTest::TearDown();
        }

        CampaignList list;
    };
}

TEST_F(CampaignListTest, ReadsTheNumberedFilesWithGapsAndTheirRecords)
{
    // The "dropped" chapter comes before any Data element, so it has no campaign to join: the
    // count is 2, from c1 and c2.
    PutDocument("Parameters/Campaign1.bml",
                {ChapterOf(1, "dropped"), CampaignData("translateFirst", 4), ChapterOf(1, "c1"), ChapterOf(2, "c2"),
                 {"Other", {{"ID", 5}}}, QuestOf(40, 11)});
    PutDocument("Parameters/Campaign3.bml", {CampaignData("translateThird", 1), QuestOf(40, 22), QuestOf(41, 0),
                                             CampaignData("translateAgain", 0)});
    list.Load();

    ASSERT_EQ(list.Count(), 3);
    const Campaign* first = list.Get(0);
    EXPECT_EQ(first->number, 1);
    EXPECT_STREQ(first->name.CStr(), "translateFirst");
    EXPECT_EQ(first->chaptersCount, 4);
    EXPECT_EQ(first->firstSaveSlot, 7);
    EXPECT_EQ(first->useLeaderboards, 1);
    ASSERT_EQ(first->ChapterCount(), 2);
    // GetChapter takes a position from zero, FindChapter an ID: 1 gives c2 in the first and c1 in
    // the second.
    EXPECT_STREQ(first->GetChapter(1)->descr.CStr(), "c2");
    EXPECT_STREQ(first->FindChapter(1)->name.CStr(), "namec1");
    EXPECT_EQ(first->FindChapter(1)->xboxContextId, 9);
    EXPECT_EQ(first->GetChapter(2), nullptr);
    EXPECT_EQ(first->QuestCount(), 1);

    // A second Data element starts another campaign of the same file.
    EXPECT_EQ(list.Get(2)->number, 3);
    // Positions 1 and 2 both carry number 3; the search returns the earlier.
    EXPECT_EQ(list.FindCampaign(3), list.Get(1));
    EXPECT_EQ(list.FindCampaign(2), nullptr);
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);

    // The earlier campaign's record of a quest wins.
    ASSERT_NE(list.FindQuestVideos(40), nullptr);
    EXPECT_EQ(list.FindQuestVideos(40)->startVideo, 11);
    EXPECT_EQ(list.FindQuestVideos(40)->failVideo, 3);
    EXPECT_EQ(list.FindQuestVideos(40)->endVideo, 0);
    EXPECT_EQ(list.FindQuestVideos(41), list.Get(1)->GetQuest(1));
    EXPECT_EQ(list.FindQuestVideos(42), nullptr);
}

TEST_F(CampaignListTest, ReadsTheXmlFormByNameAndSkipsWhatDoesNotRead)
{
    PutDocument("Parameters/Campaign7.tml", {CampaignData("translateXml", 2), ChapterOf(1, "x1")}, true);
    Put("Parameters/Campaign8.bml", std::string("not a document"));
    list.ParseFile("Parameters/Campaign7.TML", 7);
    list.ParseFile("Parameters/Campaign8.bml", 8);
    list.ParseFile("Parameters/Campaign9.bml", 9);
    // Only file 7 counts: 8 does not parse and 9 was never put, and neither may leave an empty
    // campaign behind.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0)->number, 7);
    EXPECT_EQ(list.Get(0)->ChapterCount(), 1);
}

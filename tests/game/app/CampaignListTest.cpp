/*
 * Checks how CampaignList reads the numbered campaign files and fills the campaign and chapter
 * screens from them. Load or ParseFile turns Data, Chapter and Quest elements into campaigns;
 * FillCampaignScreen and FillChapterScreen then give the last slots of a screen their captions and
 * actions, and UnlockChapters enables chapter buttons by the saves that exist. The screen tests
 * need the parameter database and HUD quads up first, and a list and the screens loaded before
 * anything is filled. The files are written by the tests themselves.
 */
#include "support/ParameterFolderTest.h"

#include "support/WideTextOf.h"

#include "game/app/CampaignList.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/HudQuads.h"
#include "game/world/ParameterDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
    ParameterElement CampaignData(const std::string& name, std::int32_t chapters)
    {
        // UseLeaderboards is 5 in the file but comes back as 1, so the list reads it as a yes or
        // no.
        return {"Data", {{"Name", name}, {"ChaptersCount", chapters}, {"FirstSaveSlot", 7}, {"UseLeaderboards", 5}}};
    }

    ParameterElement ChapterOf(std::int32_t id, const std::string& descr)
    {
        // The name is made from the description, so one string tells which record was read: "c1"
        // gives the name "namec1".
        return {"Chapter", {{"ID", id}, {"Name", "name" + descr}, {"Descr", descr}, {"XBoxContextId", 9}}};
    }

    ParameterElement QuestOf(std::int32_t id, std::int32_t startVideo)
    {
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

    // A button of the screen whose top edge lies at y, h high; every slot
    // sits at its own height with its own size.
    ParameterElement CampaignScreenButton(std::int32_t id, std::int32_t screenId, float y, float h,
                                          std::vector<std::pair<std::string, ParameterValue>> more = {})
    {
        ParameterElement element{"BUTTON",
                                 {{"ID", id},
                                  {"scrID", screenId},
                                  {"screen_hook", 1},
                                  {"button_hook", 1},
                                  {"x", 0.1f},
                                  {"y", y},
                                  {"size_x_pix", 300.0f},
                                  {"size_y_pix", h},
                                  {"visible", 1}}};
        // Action and transition come in through more, so a button made without it has action 0
        // until a screen is filled.
        element.attributes.insert(element.attributes.end(), more.begin(), more.end());
        return element;
    }

    // The campaign and chapter screens read from an interface file of the
    // test's own.
    class CampaignScreenTest : public CampaignListTest
    {
    protected:
        void SetUp() override
        {
            CampaignListTest::SetUp();
            // Both are shared instances that outlive the test. They are set up before LoadScreens
            // reads the interface and cleared again in TearDown, after the interface itself.
            ParameterDatabase::Instance().Load(true);
            HudQuads::Instance().Build(1920, 1080);
        }
        void TearDown() override
        {
            interface.Clear();
            HudQuads::Instance().Clear();
            ParameterDatabase::Destroy();
            CampaignListTest::TearDown();
        }

        // Screen 1 with slots 100..107, the back button (transition 34) and
        // the bottom button (action 4); screen 13 with slots 100..109, the
        // saved-game button 111 (action 111) and the bottom button (action 20).
        void LoadScreens(bool withBackButton = true)
        {
            std::vector<ParameterElement> elements{{"SCREEN", {{"ID", 1}}},
                                                   {"WINDOW", {{"ID", 2}, {"scrID", 1}, {"visible", 1}}},
                                                   {"SCREEN", {{"ID", 13}}},
                                                   {"WINDOW", {{"ID", 1}, {"scrID", 13}, {"visible", 1}}}};
            for (std::int32_t slot = 0; slot < 10; ++slot)
            {
                // Screen 1 has eight slots and screen 13 has ten. The heights differ from slot to
                // slot so that a window's size tells which buttons it was measured from, and the
                // actions from 900 on mark slots that have not been filled.
                if (slot < 8)
                    elements.push_back(CampaignScreenButton(100 + slot, 1, 0.1f * static_cast<float>(slot),
                                                            20.0f + static_cast<float>(slot)));
                elements.push_back(CampaignScreenButton(100 + slot, 13, 0.05f * static_cast<float>(slot),
                                                        30.0f + static_cast<float>(slot), {{"action", 900 + slot}}));
            }
            // Here 120 and 121 are button IDs. The same numbers turn up later as actions of the
            // first two campaign slots, which is something else.
            if (withBackButton)
                elements.push_back(CampaignScreenButton(120, 1, 0.95f, 40.0f, {{"transition", 34}}));
            elements.push_back(CampaignScreenButton(121, 1, 0.9f, 50.0f, {{"action", 4}}));
            elements.push_back(CampaignScreenButton(130, 13, 0.7f, 60.0f, {{"action", 111}}));
            elements.push_back(CampaignScreenButton(131, 13, 0.8f, 70.0f, {{"action", 20}}));
            // The played chapter's choice: begun anew or the saved game.
            elements.push_back({"SCREEN", {{"ID", 28}}});
            elements.push_back(CampaignScreenButton(50, 28, 0.5f, 40.0f, {{"action", 113}}));
            elements.push_back(CampaignScreenButton(51, 28, 0.5f, 50.0f, {{"action", 111}}));
            PutDocument("Parameters/Interface1.bml", elements);
            interface.Load(0.5625f, false);
        }
        InterfaceButton& Button(std::int32_t screenId, std::int32_t id) const
        {
            return *interface.FindScreen(screenId)->FindButton(id);
        }
        const InterfaceWindow& Window(std::int32_t screenId, std::int32_t id) const
        {
            return *interface.FindScreen(screenId)->FindWindow(id);
        }
        // The window from half the first button's height above it to the
        // bottom button.
        void ExpectWindowAround(const InterfaceWindow& window, const InterfaceButton& first,
                                const InterfaceButton& bottom) const
        {
            // With equal heights the sum below could not tell the first button from the bottom
            // one.
            ASSERT_NE(first.h, bottom.h);
            EXPECT_FLOAT_EQ(window.y, first.y - first.h / 2.0f);
            // Example: a first button at 0.60, 0.04 high, and a bottom one at 0.90, 0.06 high,
            // give a window from 0.58 with height 0.06 + 0.30 + 0.04 = 0.40. It ends at 0.98, half
            // the first button's height below the bottom one.
            EXPECT_FLOAT_EQ(window.h, bottom.h + std::abs(bottom.y - first.y) + first.h);
        }
        void PutCampaigns(std::int32_t count, std::int32_t chapters = 0)
        {
            for (std::int32_t number = 1; number <= count; ++number)
            {
                // ChaptersCount stays 0 whatever chapters is, so the chapter screen goes by the
                // Chapter records and not by the declared count.
                std::vector<ParameterElement> elements{CampaignData("translateCampaign" + std::to_string(number), 0)};
                for (std::int32_t chapter = 1; chapter <= chapters; ++chapter)
                    elements.push_back(ChapterOf(chapter, "translateChapter" + std::to_string(chapter)));
                PutDocument("Parameters/Campaign" + std::to_string(number) + ".bml", elements);
            }
        }

        InterfaceManager interface;
    };
}

// The numbered files are read past a gap, and a number missing below a
// file of the game's own is named and kept for the game to stop on, as a
// refused file is.
TEST_F(CampaignListTest, ReadsTheNumberedFilesPastAGapWhichIsNamedAndTheirRecords)
{
    // The first chapter comes before any Data element and so belongs to no campaign; it is
    // dropped. The Other element is passed over.
    PutDocument("Parameters/Campaign1.bml",
                {ChapterOf(1, "dropped"), CampaignData("translateFirst", 4), ChapterOf(1, "c1"), ChapterOf(2, "c2"),
                 {"Other", {{"ID", 5}}}, QuestOf(40, 11)});
    PutDocument("Parameters/Campaign3.bml", {CampaignData("translateThird", 1), QuestOf(40, 22), QuestOf(41, 0),
                                             CampaignData("translateAgain", 0)});
    ::testing::internal::CaptureStderr();
    list.Load();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Campaign file [Parameters/Campaign2.bml] is missing, though [Parameters/Campaign3.bml] after it is "
              "there\n");
    // The missing number is kept as a refused file, yet reading goes on, so the campaigns of file
    // 3 are there as well.
    ASSERT_EQ(list.GetRefusedFiles().size(), 1u);
    EXPECT_STREQ(list.GetRefusedFiles()[0].CStr(), "Parameters/Campaign2.bml");

    // One campaign from file 1 and two from file 3, which has two Data elements.
    ASSERT_EQ(list.Count(), 3);
    const Campaign* first = list.Get(0);
    EXPECT_EQ(first->number, 1);
    EXPECT_STREQ(first->name.CStr(), "translateFirst");
    EXPECT_EQ(first->chaptersCount, 4);
    EXPECT_EQ(first->firstSaveSlot, 7);
    EXPECT_EQ(first->useLeaderboards, 1);
    // The file declares four chapters but holds records for two, and both numbers are kept as
    // found. GetChapter goes by position from 0, FindChapter by the ID.
    ASSERT_EQ(first->ChapterCount(), 2);
    EXPECT_STREQ(first->GetChapter(1)->descr.CStr(), "c2");
    EXPECT_STREQ(first->FindChapter(1)->name.CStr(), "namec1");
    EXPECT_EQ(first->FindChapter(1)->xboxContextId, 9);
    EXPECT_EQ(first->GetChapter(2), nullptr);
    EXPECT_EQ(first->QuestCount(), 1);

    // A second Data element starts another campaign of the same file.
    EXPECT_EQ(list.Get(2)->number, 3);
    // Two campaigns have number 3, and the search returns the earlier of them.
    EXPECT_EQ(list.FindCampaign(3), list.Get(1));
    EXPECT_EQ(list.FindCampaign(2), nullptr);
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);

    // The earlier campaign's record of a quest wins.
    ASSERT_NE(list.FindQuestVideos(40), nullptr);
    // Quest 40 stands in both files, with start videos 11 and 22; file 1 comes first. The endvideo
    // attribute is absent and reads as 0.
    EXPECT_EQ(list.FindQuestVideos(40)->startVideo, 11);
    EXPECT_EQ(list.FindQuestVideos(40)->failVideo, 3);
    EXPECT_EQ(list.FindQuestVideos(40)->endVideo, 0);
    EXPECT_EQ(list.FindQuestVideos(41), list.Get(1)->GetQuest(1));
    EXPECT_EQ(list.FindQuestVideos(42), nullptr);
}

// Without a single campaign file there is nothing to play: the first file
// is named missing, for the game to stop on.
TEST_F(CampaignListTest, NoFileAtAllNamesTheFirstMissing)
{
    ::testing::internal::CaptureStderr();
    list.Load();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Campaign file [Parameters/Campaign1.bml] is missing\n");
    ASSERT_EQ(list.GetRefusedFiles().size(), 1u);
    EXPECT_STREQ(list.GetRefusedFiles()[0].CStr(), "Parameters/Campaign1.bml");
    PutDocument("Parameters/Campaign1.bml", {CampaignData("translateSecond", 0)});
    // Loading again starts afresh: the file refused before is no longer listed once it is there.
    list.Load();
    EXPECT_TRUE(list.GetRefusedFiles().empty());
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(CampaignListTest, ReadsTheXmlFormByNameAndSkipsWhatDoesNotRead)
{
    // The file is written as .tml and asked for as .TML, so neither the lookup nor the choice of
    // the XML form depends on the case of the extension.
    PutDocument("Parameters/Campaign7.tml", {CampaignData("translateXml", 2), ChapterOf(1, "x1")}, true);
    Put("Parameters/Campaign8.bml", std::string("not a document"));
    list.ParseFile("Parameters/Campaign7.TML", 7);
    // File 8 is no document and file 9 does not exist. Neither adds a campaign, and the one read
    // before them stays.
    list.ParseFile("Parameters/Campaign8.bml", 8);
    list.ParseFile("Parameters/Campaign9.bml", 9);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0)->number, 7);
    EXPECT_EQ(list.Get(0)->ChapterCount(), 1);
}

TEST_F(CampaignScreenTest, CampaignsFillTheLastSlotsOfTheCampaignScreen)
{
    PutDocument("Parameters/Campaign1.bml", {CampaignData("translateFirst", 0)});
    PutDocument("Parameters/Campaign2.bml", {CampaignData("translateSecond", 0)});
    list.Load();
    LoadScreens();
    Button(1, 121).Hide();
    // Disabled beforehand to show that filling a slot also enables it.
    Button(1, 106).disabled = 1;
    list.FillCampaignScreen(interface);

    // Two campaigns go into the last two of eight slots, so the first used one is 8 - 2 = 6, with
    // ID 106, and the six before it are hidden.
    for (std::int32_t id = 100; id < 106; ++id)
        EXPECT_EQ(Button(1, id).shown, 0) << id;
    // The action is 120 plus the campaign's position in the list, not plus the slot: slot 6 gets
    // 120.
    EXPECT_EQ(Button(1, 106).action, 120);
    EXPECT_EQ(Button(1, 106).disabled, 0);
    EXPECT_EQ(WideTextOf(Button(1, 106).caption), u"translateFirst");
    EXPECT_EQ(Button(1, 107).action, 121);
    EXPECT_EQ(WideTextOf(Button(1, 107).caption), u"translateSecond");
    EXPECT_EQ(Button(1, 107).shown, 1);
    // A hidden bottom button gives way to the back button.
    ExpectWindowAround(Window(1, 2), Button(1, 106), Button(1, 120));
}

TEST_F(CampaignScreenTest, AtMostEightCampaignsAreOfferedAndTheScreenNeedsItsButtons)
{
    // One campaign more than there are slots: the first eight fill slots 0 to 7 and the ninth gets
    // no button.
    PutCampaigns(9);
    list.Load();
    LoadScreens();
    list.FillCampaignScreen(interface);
    for (std::int32_t slot = 0; slot < 8; ++slot)
    {
        EXPECT_EQ(Button(1, 100 + slot).shown, 1);
        EXPECT_EQ(Button(1, 100 + slot).action, 120 + slot);
    }
    ExpectWindowAround(Window(1, 2), Button(1, 100), Button(1, 121));

    // Without the back button the screen is left alone, even though the bottom button is there:
    // the slot keeps action 0 and the window does not move.
    LoadScreens(false);
    const float windowY = Window(1, 2).y;
    list.FillCampaignScreen(interface);
    EXPECT_EQ(Button(1, 100).action, 0);
    EXPECT_EQ(Window(1, 2).y, windowY);
}

TEST_F(CampaignScreenTest, ChaptersFillTheLastSlotsAndSavesUnlockThem)
{
    PutCampaigns(2, 3);
    list.Load();
    LoadScreens();
    // The 2 is the campaign's number from its file name, not its position in the list.
    list.FillChapterScreen(interface, 2);

    for (std::int32_t id = 100; id < 107; ++id)
        EXPECT_EQ(Button(13, id).shown, 0) << id;
    // The first chapter has an action of its own, 110; the later ones get 160 plus their position
    // from 0, so the second is 161 and the third 162.
    const std::int32_t actions[] = {110, 161, 162};
    for (std::int32_t chapter = 0; chapter < 3; ++chapter)
    {
        const InterfaceButton& button = Button(13, 107 + chapter);
        EXPECT_EQ(button.action, actions[chapter]);
        // Before any save is known only the first chapter can be chosen.
        EXPECT_EQ(button.disabled, chapter == 0 ? 0 : 1);
        EXPECT_EQ(WideTextOf(button.caption), u"translateChapter" + std::u16string(1, u'1' + chapter));
    }
    EXPECT_EQ(Button(13, 130).disabled, 1);
    // The list holds button IDs, the used slots first and then the saved-game button, 130.
    EXPECT_EQ(list.GetChapterButtons(), (std::vector<std::int32_t>{107, 108, 109, 130}));
    ExpectWindowAround(Window(13, 1), Button(13, 107), Button(13, 131));

    // Saves of chapters 1 and 3; other numbers are no chapter.
    std::int32_t chosen = 5;
    // Chapter 2 has no save and stays locked although chapter 3 is open: each chapter goes by its
    // own save and not by the highest one.
    list.UnlockChapters(interface, {1, 3, 7, -1}, chosen);
    EXPECT_EQ(chosen, 5);
    EXPECT_EQ(Button(13, 107).transition, 28);
    EXPECT_EQ(Button(13, 107).disabled, 0);
    EXPECT_EQ(Button(13, 108).disabled, 1);
    EXPECT_EQ(Button(13, 109).disabled, 0);
    EXPECT_EQ(Button(13, 130).disabled, 1);
    // Chapter saves alone give no saved game to continue.
    EXPECT_EQ(Button(28, 51).disabled, 1);
    EXPECT_EQ(Button(28, 50).disabled, 0);
    // Number 0 stands for the saved game and not for a chapter. It enables the two buttons of
    // action 111, one on the chapter screen and one on screen 28.
    list.UnlockChapters(interface, {0}, chosen);
    EXPECT_EQ(Button(13, 130).disabled, 0);
    EXPECT_EQ(Button(28, 51).disabled, 0);

    // Without a save the first chapter starts a new mission.
    list.FillChapterScreen(interface, 2);
    list.UnlockChapters(interface, {}, chosen);
    // With no saves at all chosen is set to chapter 1, and the first button changes from action
    // 110 to 113, the action that begins the chapter anew on screen 28.
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(Button(13, 107).transition, 22);
    EXPECT_EQ(Button(13, 107).action, 113);
}

TEST_F(CampaignScreenTest, AnUnknownCampaignLeavesTheChapterScreen)
{
    PutCampaigns(1, 12);
    list.Load();
    LoadScreens();
    list.FillChapterScreen(interface, 4);
    // Number 4 does not exist, so the slot still has the action from the interface file, 900, and
    // no chapter buttons are listed.
    EXPECT_EQ(Button(13, 100).action, 900);
    EXPECT_TRUE(list.GetChapterButtons().empty());

    // More than ten chapters: the first ten fill every slot.
    list.FillChapterScreen(interface, 1);
    EXPECT_EQ(Button(13, 100).action, 110);
    // The tenth chapter has position 9, so its action is 160 + 9 = 169; chapters 11 and 12 get no
    // button.
    EXPECT_EQ(Button(13, 109).action, 169);
    // Ten slots and the saved-game button make eleven.
    EXPECT_EQ(list.GetChapterButtons().size(), 11u);
}

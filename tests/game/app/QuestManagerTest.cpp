/*
 * Exercises the quest list, its place in the logic save stream and the journal and details screens
 * that show it. Quests enter by hand, from campaigns or from bytes, and the list keeps them
 * grouped by status; markers, rows and details then read that one list. The stream tests work on
 * the shared manager, because that is the one the logic stream saves, and must clear it
 * afterwards. The screen tests use a manager of their own with an interface built from a small
 * written document, while the quest videos still come from the shared campaign list.
 */
#include "support/LogicStreamBytes.h"
#include "support/ParameterFolderTest.h"
#include "support/WideTextOf.h"

#include "game/app/CampaignList.h"
#include "game/app/QuestManager.h"
#include "game/interface/InterfaceManager.h"
#include "game/logic/LogicGraph.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"
#include "game/world/HudQuads.h"
#include "game/world/ParameterDatabase.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
    // Walks the list by index, so the result shows the order the manager holds, which a lookup by
    // ID could not reveal.
    std::vector<std::int32_t> QuestOrder(const QuestManager& quests)
    {
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; i < quests.GetQuestCount(); ++i)
            ids.push_back(quests.GetQuest(i)->ID);
        return ids;
    }

    // Copies the bytes out, because the stream owns its buffer and the callers let the stream go
    // before they compare.
    std::vector<std::uint8_t> QuestBytesOf(MemoryStream& stream)
    {
        const auto* data = static_cast<const std::uint8_t*>(stream.GetData());
        return std::vector<std::uint8_t>(data, data + stream.Size());
    }

    // Reads a bare quest block straight into the given manager, without the logic stream around
    // it. False means that either the opening or the reading failed.
    bool ReadQuestBytes(QuestManager& quests, const std::vector<std::uint8_t>& bytes)
    {
        MemoryStream stream;
        return stream.Open(bytes.data(), bytes.size(), OpenMode::kRead) && quests.Read(stream);
    }

    // Fleets by ID, as the game's fleet list would give them.
    class QuestFleets
    {
    public:
        QuestFleetLookup Lookup() const
        {
            // The lookup captures this object and searches the map at call time, so the object
            // must outlive every use of the lookup. An ID missing from the map gives an empty
            // optional, which is how a fleet that does not exist is reported.
            return [this](std::int32_t id) -> std::optional<QuestFleet> {
                const auto found = fleets.find(id);
                return found == fleets.end() ? std::nullopt : std::optional<QuestFleet>(found->second);
            };
        }

        std::map<std::int32_t, QuestFleet> fleets;
    };
}

TEST(QuestManagerTest, AQuestWithAKnownIdKeepsTheOldQuest)
{
    QuestManager quests;
    quests.AddQuest(5, 3, 1.0f, 2.0f);
    quests.SetStatus(5, Quest::kComplete);
    // The second add differs in objective and place, so a replaced or merged quest would show up
    // as objective 7 or x at 9. The old status has to survive as well.
    quests.AddQuest(5, 7, 9.0f, 9.0f);

    ASSERT_EQ(quests.GetQuestCount(), 1);
    const Quest& quest = *quests.FindQuest(5);
    EXPECT_EQ(quest.objectives, std::vector<std::int32_t>{3});
    EXPECT_FLOAT_EQ(quest.x, 1.0f);
    EXPECT_EQ(quest.status, Quest::kComplete);
    // The text keys are made from the ID: quest 5 gets Q_5 for its title and QDSC_5 for its
    // description.
    EXPECT_STREQ(quest.title.CStr(), "Q_5");
    EXPECT_STREQ(quest.description.CStr(), "QDSC_5");
}

TEST(QuestManagerTest, ObjectivesAreFleetIdsFromOneUpEachOnce)
{
    QuestManager quests;
    // Objective 0 stands for no fleet and is not stored. The count is still 1, because the quest's
    // own place then serves as the single thing to mark.
    quests.AddQuest(4, 0, 10.0f, 20.0f);
    Quest& quest = *quests.FindQuest(4);
    EXPECT_TRUE(quest.objectives.empty());
    EXPECT_EQ(quest.GetObjectiveCount(), 1);

    // Of these five values 0 and -2 are below one and the second 6 is a repeat, which leaves 6 and
    // 8 in the order they were added.
    for (std::int32_t objective : {6, 0, -2, 6, 8})
        quests.AddObjective(&quest, objective);
    // A null quest is accepted and changes nothing.
    quests.AddObjective(nullptr, 9);
    EXPECT_EQ(quest.objectives, (std::vector<std::int32_t>{6, 8}));
    EXPECT_EQ(quest.GetObjectiveCount(), 2);
}

TEST(QuestManagerTest, AQuestWithoutObjectivesIsMarkedAtItsOwnPlace)
{
    QuestManager quests;
    quests.AddQuest(4, 0, 10.0f, 20.0f);
    const Quest& quest = *quests.FindQuest(4);
    QuestFleets fleets;
    // This fleet shares its ID with the quest. If the quest's ID were mistaken for an objective,
    // the marker would land at 500 instead of at the quest's own 10 and 20.
    fleets.fleets[4] = QuestFleet{Vector4{500.0f, 0.0f, 500.0f, 1.0f}, 0};

    EXPECT_TRUE(quest.IsObjectiveShown(0, fleets.Lookup()));
    const Vector4 marker = quest.GetMarkerPosition(0, false, fleets.Lookup());
    EXPECT_FLOAT_EQ(marker.x, 10.0f);
    EXPECT_FLOAT_EQ(marker.y, 0.0f);
    EXPECT_FLOAT_EQ(marker.z, 20.0f);
    // Lifting adds 2 to both x and z, so 10 and 20 become 12 and 22. The height is a separate
    // matter and is 0 for a quest's own place.
    const Vector4 lifted = quest.GetMarkerPosition(0, true, fleets.Lookup());
    EXPECT_FLOAT_EQ(lifted.x, 12.0f);
    EXPECT_FLOAT_EQ(lifted.z, 22.0f);

    // The centre is chosen to tell the lifted place from the plain one: 12 - 2 gives 10 and 22 -
    // 42 gives -20, while the plain place would give 8 and -22.
    QuestMapView view;
    view.originX = 0.5f;
    view.originY = 0.25f;
    view.offsetX = 0.1f;
    view.offsetY = -0.1f;
    view.centreX = 2.0f;
    view.centreZ = 42.0f;
    view.scale = 100.0f;
    // Map position is origin plus offset plus the distance from the centre divided by the scale.
    // Here x is 0.5 + 0.1 + 0.1 = 0.7 and y is 0.25 - 0.1 - 0.2 = -0.05, so the result may lie
    // below zero.
    const Vector4 onMap = quest.GetMarkerMapPosition(0, view, fleets.Lookup());
    EXPECT_FLOAT_EQ(onMap.x, 0.5f + 0.1f + 10.0f / 100.0f);
    EXPECT_FLOAT_EQ(onMap.y, 0.25f - 0.1f - 20.0f / 100.0f);
    EXPECT_EQ(quest.GetMarkerQuad(), Quest::kNewMarkerQuad);
}

TEST(QuestManagerTest, AnObjectiveMarkerFollowsItsFleetUntilTheFleetIsInactiveOrGone)
{
    struct Case
    {
        const char* what;
        bool fleetKnown;
        std::int32_t state;
        bool shown;
    };
    // Visibility hangs on the state and on the fleet being known. State 7 is shown like state 1,
    // so it is the two named states that hide a marker, not everything above 1.
    const Case cases[] = {{"moving", true, 1, true},
                          {"holding", true, 7, true},
                          {"inactive", true, Quest::kFleetInactive, false},
                          {"gone", true, Quest::kFleetGone, false},
                          {"unknown", false, 0, false}};
    for (const Case& c : cases)
    {
        QuestManager quests;
        quests.AddQuest(1, 7, -4.0f, 6.0f);
        QuestFleets fleets;
        if (c.fleetKnown)
            fleets.fleets[7] = QuestFleet{Vector4{100.0f, 5.0f, 50.0f, 1.0f}, c.state};
        // The nearest-marker search takes no lookup argument and uses the one stored in the
        // manager, so it has to be set before the search below.
        quests.SetFleetLookup(fleets.Lookup());
        const Quest& quest = *quests.FindQuest(1);

        EXPECT_EQ(quest.IsObjectiveShown(0, fleets.Lookup()), c.shown) << c.what;
        // Position and visibility are separate answers. An inactive or gone fleet still gives its
        // own place, 100 + 2 and 50 + 2, and an unknown fleet falls back to the quest's place, -4
        // + 2 and 6 + 2.
        const Vector4 marker = quest.GetMarkerPosition(0, true, fleets.Lookup());
        EXPECT_FLOAT_EQ(marker.x, c.fleetKnown ? 102.0f : -2.0f) << c.what;
        EXPECT_FLOAT_EQ(marker.y, c.fleetKnown ? 5.0f : 0.0f) << c.what;
        EXPECT_FLOAT_EQ(marker.z, c.fleetKnown ? 52.0f : 8.0f) << c.what;
        // The point is 0.5 from the lifted marker on the ground but 5 below it. A hit within 1.5
        // therefore shows that height is left out of the distance.
        EXPECT_EQ(quests.FindNearestMarker(Vector4{102.5f, 0.0f, 52.0f, 1.0f}, 1.5f), c.shown ? &quest : nullptr)
            << c.what;
    }
}

TEST(QuestManagerTest, TheNearestMarkerIsAnActiveQuestsWithinTheLimit)
{
    QuestManager quests;
    quests.AddQuest(1, 0, 0.0f, 0.0f);
    quests.AddQuest(2, 0, 1.0f, 0.0f);
    quests.AddQuest(3, 0, 0.5f, 0.0f);
    // Quest 3 will lie closest to the first point, so it would win if the search did not skip
    // quests that are no longer active.
    quests.SetStatus(3, Quest::kComplete);
    // Lifted markers at (2, 2), (3, 2) and the complete one at (2.5, 2).
    EXPECT_EQ(quests.FindNearestMarker(Vector4{2.6f, 0.0f, 2.0f, 1.0f}, 1.5f), quests.FindQuest(2));
    // Moving the point from x 2.6 to 2.1 turns the choice. Quest 2 was 0.4 away against 0.6 for
    // quest 1, and now quest 1 is 0.1 away against 0.9.
    EXPECT_EQ(quests.FindNearestMarker(Vector4{2.1f, 0.0f, 2.0f, 1.0f}, 1.5f), quests.FindQuest(1));
    // The closest active marker is at (2, 2), which is 1.6 away and so beyond the limit of 1.5.
    // The search then gives null rather than the best of what is left.
    EXPECT_EQ(quests.FindNearestMarker(Vector4{2.0f, 0.0f, 3.6f, 1.0f}, 1.5f), nullptr);
}

TEST(QuestManagerTest, QuestsStayStablySortedByStatus)
{
    QuestManager quests;
    for (std::int32_t id = 1; id <= 3; ++id)
        quests.AddQuest(id, 0, 0.0f, 0.0f);
    // Active quests come first, then complete ones, then failed ones. Quest 1 moves behind 2 and
    // 3, which keep their order between themselves.
    quests.SetStatus(1, Quest::kComplete);
    EXPECT_EQ(QuestOrder(quests), (std::vector<std::int32_t>{2, 3, 1}));

    quests.SetStatus(2, Quest::kFailed);
    quests.AddQuest(4, 0, 0.0f, 0.0f);
    // A re-sort keeps the order the list had: 3 stood before 1.
    quests.SetStatus(3, Quest::kComplete);
    EXPECT_EQ(QuestOrder(quests), (std::vector<std::int32_t>{4, 3, 1, 2}));

    // Status 3 lies outside the known range and is ignored, so quest 4 stays active. A status for
    // the unknown quest 9 is ignored too and creates no quest.
    quests.SetStatus(4, 3);
    quests.SetStatus(9, Quest::kFailed);
    EXPECT_EQ(quests.FindQuest(4)->status, Quest::kActive);
    // GetQuest takes an index and not an ID. With four quests the last index is 3, so 4 gives null
    // even though a quest with ID 4 exists.
    EXPECT_EQ(quests.GetQuest(4), nullptr);
    EXPECT_EQ(quests.GetQuest(-1), nullptr);
}

TEST(QuestManagerTest, CampaignQuestsAreAddedOnceEach)
{
    CampaignList campaigns;
    const std::vector<std::uint8_t> file = WriteParameterDocument(
        {{"Data", {{"Name", std::string("c")}}}, {"Quest", {{"ID", 3}, {"startvideo", 1}}}, {"Quest", {{"ID", 5}}}},
        false);
    campaigns.ParseBytes(file.data(), file.size(), false, 1);
    // The same file is loaded as campaigns 1 and 2, so quests 3 and 5 are met twice. The manager
    // keeps one of each because a known ID is not added again.
    campaigns.ParseBytes(file.data(), file.size(), false, 2);
    ASSERT_EQ(campaigns.Count(), 2);
    QuestManager quests;
    quests.AddCampaignQuests(campaigns);
    EXPECT_EQ(QuestOrder(quests), (std::vector<std::int32_t>{3, 5}));
}

namespace
{
    // The quests of the program's manager, which the logic's save stream
    // carries.
    class QuestStreamTest : public ::testing::Test
    {
    protected:
        // Reading a save also fills the shared timers and storages. All three singletons are
        // emptied so that the next test starts from empty blocks, on which the exact byte count of
        // a save depends.
        void TearDown() override
        {
            QuestManager::Instance().Clear();
            LogicTimers::Instance().Clear();
            LogicStorages::Instance().Clear();
        }

        // The graph is new and empty, but its writer takes the quests from the shared manager. A
        // test that wants its quests in the save must therefore add them there.
        static std::vector<std::uint8_t> SaveBytes()
        {
            LogicGraph graph;
            std::unique_ptr<MemoryStream> stream = graph.Write(true);
            return QuestBytesOf(*stream);
        }
        // Reads through a new graph, yet the result is seen in the shared manager, which is what
        // the tests look at afterwards.
        static bool ReadSave(const std::vector<std::uint8_t>& bytes)
        {
            LogicGraph graph;
            MemoryStream stream;
            return stream.Open(bytes.data(), bytes.size(), OpenMode::kRead) && graph.Read(stream, true, 0);
        }
    };
}

TEST_F(QuestStreamTest, ASavedLogicStreamBringsTheQuestsBackInTheSavedOrder)
{
    QuestManager& quests = QuestManager::Instance();
    quests.AddQuest(1, 4, 1.5f, -2.5f);
    quests.AddObjective(quests.FindQuest(1), 9);
    quests.AddQuest(2, 0, 3.0f, 4.0f);
    quests.AddQuest(3, 0, 0.0f, 0.0f);
    // The failed quest moves to the end, so the list is saved as 1, 3, 2, which differs from the
    // order of adding.
    quests.SetStatus(2, Quest::kFailed);
    quests.FindQuest(3)->isNew = false;
    const std::vector<std::uint8_t> bytes = SaveBytes();
    // Header and no nodes, empty timer and storage blocks, then the quests.
    EXPECT_EQ(bytes.size(), 12u + 4 + 4 + 4 + (21 + 8) + 21 + 21);

    // The list is changed after saving in status, order and content, so each of these must come
    // back from the bytes. Quest 7 is placed among the active quests as soon as it is added, ahead
    // of the complete and failed ones.
    quests.SetStatus(1, Quest::kComplete);
    quests.AddQuest(7, 0, 0.0f, 0.0f);
    ASSERT_EQ(QuestOrder(quests), (std::vector<std::int32_t>{3, 7, 1, 2}));
    ASSERT_TRUE(ReadSave(bytes));

    // Reading replaces the list instead of merging into it: quest 7 is gone and quest 1 is active
    // again.
    EXPECT_EQ(QuestOrder(quests), (std::vector<std::int32_t>{1, 3, 2}));
    const Quest& first = *quests.FindQuest(1);
    EXPECT_EQ(first.objectives, (std::vector<std::int32_t>{4, 9}));
    EXPECT_FLOAT_EQ(first.x, 1.5f);
    EXPECT_FLOAT_EQ(first.z, -2.5f);
    EXPECT_EQ(first.status, Quest::kActive);
    EXPECT_TRUE(first.isNew);
    EXPECT_STREQ(first.description.CStr(), "QDSC_1");
    EXPECT_EQ(quests.FindQuest(2)->status, Quest::kFailed);
    EXPECT_FALSE(quests.FindQuest(3)->isNew);
    // Writing again must give the same bytes, which also covers fields that are not compared one
    // by one above.
    EXPECT_EQ(SaveBytes(), bytes);
}

TEST_F(QuestStreamTest, ABlockIsTakenInItsOwnOrderWithoutBadObjectivesOrRepeatedQuests)
{
    LogicStreamBytes block;
    // The block starts with the number of quests. Each quest then has its ID, its objective count,
    // the objectives, x, z, the status and one byte for the new mark.
    block.Int(3);
    // Four objectives are announced and all four are consumed, but 0 and -1 are dropped and the
    // second 5 is a repeat, so one is kept. Dropping them must not shift the fields that follow.
    block.Int(8).Int(4).Int(5).Int(0).Int(5).Int(-1).Float(1.0f).Float(2.0f).Int(Quest::kComplete).Byte(0);
    // A new mark of 7 counts as set, since what matters is that the byte is not zero.
    block.Int(6).Int(0).Float(3.0f).Float(4.0f).Int(Quest::kActive).Byte(7);
    // Quest 8 comes a second time. The first record wins, so x stays 1 and not 9.
    block.Int(8).Int(0).Float(9.0f).Float(9.0f).Int(Quest::kActive).Byte(1);

    QuestManager quests;
    ASSERT_TRUE(ReadQuestBytes(quests, block.Bytes()));
    // The complete quest 8 stays ahead of the active quest 6: a read block is taken as it stands
    // and is not sorted by status.
    EXPECT_EQ(QuestOrder(quests), (std::vector<std::int32_t>{8, 6}));
    EXPECT_EQ(quests.FindQuest(8)->objectives, std::vector<std::int32_t>{5});
    EXPECT_FLOAT_EQ(quests.FindQuest(8)->x, 1.0f);
    EXPECT_TRUE(quests.FindQuest(6)->isNew);
}

TEST_F(QuestStreamTest, ACutOrLyingBlockIsRefusedWithTheQuestsUnchanged)
{
    QuestManager& quests = QuestManager::Instance();
    quests.AddQuest(1, 2, 0.0f, 0.0f);
    quests.AddQuest(2, 0, 0.0f, 0.0f);
    const std::vector<std::uint8_t> save = SaveBytes();
    // The shared list now holds just quest 40, which is not in the save. Any trace of a half-read
    // block would therefore show up in the order compared below.
    quests.Clear();
    quests.AddQuest(40, 0, 0.0f, 0.0f);

    // Each length short of the whole is tried, so the cut falls once inside or between all the
    // fields of the stream.
    for (std::size_t length = 0; length < save.size(); ++length)
    {
        const std::vector<std::uint8_t> cut(save.begin(), save.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_FALSE(ReadSave(cut)) << length;
    }
    const std::int32_t huge = 0x7FFFFFFF;
    // In turn these are a quest count and an objective count far beyond the bytes that follow, an
    // objective count of 2 with one objective given, a status above the range and a status below
    // it. In the third the extra objective swallows x, so the block runs out before its end.
    const std::vector<LogicStreamBytes> lies{
        LogicStreamBytes().Int(huge),
        LogicStreamBytes().Int(1).Int(3).Int(huge).Int(1).Float(0.0f).Float(0.0f).Int(0).Byte(0),
        LogicStreamBytes().Int(1).Int(3).Int(2).Int(1).Float(0.0f).Float(0.0f).Int(0).Byte(0),
        LogicStreamBytes().Int(1).Int(3).Int(0).Float(0.0f).Float(0.0f).Int(3).Byte(0),
        LogicStreamBytes().Int(2).Int(3).Int(0).Float(0.0f).Float(0.0f).Int(-1).Byte(0).Int(4).Int(0).Float(
            0.0f).Float(0.0f).Int(0).Byte(0)};
    for (const LogicStreamBytes& lie : lies)
        EXPECT_FALSE(ReadQuestBytes(quests, lie.Bytes()));
    EXPECT_EQ(QuestOrder(quests), std::vector<std::int32_t>{40});

    // The uncut save is still accepted after all the refusals, which shows that it was the cuts
    // that failed, and it replaces quest 40.
    EXPECT_TRUE(ReadSave(save));
    EXPECT_EQ(QuestOrder(quests), (std::vector<std::int32_t>{1, 2}));
}

namespace
{
    ParameterElement QuestScreenButton(std::int32_t id, std::int32_t screenId, std::int32_t action = 0)
    {
        return {"BUTTON",
                {{"ID", id},
                 {"scrID", screenId},
                 {"x", 0.1f},
                 {"y", 0.1f},
                 {"size_x_pix", 300.0f},
                 {"size_y_pix", 40.0f},
                 {"visible", 1},
                 {"action", action}}};
    }

    // The journal with its rows, button 495 and the arrows (buttons 700 and
    // 701), and the details with their fields and video buttons 540..560,
    // read from an interface file of the test's own.
    class QuestScreensTest : public ParameterFolderTest
    {
    protected:
        static constexpr std::int32_t kUpArrow = 700;
        static constexpr std::int32_t kDownArrow = 701;

        // The order matters: the base prepares the folder before the parameters are loaded, and
        // the interface document has to be written before the interface loads it. The aspect
        // 0.5625 is 1080 / 1920, matching the size the quads are built for.
        void SetUp() override
        {
            ParameterFolderTest::SetUp();
            ParameterDatabase::Instance().Load(true);
            HudQuads::Instance().Build(1920, 1080);
            std::vector<ParameterElement> elements{{"SCREEN", {{"ID", QuestManager::kJournalScreen}}},
                                                   {"SCREEN", {{"ID", QuestManager::kDetailsScreen}}}};
            // Each row has a title button and one button for each of the three statuses. The row
            // number is added to the first ID of each kind, and the manager finds a row's buttons
            // by the same sum.
            for (std::int32_t row = 0; row < QuestManager::kRowsPerPage; ++row)
                for (std::int32_t first : {QuestManager::kFirstTitleButton, QuestManager::kFirstActiveButton,
                                           QuestManager::kFirstCompleteButton, QuestManager::kFirstFailedButton})
                    elements.push_back(QuestScreenButton(first + row, QuestManager::kJournalScreen));
            elements.push_back(QuestScreenButton(QuestManager::kOtherFocusButton, QuestManager::kJournalScreen));
            elements.push_back(QuestScreenButton(kUpArrow, QuestManager::kJournalScreen, 308));
            elements.push_back(QuestScreenButton(kDownArrow, QuestManager::kJournalScreen, 309));
            for (std::int32_t field : {QuestManager::kTitleField, QuestManager::kStatusField,
                                       QuestManager::kDescriptionField})
                elements.push_back({"TEXTFIELD", {{"ID", field}, {"scrID", QuestManager::kDetailsScreen}}});
            // The button IDs are derived from the actions, so 54, 55 and 56 give the video buttons
            // 540, 550 and 560.
            for (std::int32_t action : {54, 55, 56})
                elements.push_back(QuestScreenButton(action * 10, QuestManager::kDetailsScreen, action));
            PutDocument("Parameters/Interface1.bml", elements);
            interface.Load(0.5625f, false);
        }
        void TearDown() override
        {
            interface.Clear();
            CampaignList::Instance().Clear();
            HudQuads::Instance().Clear();
            ParameterDatabase::Destroy();
            ParameterFolderTest::TearDown();
        }

        void AddQuests(std::int32_t count)
        {
            for (std::int32_t id = 1; id <= count; ++id)
                quests.AddQuest(id, 0, 0.0f, 0.0f);
        }
        // The screen and the button must both exist, as the pointers are followed without a test.
        // The reference leads to the live button, so a test can also change it.
        InterfaceButton& Button(std::int32_t screenId, std::int32_t id) const
        {
            return *interface.FindScreen(screenId)->FindButton(id);
        }
        InterfaceButton& JournalButton(std::int32_t id) const { return Button(QuestManager::kJournalScreen, id); }
        // The captions of the shown title rows.
        std::vector<std::u16string> ShownTitles() const
        {
            std::vector<std::u16string> titles;
            for (std::int32_t row = 0; row < QuestManager::kRowsPerPage; ++row)
            {
                const InterfaceButton& title = JournalButton(QuestManager::kFirstTitleButton + row);
                if (title.shown)
                    titles.push_back(WideTextOf(title.caption));
            }
            return titles;
        }
        static std::vector<std::u16string> TitlesOf(std::int32_t first, std::int32_t last)
        {
            std::vector<std::u16string> titles;
            for (std::int32_t id = first; id <= last; ++id)
            {
                const std::string key = "Q_" + std::to_string(id);
                titles.emplace_back(key.begin(), key.end());
            }
            return titles;
        }
        // Gives 0 when no button of the journal is highlighted.
        std::int32_t Highlighted() const
        {
            const InterfaceButton* button =
                interface.FindScreen(QuestManager::kJournalScreen)->buttons.FindHighlighted();
            return button != nullptr ? button->ID : 0;
        }
        // The videos belong to the quest's entry in the shared campaign list and not to the quest
        // itself, so the manager's own quest needs the same ID to find them.
        void PutQuestVideos(std::int32_t id, std::int32_t start, std::int32_t end, std::int32_t fail) const
        {
            const std::vector<std::uint8_t> file = WriteParameterDocument(
                {{"Data", {{"Name", std::string("c")}}},
                 {"Quest", {{"ID", id}, {"startvideo", start}, {"endvideo", end}, {"failvideo", fail}}}},
                false);
            CampaignList::Instance().ParseBytes(file.data(), file.size(), false, 1);
        }

        InterfaceManager interface;
        QuestManager quests;
    };
}

TEST_F(QuestScreensTest, TheJournalShowsSevenRowsAndScrollsOneRowAStep)
{
    struct Case
    {
        std::int32_t quests;
        std::int32_t steps;
        std::int32_t firstShown;
        bool upArrow;
        bool downArrow;
    };
    // With 9 quests and 7 rows the offset can reach 2, so a third step changes nothing. Each arrow
    // is shown while there are rows hidden on its side, and with 3 quests neither is.
    const Case cases[] = {{9, 0, 1, false, true}, {9, 1, 2, true, true}, {9, 2, 3, true, false},
                          {9, 3, 3, true, false}, {8, 1, 2, true, false}, {3, 1, 1, false, false}};
    for (const Case& c : cases)
    {
        quests.Clear();
        AddQuests(c.quests);
        quests.ShowJournal(interface);
        for (std::int32_t step = 0; step < c.steps; ++step)
            quests.ScrollDown(interface, false);

        // Nine quests after one step show 2 to 8. With 3 quests the page ends at the last quest,
        // and the rows below it stay hidden.
        const std::int32_t lastShown = std::min(c.firstShown + QuestManager::kRowsPerPage - 1, c.quests);
        EXPECT_EQ(ShownTitles(), TitlesOf(c.firstShown, lastShown)) << c.quests << " quests, " << c.steps;
        EXPECT_EQ(JournalButton(kUpArrow).shown, c.upArrow ? 1 : 0) << c.quests << " quests, " << c.steps;
        EXPECT_EQ(JournalButton(kDownArrow).shown, c.downArrow ? 1 : 0) << c.quests << " quests, " << c.steps;
    }
    EXPECT_EQ(quests.GetRowsPerPage(), QuestManager::kRowsPerPage);

    quests.ScrollUp(interface, true);
    EXPECT_EQ(ShownTitles(), TitlesOf(1, 3));
    quests.Clear();
    AddQuests(12);
    // With true the scroll jumps to the end instead of moving one row. For 12 quests the offset
    // becomes 12 - 7 = 5, so 6 to 12 are shown, and the single step back gives 5 to 11.
    quests.ScrollDown(interface, true);
    EXPECT_EQ(ShownTitles(), TitlesOf(6, 12));
    quests.ScrollUp(interface, false);
    EXPECT_EQ(ShownTitles(), TitlesOf(5, 11));
}

TEST_F(QuestScreensTest, EachRowShowsTheStatusOfItsQuestAndOpensItsDetails)
{
    AddQuests(3);
    quests.SetStatus(1, Quest::kComplete);
    quests.SetStatus(2, Quest::kFailed);
    quests.ShowJournal(interface);

    const std::int32_t expectedStatus[] = {QuestManager::kFirstActiveButton, QuestManager::kFirstCompleteButton,
                                           QuestManager::kFirstFailedButton};
    // Sorting by status puts quest 3 first, then 1, then 2. Row and quest ID therefore differ in
    // each row, and an action built from the row number would be caught.
    const std::int32_t expectedQuest[] = {3, 1, 2};
    for (std::int32_t row = 0; row < 3; ++row)
    {
        for (std::int32_t first : expectedStatus)
            EXPECT_EQ(JournalButton(first + row).shown, first == expectedStatus[row] ? 1 : 0) << row;
        const std::int32_t action = ActionIds::kQuestsFromLog + expectedQuest[row];
        EXPECT_EQ(JournalButton(expectedStatus[row] + row).action, action);
        EXPECT_EQ(JournalButton(QuestManager::kFirstTitleButton + row).action, action);
    }
    // Row 3 has no quest, so its status buttons and its title must be hidden.
    for (std::int32_t first : expectedStatus)
        EXPECT_EQ(JournalButton(first + 3).shown, 0);
    EXPECT_EQ(JournalButton(QuestManager::kFirstTitleButton + 3).shown, 0);
}

TEST_F(QuestScreensTest, ThePadWalksTheRowsAndButton495ScrollingAtThePageEdges)
{
    AddQuests(9);
    // Before the journal has been shown, moving the focus highlights nothing.
    quests.FocusNext(interface);
    EXPECT_EQ(Highlighted(), 0);

    quests.ShowJournal(interface);
    quests.FocusNext(interface);
    EXPECT_EQ(Highlighted(), QuestManager::kFirstTitleButton);
    // Button 495 closes the ring between the last quest and the first. Going back from the first
    // row reaches it, and going back once more jumps to the end, offset 2 and row 6, which is
    // quest 9.
    quests.FocusPrevious(interface);
    EXPECT_EQ(Highlighted(), QuestManager::kOtherFocusButton);
    quests.FocusPrevious(interface);
    EXPECT_EQ(quests.GetScrollOffset(), 2);
    EXPECT_EQ(Highlighted(), QuestManager::kFirstTitleButton + 6);
    quests.FocusNext(interface);
    EXPECT_EQ(Highlighted(), QuestManager::kOtherFocusButton);

    quests.FocusNext(interface);
    EXPECT_EQ(quests.GetScrollOffset(), 0);
    EXPECT_EQ(Highlighted(), QuestManager::kFirstTitleButton);
    // Six moves go down to row 6, and the seventh scrolls by one while the highlight stays on that
    // row. The way back is the mirror image: six moves up, then one scroll at row 0.
    for (int move = 0; move < 7; ++move)
        quests.FocusNext(interface);
    EXPECT_EQ(quests.GetScrollOffset(), 1);
    EXPECT_EQ(Highlighted(), QuestManager::kFirstTitleButton + 6);
    for (int move = 0; move < 7; ++move)
        quests.FocusPrevious(interface);
    EXPECT_EQ(quests.GetScrollOffset(), 0);
    EXPECT_EQ(Highlighted(), QuestManager::kFirstTitleButton);

    quests.RememberFocus(interface);
    EXPECT_EQ(quests.GetRememberedFocus(), QuestManager::kFirstTitleButton);
    // The highlight is taken away by hand, so that its return can come only from the remembered
    // button.
    JournalButton(QuestManager::kFirstTitleButton).highlighted = 0;
    quests.RestoreFocus(interface);
    EXPECT_EQ(Highlighted(), QuestManager::kFirstTitleButton);
    quests.Clear();
    EXPECT_EQ(quests.GetRememberedFocus(), QuestManager::kNoFocus);
}

TEST_F(QuestScreensTest, TheDetailsShowTheQuestsTextsAndTheVideosItHas)
{
    PutQuestVideos(3, 11, 12, 13);
    AddQuests(3);
    quests.SetStatus(3, Quest::kComplete);
    const InterfaceScreen& details = *interface.FindScreen(QuestManager::kDetailsScreen);

    quests.ShowQuestDetails(interface, 3, true);
    EXPECT_EQ(WideTextOf(details.FindTextField(QuestManager::kTitleField)->text), u"Q_3");
    EXPECT_EQ(WideTextOf(details.FindTextField(QuestManager::kStatusField)->text), u"translateQuestStatusComplete");
    EXPECT_EQ(WideTextOf(details.FindTextField(QuestManager::kDescriptionField)->text), u"QDSC_3");
    // Opening the details takes away the quest's new mark, and with it the marker changes to the
    // seen one.
    EXPECT_EQ(quests.FindQuest(3)->GetMarkerQuad(), Quest::kSeenMarkerQuad);
    // A complete quest offers its start and end videos. The fail video exists too, as 13, but does
    // not fit the status.
    EXPECT_EQ(Button(QuestManager::kDetailsScreen, 540).shown, 1);
    EXPECT_EQ(Button(QuestManager::kDetailsScreen, 550).shown, 1);
    EXPECT_EQ(Button(QuestManager::kDetailsScreen, 560).shown, 0);
    EXPECT_EQ(quests.GetQuestVideo(QuestManager::kEndVideo), 12);
    // There is no video of kind 5, so the answer is 0, and asking for it leaves 12 as the chosen
    // video.
    EXPECT_EQ(quests.GetQuestVideo(5), 0);
    EXPECT_EQ(quests.GetChosenVideo(), 12);

    quests.SetStatus(3, Quest::kFailed);
    quests.ShowQuestDetails(interface, 3, true);
    EXPECT_EQ(Button(QuestManager::kDetailsScreen, 550).shown, 0);
    EXPECT_EQ(Button(QuestManager::kDetailsScreen, 560).shown, 1);
    // Showing all videos lifts the limit set by the status, so the end video appears although the
    // quest has failed.
    quests.SetShowAllVideos(true);
    quests.ShowQuestDetails(interface, 3, true);
    EXPECT_EQ(Button(QuestManager::kDetailsScreen, 550).shown, 1);

    // With false as the last argument no video is offered, even though showing all videos is still
    // on.
    quests.ShowQuestDetails(interface, 3, false);
    for (std::int32_t id : {540, 550, 560})
        EXPECT_EQ(Button(QuestManager::kDetailsScreen, id).shown, 0);
    EXPECT_EQ(quests.GetQuestVideo(QuestManager::kStartVideo), 0);

    // Quest 1 has no entry in the campaign, so its start video is 0. Opening quests 1 and 3 leaves
    // the new mark of quest 2 alone.
    quests.ShowQuestDetails(interface, 1, true);
    EXPECT_EQ(WideTextOf(details.FindTextField(QuestManager::kTitleField)->text), u"Q_1");
    EXPECT_TRUE(quests.FindQuest(2)->isNew);
    EXPECT_EQ(quests.GetQuestVideo(QuestManager::kStartVideo), 0);
    // An unknown ID leaves the details as they were, with the texts of quest 1.
    quests.ShowQuestDetails(interface, 99, true);
    EXPECT_EQ(WideTextOf(details.FindTextField(QuestManager::kTitleField)->text), u"Q_1");
}

TEST_F(QuestScreensTest, TheDetailsComeBackOnceTheVideosDialogHasEnded)
{
    interface.ShowScreen(QuestManager::kJournalScreen, true);
    // With true the dialog is taken as still running and the current screen stays. The first call
    // with false brings up the details.
    quests.ReturnAfterVideo(interface, true);
    EXPECT_EQ(interface.GetCurrentScreenId(), QuestManager::kJournalScreen);
    quests.ReturnAfterVideo(interface, false);
    EXPECT_EQ(interface.GetCurrentScreenId(), QuestManager::kDetailsScreen);
}

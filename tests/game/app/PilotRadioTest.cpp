/*
 * Checks what the pilots' radio says and when it keeps quiet. PlayMessage finds the message's
 * category, refuses it while that category's timer runs, and otherwise starts the timer, picks a
 * take and queues the recording that the dialog store names for it. Update plays the queue out and
 * runs the timers down, and its second argument tells whether the flight is on screen. The radio
 * also remembers the last take by voice and message, so the order of requests matters.
 */
#include "game/app/PilotRadio.h"
#include "game/app/DialogPlayer.h"
#include "game/interface/TranslationTable.h"

#include "support/DialogFileWriter.h"
#include "support/GameDataFolderTest.h"
#include "support/WideTextOf.h"

#include "core/RuntimeRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
    using DialogFileWriter::Line;

    // Takes of a voice: recordings "<voice>_<first>" onwards, one a line.
    std::vector<Line> Takes(std::int32_t speaker, std::int32_t count, std::int32_t first)
    {
        // Takes(3, 5, 11) gives take_11 to take_15. The speaker becomes the folder of the
        // recording and the number after the underscore its file, as in Sounds/voice/3/11.MP3.
        std::vector<Line> lines;
        for (std::int32_t take = 0; take < count; ++take)
            lines.push_back({speaker, "", "take_" + std::to_string(first + take), 0});
        return lines;
    }

    // The radio over a dialog store with the hit calls of voices 3 (five
    // takes), 10 (ten) and 4 (only two), the broadcasts' single takes and
    // one text dialog.
    class PilotRadioTest : public GameDataFolderTest
    {
    protected:
        void SetUp() override
        {
            GameDataFolderTest::SetUp();
            // A dialog's key is "translate", the message's name and the voice. Broadcasts are
            // stored under voice 1, though the line's speaker may be another: two of them speak
            // from folder 2.
            Put("Localisation/Velmora.dat",
                DialogFileWriter::WriteDialogs({{"translateMSG_PILOT_HIT_3", Takes(3, 5, 11)},
                                                {"translateMSG_PILOT_HIT_10", Takes(10, 10, 1)},
                                                {"translateMSG_PILOT_HIT_4", Takes(4, 2, 1)},
                                                {"translateMSG_SHIP_AMMO_50_1", Takes(1, 1, 7)},
                                                {"translateBR_EARTH_IN_DANGER_1", Takes(2, 1, 3)},
                                                {"translateBR_ASTEROID_APPROACHING_1", Takes(2, 1, 4)},
                                                {"D_1", {{0, "translateHello", "", 0}}}}));
            ASSERT_TRUE(dialogs.LoadTexts(GetResourceManager(), table));
            radio.Init();
        }

        // Plays out the queue; the paths it held.
        std::vector<std::string> Drain()
        {
            // The paths are copied first because the updates below empty the queue. Those updates
            // pass no time, so draining leaves the category and text timers as they were.
            std::vector<std::string> paths;
            for (const String& path : radio.GetQueue())
                paths.emplace_back(path.CStr());
            while (!radio.GetQueue().empty())
                radio.Update(0.0f, true);
            return paths;
        }

        // The radio is declared last because it is built from the three members above it.
        TranslationTable table;
        DialogPlayer dialogs;
        RuntimeRandom random{7};
        PilotRadio radio{dialogs, table, random};
    };
}

TEST(PilotRadioTableTest, MessagesKeepTheirCategoriesAndIntervals)
{
    EXPECT_STREQ(PilotRadio::GetMessage(RadioMessage::kPilotHit).name, "MSG_PILOT_HIT");
    EXPECT_STREQ(PilotRadio::GetMessage(RadioMessage::kAmmunitionCollected).name, "MSG_SHIP_AMMO_COLLECTED");
    EXPECT_STREQ(PilotRadio::GetMessage(RadioMessage::kJumpStarted).name, "MSG_SHIP_JUMP_STARTED");
    // Category 6 has the interval 0 checked below, which is why the ammunition report can be
    // repeated at once.
    EXPECT_EQ(PilotRadio::GetMessage(RadioMessage::kAmmunitionHalf).category, 6);
    EXPECT_EQ(PilotRadio::GetMessage(25).category, 4);
    EXPECT_FLOAT_EQ(PilotRadio::GetInterval(2), 60.0f);
    EXPECT_FLOAT_EQ(PilotRadio::GetInterval(6), 0.0f);
    EXPECT_FLOAT_EQ(PilotRadio::GetInterval(11), 10.0f);
}

TEST_F(PilotRadioTest, ACategoryOfInterval0NeverBlocksAndOthersBlockTheirWholeCategory)
{
    // Voice 5 is asked for, yet the recording comes from folder 1, as the report is a broadcast.
    for (int request = 0; request < 3; ++request)
        radio.PlayMessage(RadioMessage::kAmmunitionHalf, 5);
    EXPECT_EQ(Drain(), std::vector<std::string>(3, "Sounds/voice/1/7.MP3"));

    // Messages 7 and 8 share category 2, so the first one's 60 seconds also hold back the second.
    // Their recordings, 3 and 4, tell which of them was spoken.
    radio.PlayMessage(7, 1);
    EXPECT_FLOAT_EQ(radio.GetCategoryTimer(2), 60.0f);
    radio.PlayMessage(8, 1);
    EXPECT_EQ(Drain(), std::vector<std::string>{"Sounds/voice/2/3.MP3"});
    // After 59.9 seconds a tenth is left and message 8 is still refused; another 0.2 takes the
    // timer past zero.
    radio.Update(59.9f, true);
    radio.PlayMessage(8, 1);
    EXPECT_TRUE(radio.GetQueue().empty());
    radio.Update(0.2f, true);
    radio.PlayMessage(8, 1);
    EXPECT_EQ(Drain(), std::vector<std::string>{"Sounds/voice/2/4.MP3"});
}

TEST_F(PilotRadioTest, BroadcastsShowTheirTextForThreeSeconds)
{
    // The text's key is the dialog's key with the take number added, here take 1, hence the two
    // ones at its end.
    radio.PlayMessage(RadioMessage::kAmmunitionHalf, 0);
    // Without a translation the key shows.
    EXPECT_EQ(WideTextOf(radio.GetText()), u"translateMSG_SHIP_AMMO_50_1_1");
    EXPECT_FLOAT_EQ(radio.GetTextTimer(), PilotRadio::kTextSeconds);
    // Broadcasts speak with voice 1 whatever was asked.
    EXPECT_EQ(Drain(), std::vector<std::string>{"Sounds/voice/1/7.MP3"});
    radio.Update(3.0f, true);
    EXPECT_LE(radio.GetTextTimer(), 0.0f);
}

// A report made while a screen hides the flight (the strategic map) keeps
// its three seconds for when the flight shows again; its category's
// interval runs on meanwhile.
TEST_F(PilotRadioTest, ABroadcastsTextWaitsWhileItIsNotOnScreen)
{
    radio.PlayMessage(7, 1);
    // The category's timer falls from 60 to 50 while the text keeps its full time.
    radio.Update(10.0f, false);
    EXPECT_FLOAT_EQ(radio.GetTextTimer(), PilotRadio::kTextSeconds);
    EXPECT_FLOAT_EQ(radio.GetCategoryTimer(2), 50.0f);
    radio.Update(2.0f, true);
    EXPECT_FLOAT_EQ(radio.GetTextTimer(), PilotRadio::kTextSeconds - 2.0f);
    radio.Update(1.0f, true);
    EXPECT_LE(radio.GetTextTimer(), 0.0f);
}

TEST_F(PilotRadioTest, PilotsNeverRepeatTheirLastTake)
{
    struct Case
    {
        std::int32_t voice;
        std::int32_t takes;
    };
    // The number of takes depends on the voice, so one voice with five and one with ten are tried.
    for (const Case c : {Case{3, 5}, Case{10, 10}})
    {
        SCOPED_TRACE(c.voice);
        std::set<std::int32_t> seen;
        // Takes count from 1 and 0 stands for none so far, so the first request may give any take.
        std::int32_t last = 0;
        for (int request = 0; request < 200; ++request)
        {
            radio.PlayMessage(RadioMessage::kPilotHit, c.voice);
            const std::int32_t take = radio.GetLastTake(c.voice, RadioMessage::kPilotHit);
            EXPECT_NE(take, last);
            EXPECT_GE(take, 1);
            EXPECT_LE(take, c.takes);
            seen.insert(take);
            last = take;
            ASSERT_EQ(radio.GetQueue().size(), 1u);
            Drain();
            // The hit category keeps quiet for 20 seconds.
            radio.Update(20.0f, true);
        }
        // In 200 requests each take is all but certain to come up, so a take missing here points
        // to a choice that cannot reach it.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.takes));
    }
    radio.PlayMessage(RadioMessage::kPilotHit, 3);
    const std::int32_t take = radio.GetLastTake(3, RadioMessage::kPilotHit);
    // The recordings of voice 3 begin at 11, so take 2 is file 12.
    EXPECT_EQ(Drain(), std::vector<std::string>{"Sounds/voice/3/" + std::to_string(10 + take) + ".MP3"});
}

TEST_F(PilotRadioTest, SilentRequestsStillBlockTheirCategory)
{
    // Voice 0 says nothing, but the hit category is quiet for 20 s.
    radio.PlayMessage(RadioMessage::kPilotHit, 0);
    EXPECT_TRUE(radio.GetQueue().empty());
    EXPECT_FLOAT_EQ(radio.GetCategoryTimer(0), 20.0f);
    // Voice 3 has recordings and would speak, so the empty queue shows that the silent request
    // before it took the category.
    radio.PlayMessage(RadioMessage::kPilotHit, 3);
    EXPECT_TRUE(radio.GetQueue().empty());

    // A take past the dialog's lines is skipped, never read.
    std::size_t spoken = 0;
    for (int request = 0; request < 50; ++request)
    {
        // Time passes before the request, since the timer started above is still running.
        radio.Update(20.0f, true);
        radio.PlayMessage(RadioMessage::kPilotHit, 4);
        const std::int32_t take = radio.GetLastTake(4, RadioMessage::kPilotHit);
        const std::vector<std::string> paths = Drain();
        // Voice 4 has two lines but its takes are drawn from a wider range. Takes 1 and 2 queue a
        // path; a higher one is remembered as the last take and queues nothing.
        EXPECT_EQ(paths.size(), take <= 2 ? 1u : 0u);
        spoken += paths.size();
    }
    // Guards against a run in which each request was silent and the loop proved nothing about
    // speech.
    EXPECT_GT(spoken, 0u);

    // No such message says nothing and blocks nothing; a voice without
    // dialog is silent but blocks.
    radio.Update(20.0f, true);
    // The numbers just outside the message table, one on either side.
    radio.PlayMessage(-1, 3);
    radio.PlayMessage(PilotRadio::kMessageCount, 3);
    radio.PlayMessage(RadioMessage::kPilotHit, 7);
    EXPECT_TRUE(radio.GetQueue().empty());
    EXPECT_FLOAT_EQ(radio.GetCategoryTimer(0), 20.0f);
}

TEST_F(PilotRadioTest, NothingIsSaidOverATransmission)
{
    // The dialog is prepared before Start, and the assertion below makes sure it really runs, or
    // the silence would prove nothing.
    dialogs.SetShipAliveTest([] { return true; });
    dialogs.SetMovieEnabled(false);
    dialogs.Start(1, 0);
    ASSERT_TRUE(dialogs.IsActive());
    radio.PlayMessage(RadioMessage::kAmmunitionHalf, 1);
    radio.PlayMessage(RadioMessage::kPilotHit, 3);
    EXPECT_TRUE(radio.GetQueue().empty());
    // Unlike a silent voice, a request during a transmission starts no timer, so the pilot can
    // speak as soon as it is over.
    EXPECT_FLOAT_EQ(radio.GetCategoryTimer(0), 0.0f);
    EXPECT_FLOAT_EQ(radio.GetTextTimer(), 0.0f);

    // D_1 has a single line, so moving on ends the transmission.
    dialogs.NextLine();
    radio.PlayMessage(RadioMessage::kPilotHit, 3);
    EXPECT_EQ(radio.GetQueue().size(), 1u);
    radio.ClearTakes();
    EXPECT_EQ(radio.GetLastTake(3, RadioMessage::kPilotHit), 0);
}

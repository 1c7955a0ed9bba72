/*
 * Runs the achievement console commands by name against the online service and checks which unlock
 * events come back. Run finds and calls a command, and UnlockedIds waits for what the recorder has
 * received. Since the unlocks come later and from another thread, a test shows that a command
 * earned nothing by asking for one more, known unlock and checking that it is the next to arrive.
 */
#include "support/EventRecorder.h"
#include "support/SaveFolderSandbox.h"

#include "game/app/Game.h"
#include "game/app/GameConsoleCommands.h"

#include "services/OnlineEvents.h"
#include "services/OnlineService.h"
#include "services/PlatformServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The list has IDs 1 to 6. Unlocks of IDs outside it still arrive as events, which the test at the
// top of the int range relies on.
const char* const kConsoleAchievements = "<FILE type='CNFG'>"
                                         "<Achievement id='STR: 1' n='STR: A1' d='STR: ' l='STR: ' f='BOL: 0' e='I32: 0'/>"
                                         "<Achievement id='STR: 2' n='STR: A2' d='STR: ' l='STR: ' f='BOL: 0' e='I32: 0'/>"
                                         "<Achievement id='STR: 3' n='STR: A3' d='STR: ' l='STR: ' f='BOL: 0' e='I32: 0'/>"
                                         "<Achievement id='STR: 4' n='STR: A4' d='STR: ' l='STR: ' f='BOL: 0' e='I32: 0'/>"
                                         "<Achievement id='STR: 5' n='STR: A5' d='STR: ' l='STR: ' f='BOL: 0' e='I32: 0'/>"
                                         "<Achievement id='STR: 6' n='STR: A6' d='STR: ' l='STR: ' f='BOL: 0' e='I32: 0'/>"
                                         "</FILE>";

// The achievement commands over the real online service; the unlocks arrive
// on its worker, in the order they were asked for.
class ConsoleAchievementsTest : public SaveFolderSandbox
{
protected:
    void SetUp() override
    {
        SaveFolderSandbox::SetUp();
        // The list is in place before the first call to Instance below, so the service finds it
        // whenever it reads it.
        WriteFile(RootPath("LIVE/ACHIEVEMENTS.TML"), kConsoleAchievements);
        OnlineService::Instance()->GetUnlockEvents().AddListener(&unlocks);
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture, so it is taken off the list while the service
        // still exists. Destroying the singletons then gives the next test new ones over its own
        // folder.
        OnlineService::Instance()->GetUnlockEvents().RemoveListener(&unlocks);
        OnlineService::DestroyInstance();
        PlatformServices::DestroyInstance();
        Game::DestroyInstance();
    }

    // Returns what the command returns. An unknown name also gives false, but it records a
    // failure, so a mistyped name can't pass an EXPECT_FALSE.
    bool Run(const char* name, const char* arguments)
    {
        for (const GameConsoleCommands::Entry& entry : GameConsoleCommands::Entries(Game::Instance()))
            if (std::string(entry.name) == name)
                return entry.command(arguments);
        ADD_FAILURE() << name << " is no command";
        return false;
    }

    // The count is the total since the start of the test, not the number of new events: the first
    // test waits for 4, then for 6, and gets the first four again.
    std::vector<std::string> UnlockedIds(std::size_t count)
    {
        std::vector<std::string> ids;
        for (const UnlockEvent& event : unlocks.WaitFor(count))
            ids.emplace_back(event.id.CStr());
        return ids;
    }

    EventRecorder<UnlockEvent> unlocks;
};
}

TEST_F(ConsoleAchievementsTest, EarnAchEarnsItsRangeInOrder)
{
    // Both ends belong to the range, so "2 5" makes four unlocks.
    ASSERT_TRUE(Run("EarnAch", "2 5"));
    EXPECT_EQ(UnlockedIds(4), (std::vector<std::string>{"2", "3", "4", "5"}));

    // A backward range earns nothing; the single achievement after it is the
    // next to arrive.
    ASSERT_TRUE(Run("EarnAch", "5 2"));
    ASSERT_TRUE(Run("EarnAch", "6"));
    // Without an argument the command earns achievement 1, the last ID expected below.
    ASSERT_TRUE(Run("EarnAch", ""));
    EXPECT_EQ(UnlockedIds(6), (std::vector<std::string>{"2", "3", "4", "5", "6", "1"}));

    // The helper joined the three lists once, for all commands.
    OnlineService& service = *OnlineService::Instance();
    // The two listeners are the fixture's recorder and the helper. Run has asked for the entries
    // four times by now, and the helper was still added just once.
    EXPECT_EQ(service.GetUnlockEvents().Count(), 2u);
    EXPECT_EQ(service.GetAchievementEvents().Count(), 1u);
    EXPECT_EQ(service.GetAchievementListEvents().Count(), 1u);
}

TEST_F(ConsoleAchievementsTest, RangesThatWouldFloodTheServiceAreRefused)
{
    EXPECT_FALSE(Run("EarnAch", "1 2000000"));
    // This range holds 2^32 numbers, a count that wraps to 0 in 32 bits, so a limit checked in
    // that width would let it through.
    EXPECT_FALSE(Run("EarnAch", "-2147483648 2147483647"));
    // The last int ends the range instead of wrapping round.
    ASSERT_TRUE(Run("EarnAch", "2147483646 2147483647"));
    // Two unlocks from the range above and this one make three. A stray unlock from the refused
    // ranges would arrive before it and break one of the checks below.
    ASSERT_TRUE(Run("EarnAch", "4"));
    const std::vector<std::string> ids = UnlockedIds(3);
    EXPECT_EQ(ids.back(), "4");
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(ConsoleAchievementsTest, ReadRequestsAreAccepted)
{
    // True says that the request was taken, not that it was answered. A backward range is taken
    // here too.
    EXPECT_TRUE(Run("GetAch", "3 1"));
    EXPECT_TRUE(Run("GetAllAch", ""));
    // Answers are only known once the service's worker ran them.
    EXPECT_TRUE(Run("EarnAch", "1"));
    EXPECT_EQ(UnlockedIds(1).front(), "1");
}

TEST_F(ConsoleAchievementsTest, TheGameEarnsAnAchievementByItsNumber)
{
    Game::Instance().EarnAchievement(4);
    EXPECT_EQ(UnlockedIds(1), (std::vector<std::string>{"4"}));
}

/*
 * Checks how events raised on the services' listener lists reach the game as flags, values and
 * lists it can poll. The fixture registers the listeners with the online and platform services; a
 * test then fills an event, raises it from a second thread and reads the outcome on its own. A
 * Take call hands a delivery over once, so asking again finds nothing. The services are
 * singletons, so the fixture unregisters the listeners and destroys both services after each test,
 * and no state passes to the next.
 */
#include "support/SaveFolderSandbox.h"

#include "game/app/GameServiceListeners.h"

#include "services/OnlineEvents.h"
#include "services/OnlineService.h"
#include "services/PlatformServices.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // Raises the event on the list from a thread of its own, as a service's
    // worker would.
    void NotifyFromWorker(ListenerList& list, void* event)
    {
        std::thread worker([&] { list.Notify(event); });
        // The join makes the call synchronous: what the listeners wrote is visible to the checks
        // that follow, and the event, a local of the caller, outlives the thread that uses it.
        worker.join();
    }

    AchievementInfo AchievementNamed(const char* id)
    {
        AchievementInfo info;
        info.id = String(id);
        return info;
    }

    // The online service keeps its score database in the sandbox's save folder.
    class GameServiceListenersTest : public SaveFolderSandbox
    {
    protected:
        void SetUp() override
        {
            SaveFolderSandbox::SetUp();
            // Follows the sandbox's set-up, because the score database has to land in the
            // sandbox's folder.
            listeners.Register();
        }
        void TearDown() override
        {
            // The listeners leave the lists before the services that own those lists are
            // destroyed.
            listeners.Unregister();
            OnlineService::DestroyInstance();
            PlatformServices::DestroyInstance();
        }

        GameServiceListeners listeners;
    };
}

TEST_F(GameServiceListenersTest, EachListHasItsOneListenerUntilRemoved)
{
    OnlineService* online = OnlineService::Instance();
    PlatformServices* platform = PlatformServices::Instance();
    // The online service is a listener list itself, so it stands here beside the lists it hands
    // out.
    ListenerList* lists[] = {&online->GetUnlockEvents(),       &online->GetAchievementListEvents(),
                             &online->GetSignInEvents(),       &online->GetSignOutEvents(),
                             &online->GetLeaderboardRowEvents(), &online->GetConnectionNotices(),
                             &online->GetScoreEvents(),        online,
                             &platform->GetPlatformNotice1(),  &platform->GetPlatformNotice2(),
                             &platform->GetPlatformNotice3()};
    // The counts are compared before and after instead of being expected to be 1, so listeners
    // from elsewhere do not disturb the check.
    std::size_t before[std::size(lists)];
    for (std::size_t index = 0; index < std::size(lists); ++index)
        before[index] = lists[index]->Count();
    listeners.Unregister();
    for (std::size_t index = 0; index < std::size(lists); ++index)
        EXPECT_EQ(lists[index]->Count() + 1, before[index]) << index;
    // Puts the listeners back, so that TearDown's Unregister finds them registered as in the other
    // tests.
    listeners.Register();
}

TEST_F(GameServiceListenersTest, ReadsArriveAsSwappedListsAndResults)
{
    OnlineService* online = OnlineService::Instance();
    AchievementListEvent first;
    first.result = 1;
    first.achievements = {AchievementNamed("1"), AchievementNamed("2")};
    AchievementListEvent second;
    second.result = 1;
    second.achievements = {AchievementNamed("3")};
    // Nothing is taken between the two deliveries, so the second replaces the first: one
    // achievement, "3", is left and not three.
    NotifyFromWorker(online->GetAchievementListEvents(), &first);
    NotifyFromWorker(online->GetAchievementListEvents(), &second);
    std::vector<AchievementInfo> shown;
    ASSERT_TRUE(listeners.TakeDeliveredAchievements(shown));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0].id.CStr(), "3");
    EXPECT_FALSE(listeners.TakeDeliveredAchievements(shown));

    LeaderboardRowEvent rows;
    rows.result = 1;
    rows.rows.resize(2);
    NotifyFromWorker(online->GetLeaderboardRowEvents(), &rows);
    std::vector<LeaderboardRow> taken;
    EXPECT_EQ(listeners.TakeLeaderboardRows(taken), GameServiceListeners::kRowsDelivered);
    EXPECT_EQ(taken.size(), 2u);
    // Two rows wait when the failure arrives, an event left at its default result. The failure
    // wins: the rows are discarded and the caller's vector, still holding two from before, comes
    // back empty.
    NotifyFromWorker(online->GetLeaderboardRowEvents(), &rows);
    LeaderboardRowEvent failed;
    NotifyFromWorker(online->GetLeaderboardRowEvents(), &failed);
    EXPECT_EQ(listeners.TakeLeaderboardRows(taken), GameServiceListeners::kRowsFailed);
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(listeners.TakeLeaderboardRows(taken), 0);
}

TEST_F(GameServiceListenersTest, EventsRaiseTheirFlags)
{
    OnlineService* online = OnlineService::Instance();
    PlatformServices* platform = PlatformServices::Instance();
    // Values are put in first so that the sign-out has something to reset.
    listeners.lastPresence[0] = 5;
    listeners.lastPresence[1] = 6;
    UserEvent user;
    NotifyFromWorker(online->GetSignOutEvents(), &user);
    EXPECT_EQ(listeners.lastPresence[0].load(), GameServiceListeners::kNoPresence);
    EXPECT_EQ(listeners.lastPresence[1].load(), GameServiceListeners::kNoPresence);
    EXPECT_EQ(listeners.serviceReady.load(), 0);
    // Signing in resets the presence as well, so the slot is filled again before the event.
    listeners.lastPresence[1] = 6;
    NotifyFromWorker(online->GetSignInEvents(), &user);
    EXPECT_EQ(listeners.lastPresence[1].load(), GameServiceListeners::kNoPresence);
    EXPECT_EQ(listeners.serviceReady.load(), 1);

    UnlockEvent unlock;
    // Earned alone raises nothing; the flag waits for newlyEarned, so an achievement held already
    // is not announced.
    unlock.earned = 1;
    NotifyFromWorker(online->GetUnlockEvents(), &unlock);
    EXPECT_EQ(listeners.achievementEvent.load(), 0);
    unlock.newlyEarned = 1;
    NotifyFromWorker(online->GetUnlockEvents(), &unlock);
    EXPECT_EQ(listeners.achievementEvent.load(), 1);

    ScoreEvent score;
    score.result = 3;
    NotifyFromWorker(online->GetScoreEvents(), &score);
    EXPECT_EQ(listeners.scoreResultFlag.load(), 1);
    EXPECT_EQ(listeners.scoreResult.load(), 3);

    // The event is a plain integer here, and the flag is its inverse: state 0 sets offline to 1,
    // state 1 clears it.
    std::int32_t state = 0;
    NotifyFromWorker(online->GetConnectionNotices(), &state);
    EXPECT_EQ(listeners.offline.load(), 1);
    state = 1;
    NotifyFromWorker(online->GetConnectionNotices(), &state);
    EXPECT_EQ(listeners.offline.load(), 0);

    // Notices 1 and 3 are raised and 2 is left out, to show that each has a flag of its own; the
    // first also keeps the value sent with it.
    std::int32_t notice = 42;
    NotifyFromWorker(platform->GetPlatformNotice1(), &notice);
    NotifyFromWorker(platform->GetPlatformNotice3(), &notice);
    EXPECT_EQ(listeners.platformNotice1.load(), 1);
    EXPECT_EQ(listeners.platformNotice1Value.load(), 42);
    EXPECT_EQ(listeners.platformNotice2.load(), 0);
    EXPECT_EQ(listeners.platformNotice3.load(), 1);
}

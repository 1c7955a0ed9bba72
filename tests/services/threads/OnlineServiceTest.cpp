/*
 * Drives the online service from requests to the events that answer them, with achievement and
 * leaderboard definitions in a sandboxed folder and registrations posted to a loopback server. An
 * accepted request returns 1 whether or not it will succeed; the outcome comes later, from the
 * service's worker thread, as an event caught by a recorder. Recorders keep their events for the
 * whole test, even across a restart of the service, so a wait names the total expected so far.
 * Definition files must be in place before the service starts.
 */
#include "support/EventRecorder.h"
#include "support/LoopbackServer.h"
#include "support/SaveFolderSandbox.h"

#include "services/LeaderboardRequest.h"
#include "services/OnlineEvents.h"
#include "services/OnlineService.h"
#include "services/RegistrationRecord.h"
#include "services/UserProfile.h"

#include "core/HostNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Attribute values carry their type in front, so 'STR: 2' is read as the id 2. The second
    // entry has f set, which the list read below reports as its flag.
    const char* const kAchievements =
        "<FILE type='CNFG'>"
        "<Achievement id='STR: 1' n='STR: First' d='STR: d1' l='STR: ' f='BOL: 0' e='I32: 0'/>"
        "<Achievement id='STR: 2' n='STR: Second' d='STR: d2' l='STR: locked' f='BOL: 1' e='I32: 0'/>"
        "</FILE>";
    // The id 3 is the one that WriteScore and the leaderboard requests name, so it has to change
    // in all of these places together.
    const char* const kLeaderboards = "<FILE type='CNFG'><Leaderboard id='STR: 3' n='STR: Kills'/></FILE>";

    // Writes valid definitions before each test but leaves starting the service to the test, which
    // can replace or remove the files first.
    class OnlineServiceTest : public SaveFolderSandbox
    {
    protected:
        void SetUp() override
        {
            SaveFolderSandbox::SetUp();
            WriteFile(RootPath("LIVE/ACHIEVEMENTS.TML"), kAchievements);
            WriteFile(RootPath("LIVE/LEADERBOARDS.TML"), kLeaderboards);
        }

        // The service holds pointers to the recorders, which are members of this fixture.
        // Destroying it here, before the fixture goes, keeps its worker from reporting to
        // recorders that no longer exist.
        void TearDown() override { OnlineService::DestroyInstance(); }

        // Registers the recorders on the current instance. After DestroyInstance the old pointer
        // is dead, and a test has to call this again for a new one with listeners.
        OnlineService* Start()
        {
            OnlineService* service = OnlineService::Instance();
            service->GetUnlockEvents().AddListener(&unlocks_);
            service->GetAchievementEvents().AddListener(&achievement_);
            service->GetAchievementListEvents().AddListener(&achievementList_);
            service->GetScoreEvents().AddListener(&scores_);
            service->GetLeaderboardDefinitionEvents().AddListener(&definitions_);
            service->GetLeaderboardRowEvents().AddListener(&rows_);
            service->GetSignInEvents().AddListener(&signIns_);
            service->GetSignOutEvents().AddListener(&signOuts_);
            service->GetRegistrationEvents().AddListener(&registrations_);
            return service;
        }

        // The count is taken before the request, since the answer may arrive before the wait
        // begins. With 2 events recorded it waits for the third and returns that one, which is
        // right as long as no other unlock is pending.
        UnlockEvent Unlock(OnlineService* service, const char* id)
        {
            const std::size_t before = unlocks_.Events().size();
            EXPECT_EQ(service->UnlockAchievement(String(id)), 1);
            return unlocks_.WaitFor(before + 1).back();
        }

        // Returns the result from the event, not the code of the call. The call is expected to
        // give 1 even when the score is then refused with 0.
        int WriteScore(OnlineService* service, const char* user, std::int64_t score)
        {
            LeaderboardRow row;
            row.userName = String(user);
            row.score = score;
            const std::size_t before = scores_.Events().size();
            EXPECT_EQ(service->WriteScore(row, String("3")), 1);
            return scores_.WaitFor(before + 1).back().result;
        }

        EventRecorder<UnlockEvent> unlocks_;
        EventRecorder<AchievementEvent> achievement_;
        EventRecorder<AchievementListEvent> achievementList_;
        EventRecorder<ScoreEvent> scores_;
        EventRecorder<LeaderboardDefinitionEvent> definitions_;
        EventRecorder<LeaderboardRowEvent> rows_;
        EventRecorder<UserEvent> signIns_;
        EventRecorder<UserEvent> signOuts_;
        EventRecorder<RegistrationEvent> registrations_;
    };
}

TEST_F(OnlineServiceTest, UnlockingReportsNewlyEarnedOnceWithOrWithoutAReRead)
{
    OnlineService* service = Start();
    UnlockEvent first = Unlock(service, "2");
    EXPECT_STREQ(first.id.CStr(), "2");
    EXPECT_EQ(first.earned, 1);
    EXPECT_EQ(first.newlyEarned, 1);
    // No re-read in between: the record already knows.
    UnlockEvent second = Unlock(service, "2");
    EXPECT_EQ(second.earned, 1);
    EXPECT_EQ(second.newlyEarned, 0);
    // An id that is not in the definitions is still accepted as a request, and the refusal shows
    // as earned being 0 in the event. The same goes for text that is no number.
    UnlockEvent unknown = Unlock(service, "9");
    EXPECT_EQ(unknown.earned, 0);
    EXPECT_EQ(unknown.newlyEarned, 0);
    EXPECT_EQ(Unlock(service, "not a number").earned, 0);

    ASSERT_EQ(service->ReadAchievements(0), 1);
    const AchievementListEvent list = achievementList_.WaitFor(1).back();
    EXPECT_EQ(list.result, 1);
    // The list keeps the order of the file, so index 0 is achievement 1, never unlocked, and index
    // 1 is achievement 2.
    ASSERT_EQ(list.achievements.size(), 2u);
    EXPECT_FALSE(list.achievements[0].earned);
    EXPECT_TRUE(list.achievements[1].earned);
    EXPECT_GT(list.achievements[1].timestamp, 0);
    EXPECT_TRUE(list.achievements[1].flag);

    ASSERT_EQ(service->ReadAchievement(String("2"), false), 1);
    ASSERT_EQ(service->ReadAchievement(String("5"), false), 1);
    // Both reads are sent before waiting, so the indexes rely on answers coming in the order of
    // the requests. The failed one carries an achievement with an empty id.
    const std::vector<AchievementEvent> reads = achievement_.WaitFor(2);
    EXPECT_EQ(reads[0].result, 1);
    EXPECT_TRUE(reads[0].achievement.name == WString(u"Second"));
    EXPECT_EQ(reads[1].result, 0);
    EXPECT_TRUE(reads[1].achievement.id.IsEmpty());
    EXPECT_TRUE(service->HasAchievements());
    EXPECT_TRUE(service->HasLeaderboards());

    // A new run reads the earned achievement from the file.
    OnlineService::DestroyInstance();
    // The recorder still holds the four unlock events from before the restart, so the helper waits
    // for a fifth.
    EXPECT_EQ(Unlock(Start(), "2").newlyEarned, 0);
}

TEST_F(OnlineServiceTest, LeaderboardsKeepTheBestScoreAndPageByRank)
{
    OnlineService* service = Start();
    // Scores run from 100 for pilot1 to 2500 for pilot25, so rank r belongs to pilot number 26 -
    // r.
    for (int user = 1; user <= 25; ++user)
        ASSERT_EQ(WriteScore(service, ("pilot" + std::to_string(user)).c_str(), user * 100), 1);
    // A lower score is reported as written but does not replace the better one: the read of rank 1
    // below still finds 2500.
    EXPECT_EQ(WriteScore(service, "pilot25", 5), 1);

    LeaderboardRequest request;
    request.leaderboardId = String("3");
    request.firstRank = 11;
    request.lastRank = 20;
    ASSERT_EQ(service->ReadLeaderboard(request), 1);
    // The request is changed while the first read may still be waiting, so that read must go by
    // the values it had when it was made. The ten rows of the first page depend on it.
    request.firstRank = 1;
    request.lastRank = 1;
    ASSERT_EQ(service->ReadLeaderboard(request), 1);
    const std::vector<LeaderboardRowEvent> pages = rows_.WaitFor(2);
    ASSERT_EQ(pages[0].result, 1);
    ASSERT_EQ(pages[0].rows.size(), 10u);
    // Row ranks count from 1 within the page and not over the whole board. The row asked for as
    // rank 11 is pilot15 with 1500, and the tenth row, overall rank 20, is pilot6.
    EXPECT_EQ(pages[0].rows.front().rank, 1);
    EXPECT_EQ(pages[0].rows.front().score, 1500);
    EXPECT_EQ(pages[0].rows.back().rank, 10);
    EXPECT_STREQ(pages[0].rows.back().displayName.CStr(), "pilot6");
    ASSERT_EQ(pages[1].rows.size(), 1u);
    EXPECT_EQ(pages[1].rows[0].score, 2500);

    ASSERT_EQ(service->ReadLeaderboardDefinitions(), 1);
    const LeaderboardDefinitionEvent definitions = definitions_.WaitFor(1).back();
    EXPECT_EQ(definitions.result, 1);
    ASSERT_EQ(definitions.definitions.size(), 1u);
    EXPECT_TRUE(definitions.definitions[0].displayName == WString(u"Kills"));
}

TEST_F(OnlineServiceTest, WithoutDefinitionsEveryRequestFails)
{
    // The file is there but lists nothing, which fails the achievement requests and leaves the
    // leaderboards working.
    WriteFile(RootPath("LIVE/ACHIEVEMENTS.TML"), "<FILE type='CNFG'></FILE>");
    OnlineService* service = Start();
    EXPECT_EQ(Unlock(service, "1").earned, 0);
    ASSERT_EQ(service->ReadAchievements(0), 1);
    ASSERT_EQ(service->ReadAchievement(String("1"), false), 1);
    EXPECT_EQ(achievementList_.WaitFor(1).back().result, 0);
    EXPECT_EQ(achievement_.WaitFor(1).back().result, 0);
    EXPECT_FALSE(service->HasAchievements());
    EXPECT_TRUE(service->HasLeaderboards());
    EXPECT_EQ(service->PlatformOperation8(2), 1);
    EXPECT_FALSE(service->PlatformOperation19());
    EXPECT_EQ(service->PlatformOperation21(1, 2), 1);
    EXPECT_EQ(service->PlatformOperation28(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12), 0);
    // The definitions already loaded would outlast the removal of the file, so the service has to
    // go before the next start can notice.
    OnlineService::DestroyInstance();

    // A missing achievement list leaves the leaderboard list unread too.
    std::filesystem::remove(RootPath("LIVE/ACHIEVEMENTS.TML"));
    service = Start();
    ASSERT_EQ(service->ReadLeaderboardDefinitions(), 1);
    // The write is accepted as a request and then fails in its event, because no leaderboard with
    // this id was loaded.
    EXPECT_EQ(WriteScore(service, "pilot", 10), 0);
    EXPECT_EQ(definitions_.WaitFor(1).back().result, 0);
    EXPECT_FALSE(service->HasLeaderboards());
}

TEST_F(OnlineServiceTest, SigningInTwiceGivesThreeEventsAndSignOutForgetsTheLogin)
{
    OnlineService* service = Start();
    ASSERT_EQ(service->SignIn(), 1);
    ASSERT_EQ(signIns_.WaitFor(1).size(), 1u);
    ASSERT_EQ(service->SignIn(), 1);
    // The first sign-in gives one event and the second gives two more, hence a total of three.
    const std::vector<UserEvent> events = signIns_.WaitFor(3);
    ASSERT_EQ(events.size(), 3u);
    // Every answer comes from the service's worker, never the caller.
    for (std::thread::id thread : signIns_.Threads())
        EXPECT_NE(thread, std::this_thread::get_id());
    std::vector<UserProfile*> users;
    EXPECT_EQ(service->GetUsers(users), 1);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_STREQ(users[0]->login.CStr(), GetUserName().CStr());
    EXPECT_TRUE(users[0]->signedIn);

    ASSERT_EQ(service->SignOut(), 1);
    EXPECT_EQ(signOuts_.WaitFor(1).size(), 1u);
    // This request is queued behind the sign-out, so its answer shows that the worker has finished
    // with the sign-out before the users are looked at.
    ASSERT_EQ(service->ReadLeaderboardDefinitions(), 1);
    definitions_.WaitFor(1);
    users.clear();
    EXPECT_EQ(service->GetUsers(users), 1);
    EXPECT_TRUE(users.empty());
    // The event points to the profile and holds no snapshot, so one recorded at sign-in now shows
    // the cleared login and the placeholder email. The profile therefore has to outlive the
    // sign-out.
    EXPECT_TRUE(events[0].user->login.IsEmpty());
    EXPECT_STREQ(events[0].user->email.CStr(), "none");
}

TEST_F(OnlineServiceTest, RegistrationPostsAnEscapedRecordAndSucceedsOnlyOn2xx)
{
    // Atomic because the test changes it while the server's thread reads it for its replies. It is
    // declared before the server that refers to it, and so is destroyed after it.
    std::atomic<int> status{201};
    LoopbackServer server([&](const LoopbackServer::Request&) {
        return LoopbackServer::Reply(status.load(), "text/xml", "<ok/>");
    });
    OnlineService* service = Start();
    service->SetRegistrationUrl(String(server.Url("/api/v1/users.xml").c_str()));

    RegistrationInfo info;
    info.login = String("pilot");
    // Holds all five characters that XML reserves. The ampersand must not be escaped a second
    // time, or < would come out as &amp;lt; in the body.
    info.firstName = String("A<b>&\"c'");
    info.password = String("secret");
    info.passwordConfirmation = String("secret");
    ASSERT_EQ(service->RegisterUser(info), 1);
    RegistrationEvent event = registrations_.WaitFor(1).back();
    EXPECT_EQ(event.success, 1);
    EXPECT_STREQ(event.text.CStr(), "none");

    const std::vector<LoopbackServer::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/v1/users.xml");
    EXPECT_NE(requests[0].Header("Content-Type").find("text/xml"), std::string::npos);
    // The whole text is compared, so the order of the elements counts too. Fields left unset are
    // sent as "none" for the last name and email and as 0 for age and languages.
    EXPECT_EQ(requests[0].body, "<user><login>pilot</login><firstname>A&lt;b&gt;&amp;&quot;c&apos;</firstname>"
                                "<lastname>none</lastname><email>none</email><password>secret</password>"
                                "<password_confirmation>secret</password_confirmation><age>0</age>"
                                "<languages>0</languages></user>");

    // One event is already recorded from the success above, so the three rounds wait for totals of
    // 2, 3 and 4.
    std::size_t expected = 1;
    // 199 and 300 lie just outside the 2xx range on either side, which catches a comparison that
    // is off by one.
    for (int refused : {300, 199, 500})
    {
        SCOPED_TRACE(refused);
        status.store(refused);
        ASSERT_EQ(service->RegisterUser(info), 1);
        event = registrations_.WaitFor(++expected).back();
        EXPECT_EQ(event.success, 0);
        EXPECT_STREQ(event.text.CStr(), "error");
    }
}

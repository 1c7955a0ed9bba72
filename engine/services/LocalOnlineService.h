#pragma once

#include "services/AchievementInfo.h"
#include "services/LeaderboardDefinition.h"
#include "services/OnlineService.h"
#include "services/ScoreDatabase.h"
#include "services/UserProfile.h"

#include "core/JobScheduler.h"

#include <atomic>
#include <functional>

// Achievements and scores kept in the local score database
// ("save://tolvlive.db"), defined by "LIVE/ACHIEVEMENTS.TML" and
// "LIVE/LEADERBOARDS.TML"; the user is the operating system's.
class LocalOnlineService : public OnlineService
{
public:
    // Queues the loading of the definition lists, then the opening of the
    // database, ahead of every request.
    LocalOnlineService();
    // Runs the jobs still queued, then closes the database.
    ~LocalOnlineService() override;

    int SignIn() override;
    int SignOut() override;
    int GetUsers(std::vector<UserProfile*>& users) override;
    int RegisterUser(const RegistrationInfo& info) override;
    int PlatformOperation8(std::int32_t) override { return 1; }
    bool HasAchievements() override { return hasAchievements_.load(); }
    int UnlockAchievement(const String& id) override;
    int ReadAchievement(const String& id, bool flag) override;
    int ReadAchievements(std::int32_t unused) override;
    int PlatformOperation13() override { return 0; }
    int PlatformOperation14() override { return 0; }
    bool HasLeaderboards() override { return hasLeaderboards_.load(); }
    int WriteScore(const LeaderboardRow& row, const String& leaderboardId) override;
    int ReadLeaderboardDefinitions() override;
    int ReadLeaderboard(const LeaderboardRequest& request) override;
    bool PlatformOperation19() override { return false; }
    int PlatformOperation20(std::int32_t) override { return 1; }
    int PlatformOperation21(std::int32_t, std::int32_t) override { return 1; }
    int PlatformOperation22(std::int32_t) override { return 0; }
    int PlatformOperation23(std::int32_t) override { return 0; }
    int PlatformOperation24(std::int32_t) override { return 0; }
    int PlatformOperation25() override { return 0; }
    int PlatformOperation26() override { return 0; }
    int PlatformOperation27(std::int32_t) override { return 0; }
    int PlatformOperation28(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                            std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                            std::int32_t) override
    {
        return 0;
    }
    int PlatformOperation29() override { return 0; }

    // On the worker. 1 when the list was read.
    int LoadAchievementDefinitions();
    int LoadLeaderboardDefinitions();

private:
    int Queue(std::function<void()> work);
    void OpenDatabase();
    void FillUserFromSystem();
    void ClearUser();
    void Unlock(const String& id);
    void Register(const RegistrationInfo& info, const String& url);

    UserProfile user_;
    std::vector<AchievementInfo> achievements_;
    std::vector<LeaderboardDefinition> leaderboards_;
    ScoreDatabase database_{achievements_, leaderboards_};
    // Read on the caller's thread, changed by jobs.
    std::atomic<bool> hasAchievements_{false};
    std::atomic<bool> hasLeaderboards_{false};
    std::atomic<bool> signedIn_{false};
    // Last, so that it stops before anything its jobs use goes away.
    JobScheduler scheduler_;
};

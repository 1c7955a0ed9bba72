#pragma once

#include "core/LockedListenerList.h"
#include "core/String.h"

#include <cstdint>
#include <vector>

class RegistrationInfo;
class UserProfile;
struct LeaderboardRequest;
struct LeaderboardRow;

// The game's entry to player accounts, achievements and leaderboards.
// Requests are copied into jobs that run in order on the service's own
// worker; answers come as events on that worker (records in OnlineEvents.h).
// Operations that return "the scheduler's answer" give 1 once queued. This
// list itself carries the service notices, which nothing raises here.
class OnlineService : public LockedListenerList
{
public:
    // Made on first use.
    static OnlineService* Instance();
    static void DestroyInstance();

    virtual int SignIn() = 0;
    virtual int SignOut() = 0;
    // Appends the local user when signed in.
    virtual int GetUsers(std::vector<UserProfile*>& users) = 0;
    virtual int RegisterUser(const RegistrationInfo& info) = 0;
    virtual int PlatformOperation8(std::int32_t controller) = 0;
    virtual bool HasAchievements() = 0;
    // The id is the achievement number as decimal text.
    virtual int UnlockAchievement(const String& id) = 0;
    virtual int ReadAchievement(const String& id, bool flag) = 0;
    virtual int ReadAchievements(std::int32_t unused) = 0;
    virtual int PlatformOperation13() = 0;
    virtual int PlatformOperation14() = 0;
    virtual bool HasLeaderboards() = 0;
    virtual int WriteScore(const LeaderboardRow& row, const String& leaderboardId) = 0;
    virtual int ReadLeaderboardDefinitions() = 0;
    virtual int ReadLeaderboard(const LeaderboardRequest& request) = 0;
    // What an online platform would do with the operations below is open;
    // here they answer constants.
    virtual bool PlatformOperation19() = 0;
    virtual int PlatformOperation20(std::int32_t value) = 0;
    virtual int PlatformOperation21(std::int32_t first, std::int32_t second) = 0;
    virtual int PlatformOperation22(std::int32_t value) = 0;
    virtual int PlatformOperation23(std::int32_t value) = 0;
    virtual int PlatformOperation24(std::int32_t value) = 0;
    virtual int PlatformOperation25() = 0;
    virtual int PlatformOperation26() = 0;
    virtual int PlatformOperation27(std::int32_t value) = 0;
    virtual int PlatformOperation28(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                                    std::int32_t f, std::int32_t g, std::int32_t h, std::int32_t i, std::int32_t j,
                                    std::int32_t k, std::int32_t l) = 0;
    virtual int PlatformOperation29() = 0;

    // The address registrations are posted to (http or https); taken when a
    // registration is requested.
    void SetRegistrationUrl(const String& url) { registrationUrl_ = url; }
    const String& GetRegistrationUrl() const { return registrationUrl_; }

    ListenerList& GetSignInEvents() { return signInEvents_; }
    ListenerList& GetSignOutEvents() { return signOutEvents_; }
    ListenerList& GetRegistrationEvents() { return registrationEvents_; }
    ListenerList& GetUnlockEvents() { return unlockEvents_; }
    ListenerList& GetAchievementEvents() { return achievementEvents_; }
    ListenerList& GetAchievementListEvents() { return achievementListEvents_; }
    ListenerList& GetScoreEvents() { return scoreEvents_; }
    ListenerList& GetLeaderboardDefinitionEvents() { return leaderboardDefinitionEvents_; }
    ListenerList& GetLeaderboardRowEvents() { return leaderboardRowEvents_; }
    // Raised by no operation here.
    ListenerList& GetConnectionNotices() { return connectionNotices_; }
    ListenerList& GetOnlineNotice1() { return onlineNotice1_; }
    ListenerList& GetOnlineNotice2() { return onlineNotice2_; }
    ListenerList& GetOnlineNotice3() { return onlineNotice3_; }

private:
    LockedListenerList signInEvents_;
    LockedListenerList signOutEvents_;
    LockedListenerList registrationEvents_;
    LockedListenerList unlockEvents_;
    LockedListenerList achievementEvents_;
    LockedListenerList achievementListEvents_;
    LockedListenerList scoreEvents_;
    LockedListenerList leaderboardDefinitionEvents_;
    LockedListenerList leaderboardRowEvents_;
    LockedListenerList connectionNotices_;
    LockedListenerList onlineNotice1_;
    LockedListenerList onlineNotice2_;
    LockedListenerList onlineNotice3_;
    String registrationUrl_{"http://localhost:3000/api/v1/users.xml"};
};

/*
 * Answers sign-in, registration, achievement and leaderboard requests by queuing a job that copies
 * its arguments and later notifies the matching listener list. The constructor queues the
 * definition lists and the database first, so later jobs find them loaded or known to be absent.
 * The worker's jobs fill and change user_, achievements_, leaderboards_ and database_; callers'
 * threads look at the atomic flags instead. A request's return value tells only whether its job
 * was queued, while the result travels in the event, which is sent on failure too.
 */
#include "services/LocalOnlineService.h"

#include "services/DefinitionListReader.h"
#include "services/FunctionJob.h"
#include "services/HttpClient.h"
#include "services/HttpTextBody.h"
#include "services/LeaderboardRequest.h"
#include "services/OnlineEvents.h"
#include "services/RegistrationRecord.h"

#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include "core/HostNames.h"
#include "core/OpenMode.h"

#include <cstdlib>
#include <memory>

namespace
{
    const char* const kAchievementList = "LIVE/ACHIEVEMENTS.TML";
    const char* const kLeaderboardList = "LIVE/LEADERBOARDS.TML";
    const char* const kDatabasePath = "save://tolvlive.db";

    // Text that is no number reads as 0.
    std::int32_t NumberOf(const String& text)
    {
        // Parsing stops at the first character that is no digit, so "12abc" gives 12.
        return static_cast<std::int32_t>(std::strtol(text.CStr(), nullptr, 10));
    }

    // Runs read on the opened list and returns its verdict; a missing file or a failed open gives
    // false without calling it. The stream is closed on return, so read must not keep the pointer.
    template <typename Read>
    bool LoadList(const char* path, Read read)
    {
        ResourceManager& resources = GetResourceManager();
        const String name(path);
        if (!resources.FileExists(name, false))
            return false;
        std::unique_ptr<Stream> stream;
        std::int32_t format = PT_NOTNEEDED;
        return resources.Open(name, OpenMode::kRead, stream, format) && read(stream.get());
    }
}

LocalOnlineService::LocalOnlineService()
{
    HttpClient::CreateWorker();
    // Leaderboards are loaded only after the achievement list was read; otherwise leaderboards_
    // stays empty and HasLeaderboards() stays false.
    Queue([this] {
        if (LoadAchievementDefinitions() == 1)
            LoadLeaderboardDefinitions();
    });
    Queue([this] { OpenDatabase(); });
}

LocalOnlineService::~LocalOnlineService()
{
    HttpClient::DestroyWorker();
}

// Returns 1 once the scheduler has taken the job, before its outcome is known. Whatever work
// captures must stay valid until the worker runs it, which is why requests capture by value.
int LocalOnlineService::Queue(std::function<void()> work)
{
    return scheduler_.Schedule(new FunctionJob(std::move(work))) ? 1 : 0;
}

int LocalOnlineService::LoadAchievementDefinitions()
{
    const bool loaded = LoadList(kAchievementList, [this](Stream* stream) {
        return DefinitionListReader::ReadAchievements(stream, achievements_);
    });
    // The flag follows the list's contents and the return value follows the read, so a list
    // without entries leaves HasAchievements() false even if reading it succeeded. It is set after
    // the list is filled.
    hasAchievements_.store(!achievements_.empty());
    return loaded ? 1 : 0;
}

int LocalOnlineService::LoadLeaderboardDefinitions()
{
    const bool loaded = LoadList(kLeaderboardList, [this](Stream* stream) {
        return DefinitionListReader::ReadLeaderboards(stream, leaderboards_);
    });
    hasLeaderboards_.store(!leaderboards_.empty());
    return loaded ? 1 : 0;
}

void LocalOnlineService::OpenDatabase()
{
    ResourceManager& resources = GetResourceManager();
    const String path(kDatabasePath);
    const String physical = resources.GetProviderRootOf(path);
    if (!physical.IsEmpty() && resources.CreateDirectories(path))
        database_.Open(physical.CStr());
}

// A request made while already signed in answers twice, as the interface
// promises; both answers come from the worker, since the listener lists are
// not locked and their listeners expect the worker's thread.
int LocalOnlineService::SignIn()
{
    // Taken when the request is made, not when the job runs. Two quick calls while signed out can
    // both capture false: the first job fills the user, the second finds user_.signedIn set, and
    // each notifies once.
    const bool wasSignedIn = signedIn_.load();
    return Queue([this, wasSignedIn] {
        UserEvent event{&user_, 1};
        if (wasSignedIn)
            GetSignInEvents().Notify(&event);
        if (!user_.signedIn)
            FillUserFromSystem();
        GetSignInEvents().Notify(&event);
    });
}

void LocalOnlineService::FillUserFromSystem()
{
    user_.login = GetUserName();
    user_.displayName.AssignUtf8String(user_.login);
    user_.signedIn = true;
    user_.secondFlag = true;
    // Stored last, so a caller whose GetUsers sees true finds the names already filled in.
    signedIn_.store(true);
}

// Mirrors SignIn: a request made while signed out notifies twice, otherwise once.
int LocalOnlineService::SignOut()
{
    const bool wasSignedOut = !signedIn_.load();
    return Queue([this, wasSignedOut] {
        UserEvent event{&user_, 1};
        if (wasSignedOut)
            GetSignOutEvents().Notify(&event);
        user_.signedIn = false;
        signedIn_.store(false);
        GetSignOutEvents().Notify(&event);
        // Cleared only after the notification, because the event points at user_ and listeners may
        // still want the name of who left.
        ClearUser();
    });
}

// E-mail and names stay for the next sign-in.
void LocalOnlineService::ClearUser()
{
    user_.displayName.Clear();
    user_.login.Clear();
    user_.secondName.Clear();
    user_.signedIn = false;
    user_.age = 0;
    user_.values[0] = user_.values[1] = user_.values[2] = 0;
    user_.picture.Reset(nullptr);
    user_.languages = 0;
    user_.lastValue = 0;
}

// Answers at once on the caller's thread. It appends to users without clearing it and returns 1
// even when nobody is signed in. The pointer is to the service's own user_, so it must not be
// deleted or used after the service is gone.
int LocalOnlineService::GetUsers(std::vector<UserProfile*>& users)
{
    if (signedIn_.load())
        users.push_back(&user_);
    return 1;
}

int LocalOnlineService::RegisterUser(const RegistrationInfo& info)
{
    // The address is fetched here on the caller's thread and travels with the job as a copy.
    return Queue([this, info, url = GetRegistrationUrl()] { Register(info, url); });
}

void LocalOnlineService::Register(const RegistrationInfo& info, const String& url)
{
    const Uri uri(url.CStr(), true);
    const SharedRef<HttpBody> body(new HttpXmlBody(RegistrationRecord::Build(info)));
    HttpResponse response;
    const int status = HttpClient::Post(uri, body, response);
    // Any 2xx status counts as accepted: 201 gives 1 and "none", 404 gives 0 and "error".
    const bool accepted = status >= 200 && status <= 299;
    RegistrationEvent event{accepted ? 1 : 0, String(accepted ? "none" : "error")};
    GetRegistrationEvents().Notify(&event);
}

int LocalOnlineService::UnlockAchievement(const String& id)
{
    return Queue([this, id] { Unlock(id); });
}

// Sends one event in every case. An unlisted id gives earned 0 and newlyEarned 0, one already
// earned gives 1 and 0, and one earned by this call gives 1 and 1.
void LocalOnlineService::Unlock(const String& id)
{
    UnlockEvent event{id, 0, 0};
    const std::int32_t number = NumberOf(id);
    // The index is a position in achievements_; -1 stands for an unlisted number or an empty list.
    const int index = HasAchievements() ? database_.FindAchievement(number) : -1;
    if (index >= 0)
    {
        if (achievements_[static_cast<std::size_t>(index)].earned)
        {
            event.earned = 1;
        }
        else if (database_.IsOpen() && database_.EarnAchievement(number) > 0)
        {
            event.earned = 1;
            event.newlyEarned = 1;
            // The record learns at once, so a second unlock reports it earned.
            database_.ReadAchievementRow(number);
        }
    }
    GetUnlockEvents().Notify(&event);
}

int LocalOnlineService::ReadAchievement(const String& id, bool)
{
    return Queue([this, id] {
        AchievementEvent event;
        const std::int32_t number = NumberOf(id);
        if (HasAchievements() && database_.IsOpen() && database_.ReadAchievementRow(number))
        {
            event.result = 1;
            // Copied after ReadAchievementRow, so the event carries the refreshed record. The
            // index relies on that call succeeding only for a listed number.
            event.achievement = achievements_[static_cast<std::size_t>(database_.FindAchievement(number))];
        }
        GetAchievementEvents().Notify(&event);
    });
}

int LocalOnlineService::ReadAchievements(std::int32_t)
{
    return Queue([this] {
        AchievementListEvent event;
        if (HasAchievements() && database_.IsOpen() && database_.ReadAchievementRows())
        {
            // ReadAchievementRows comes first in the condition above, so the list is copied after
            // its refresh.
            event.achievements = achievements_;
            event.result = 1;
        }
        GetAchievementListEvents().Notify(&event);
    });
}

int LocalOnlineService::WriteScore(const LeaderboardRow& row, const String& leaderboardId)
{
    return Queue([this, row, leaderboardId] {
        ScoreEvent event;
        // A positive return from the database becomes 1, anything else 0.
        if (HasLeaderboards() && database_.IsOpen())
            event.result = database_.WriteScore(NumberOf(leaderboardId), row) > 0 ? 1 : 0;
        GetScoreEvents().Notify(&event);
    });
}

int LocalOnlineService::ReadLeaderboardDefinitions()
{
    return Queue([this] {
        LeaderboardDefinitionEvent event;
        // Needs only the loaded list, so it can succeed while the database is closed.
        if (HasLeaderboards())
        {
            event.definitions = leaderboards_;
            event.result = 1;
        }
        GetLeaderboardDefinitionEvents().Notify(&event);
    });
}

int LocalOnlineService::ReadLeaderboard(const LeaderboardRequest& request)
{
    return Queue([this, request] {
        LeaderboardRowEvent event;
        // The checks run left to right, so ReadPage is called only with definitions loaded and the
        // database open. Both ranks are inclusive: 11 to 20 asks for ten rows.
        if (HasLeaderboards() && database_.IsOpen() &&
            database_.ReadPage(NumberOf(request.leaderboardId), request.period, request.firstRank,
                               request.lastRank, event.rows))
            event.result = 1;
        GetLeaderboardRowEvents().Notify(&event);
    });
}

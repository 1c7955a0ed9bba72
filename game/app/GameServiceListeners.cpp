/*
 * Connects the event lists of the online and platform services to handlers and passes what they
 * report on to the main thread. Register pairs listener and list by index; an event then runs
 * through its ServiceListener into one handler, which stores values and raises a flag. The Take
 * methods consume a flag first and then swap the delivered list out under the service lock.
 * Unregister undoes the same pairs.
 */
#include "game/app/GameServiceListeners.h"

#include "services/OnlineEvents.h"
#include "services/OnlineService.h"
#include "services/PlatformServices.h"

#include <cstring>

namespace
{
// The first 32-bit word of an event record whose type the list leaves open.
std::int32_t FirstEventWord(const void* eventData)
{
    // A null record reads as 0, which OnConnectionChanged takes as offline. The memcpy makes no
    // demand on the record's type or alignment.
    std::int32_t word = 0;
    if (eventData != nullptr)
        std::memcpy(&word, eventData, sizeof(word));
    return word;
}

// The lists in registration order, matching the handlers' order.
std::array<ListenerList*, GameServiceListeners::kListenerCount> GameServiceLists()
{
    // Both services must exist when Register and Unregister run, since their pointers are used
    // untested. The eighth entry is the online service itself, which serves as a list of its own.
    OnlineService* online = OnlineService::Instance();
    PlatformServices* platform = PlatformServices::Instance();
    return {&online->GetUnlockEvents(),
            &online->GetAchievementListEvents(),
            &online->GetSignInEvents(),
            &online->GetSignOutEvents(),
            &online->GetLeaderboardRowEvents(),
            &online->GetConnectionNotices(),
            &online->GetScoreEvents(),
            online,
            &platform->GetPlatformNotice1(),
            &platform->GetPlatformNotice2(),
            &platform->GetPlatformNotice3()};
}
} // namespace

// The order must match GameServiceLists entry by entry. Records arrive as void pointers, so two
// swapped entries would still compile and a handler would cast a record to the wrong type.
GameServiceListeners::GameServiceListeners()
    : listeners_{ServiceListener(*this, &GameServiceListeners::OnAchievementEarned),
                 ServiceListener(*this, &GameServiceListeners::OnAchievementsRead),
                 ServiceListener(*this, &GameServiceListeners::OnSignedIn),
                 ServiceListener(*this, &GameServiceListeners::OnSignedOut),
                 ServiceListener(*this, &GameServiceListeners::OnLeaderboardRead),
                 ServiceListener(*this, &GameServiceListeners::OnConnectionChanged),
                 ServiceListener(*this, &GameServiceListeners::OnScoreWritten),
                 ServiceListener(*this, &GameServiceListeners::OnServiceNotice),
                 ServiceListener(*this, &GameServiceListeners::OnPlatformNotice1),
                 ServiceListener(*this, &GameServiceListeners::OnPlatformNotice2),
                 ServiceListener(*this, &GameServiceListeners::OnPlatformNotice3)}
{
    // The handlers enter this lock from the workers, so it has to exist before Register.
    serviceLock_.Create();
}

// Does not unregister, so Unregister has to run first, while the listeners in listeners_ still
// exist.
GameServiceListeners::~GameServiceListeners() = default;

void GameServiceListeners::Register()
{
    const auto lists = GameServiceLists();
    for (std::size_t index = 0; index < kListenerCount; ++index)
        lists[index]->AddListener(&listeners_[index]);
}

void GameServiceListeners::Unregister()
{
    const auto lists = GameServiceLists();
    for (std::size_t index = 0; index < kListenerCount; ++index)
        lists[index]->RemoveListener(&listeners_[index]);
}

bool GameServiceListeners::TakeDeliveredAchievements(std::vector<AchievementInfo>& shown)
{
    if (achievementsDelivered.exchange(0, std::memory_order_acq_rel) == 0)
        return false;
    serviceLock_.Enter();
    // A swap only exchanges buffers, so a worker waiting for the lock is not held up by a copy.
    shown.swap(deliveredAchievements_);
    serviceLock_.Leave();
    return true;
}

std::int32_t GameServiceListeners::TakeLeaderboardRows(std::vector<LeaderboardRow>& rows)
{
    const std::int32_t result = leaderboardResult.exchange(0, std::memory_order_acq_rel);
    if (result == 0)
        return 0;
    serviceLock_.Enter();
    // The swap leaves the caller's old rows in deliveredRows_; clearing them keeps them from being
    // handed out again later.
    rows.swap(deliveredRows_);
    deliveredRows_.clear();
    serviceLock_.Leave();
    return result;
}

void GameServiceListeners::DiscardLeaderboardRows()
{
    serviceLock_.Enter();
    // Swapping with a temporary also frees the storage, which clear() would keep. The result is
    // reset under the same lock, so OnLeaderboardRead cannot store new rows between the two steps.
    std::vector<LeaderboardRow>().swap(deliveredRows_);
    leaderboardResult.store(0, std::memory_order_release);
    serviceLock_.Leave();
}

void GameServiceListeners::OnAchievementEarned(void* eventData)
{
    const auto& event = *static_cast<const UnlockEvent*>(eventData);
    // An event for an achievement the player already had, with earned 1 but newlyEarned 0, raises
    // nothing.
    if (event.earned == 1 && event.newlyEarned != 0)
        achievementEvent.store(1, std::memory_order_release);
}

void GameServiceListeners::OnAchievementsRead(void* eventData)
{
    const auto& event = *static_cast<const AchievementListEvent*>(eventData);
    serviceLock_.Enter();
    // A failed read empties the list and still raises the flag, so the main thread learns that the
    // read has ended.
    if (event.result == 1)
        deliveredAchievements_ = event.achievements;
    else
        std::vector<AchievementInfo>().swap(deliveredAchievements_);
    achievementsDelivered.store(1, std::memory_order_release);
    serviceLock_.Leave();
}

void GameServiceListeners::OnSignedIn(void*)
{
    serviceReady.store(1, std::memory_order_release);
    ResetPresence();
}

void GameServiceListeners::OnSignedOut(void*)
{
    // Signing out leaves serviceReady as it was.
    ResetPresence();
}

void GameServiceListeners::OnLeaderboardRead(void* eventData)
{
    const auto& event = *static_cast<const LeaderboardRowEvent*>(eventData);
    serviceLock_.Enter();
    std::int32_t result = kRowsDelivered;
    if (event.result == 1)
        deliveredRows_ = event.rows;
    else
    {
        std::vector<LeaderboardRow>().swap(deliveredRows_);
        result = kRowsFailed;
    }
    leaderboardResult.store(result, std::memory_order_release);
    serviceLock_.Leave();
}

void GameServiceListeners::OnConnectionChanged(void* eventData)
{
    // A nonzero first word means connected and also marks the service ready. Zero only sets
    // offline and does not take the ready mark back.
    if (FirstEventWord(eventData) != 0)
    {
        offline.store(0, std::memory_order_release);
        serviceReady.store(1, std::memory_order_release);
    }
    else
        offline.store(1, std::memory_order_release);
}

void GameServiceListeners::OnScoreWritten(void* eventData)
{
    // The value must be stored before the flag's release store: a reader that acquires the flag
    // then also sees this result. OnPlatformNotice1 relies on the same order.
    scoreResult.store(static_cast<const ScoreEvent*>(eventData)->result, std::memory_order_relaxed);
    scoreResultFlag.store(1, std::memory_order_release);
}

void GameServiceListeners::OnServiceNotice(void*)
{
    serviceReady.store(1, std::memory_order_release);
}

void GameServiceListeners::OnPlatformNotice1(void* eventData)
{
    platformNotice1Value.store(FirstEventWord(eventData), std::memory_order_relaxed);
    platformNotice1.store(1, std::memory_order_release);
}

void GameServiceListeners::OnPlatformNotice2(void*)
{
    platformNotice2.store(1, std::memory_order_release);
}

void GameServiceListeners::OnPlatformNotice3(void*)
{
    platformNotice3.store(1, std::memory_order_release);
}

void GameServiceListeners::ResetPresence()
{
    // The slots are two separate stores, so another thread may see the first one reset before the
    // second.
    lastPresence[0].store(kNoPresence, std::memory_order_release);
    lastPresence[1].store(kNoPresence, std::memory_order_release);
}

#pragma once

#include "core/CriticalSection.h"
#include "core/EventListener.h"
#include "services/AchievementInfo.h"
#include "services/LeaderboardRow.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

// What the game hears from the online service and the platform services.
// The handlers run on the services' workers: they only store values, raise
// flags (release) and replace the delivered lists under the service lock;
// the main thread reads a value after it has seen (acquire) its flag.
class GameServiceListeners
{
public:
    static constexpr std::int32_t kNoPresence = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int32_t kRowsDelivered = 1;
    static constexpr std::int32_t kRowsFailed = 2;
    static constexpr std::size_t kListenerCount = 11;

    GameServiceListeners();
    ~GameServiceListeners();
    GameServiceListeners(const GameServiceListeners&) = delete;
    GameServiceListeners& operator=(const GameServiceListeners&) = delete;

    // Eight lists of the online service, then three of the platform
    // services, in that order both ways.
    void Register();
    void Unregister();

    // Main thread: the delivered achievements, when a read arrived since the
    // last call, swapped into shown.
    bool TakeDeliveredAchievements(std::vector<AchievementInfo>& shown);
    // Main thread: 0 while no read answered, else kRowsDelivered (the rows
    // swapped into rows) or kRowsFailed; the result is consumed.
    std::int32_t TakeLeaderboardRows(std::vector<LeaderboardRow>& rows);
    // Main thread: forgets delivered rows and their result, for a new read.
    void DiscardLeaderboardRows();

    CriticalSection& GetServiceLock() { return serviceLock_; }

    void OnAchievementEarned(void* eventData);
    void OnAchievementsRead(void* eventData);
    void OnSignedIn(void* eventData);
    void OnSignedOut(void* eventData);
    void OnLeaderboardRead(void* eventData);
    void OnConnectionChanged(void* eventData);
    void OnScoreWritten(void* eventData);
    void OnServiceNotice(void* eventData);
    void OnPlatformNotice1(void* eventData);
    void OnPlatformNotice2(void* eventData);
    void OnPlatformNotice3(void* eventData);

    std::atomic<std::uint8_t> achievementEvent{0};
    std::atomic<std::uint8_t> offline{0};
    std::atomic<std::uint8_t> serviceReady{0};
    std::atomic<std::int32_t> scoreResultFlag{0};
    std::atomic<std::int32_t> scoreResult{0};
    std::atomic<std::int32_t> lastPresence[2] = {{0}, {0}};
    std::atomic<std::int32_t> achievementsDelivered{0};
    std::atomic<std::int32_t> leaderboardResult{0};
    std::atomic<std::int32_t> platformNotice1{0};
    std::atomic<std::int32_t> platformNotice1Value{0};
    std::atomic<std::int32_t> platformNotice2{0};
    std::atomic<std::int32_t> platformNotice3{0};

private:
    using Handler = void (GameServiceListeners::*)(void*);

    // Forwards one list's events to its handler.
    class ServiceListener : public EventListener
    {
    public:
        ServiceListener(GameServiceListeners& owner, Handler handler) : owner_(owner), handler_(handler) {}
        void OnEvent(void* eventData) override { (owner_.*handler_)(eventData); }

    private:
        GameServiceListeners& owner_;
        Handler handler_;
    };

    void ResetPresence();

    CriticalSection serviceLock_;
    std::vector<AchievementInfo> deliveredAchievements_;
    std::vector<LeaderboardRow> deliveredRows_;
    std::array<ServiceListener, kListenerCount> listeners_;
};

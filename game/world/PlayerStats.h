#pragma once

#include <cstdint>
#include <map>
#include <string>

// What the statistics screen and the save keep of the player's career: the
// kills per ship statistics index, the party that made the latest kill,
// the salvage collected and the time played.
class PlayerStats
{
public:
    static constexpr std::int32_t kNoParty = -1;
    static constexpr std::int32_t kSalvageAchievement = 20;
    static constexpr std::int32_t kSalvageAchievementCount = 100;
    static constexpr std::int32_t kBigSalvageAchievement = 21;
    static constexpr std::int32_t kBigSalvageAchievementCount = 500;

    // The new count.
    std::int32_t AddKill(std::int32_t statsIndex);
    void SetKills(std::int32_t statsIndex, std::int32_t count) { kills_[statsIndex] = count; }
    std::int32_t GetKills(std::int32_t statsIndex) const;
    // By ascending statistics index.
    const std::map<std::int32_t, std::int32_t>& GetKillCounts() const { return kills_; }

    // The achievement the new count earns, 0 for none.
    std::int32_t AddSalvage();
    std::int32_t GetSalvage() const { return salvage_; }
    void SetSalvage(std::int32_t salvage) { salvage_ = salvage; }

    void AddPlayTime(float seconds) { playTime_ += seconds; }
    float GetPlayTime() const { return playTime_; }
    void SetPlayTime(float seconds) { playTime_ = seconds; }
    // The whole seconds played; a broken save's negative or non-finite time
    // reads as none.
    std::uint32_t GetPlaySeconds() const;
    // "hh:mm:ss" of the whole seconds played.
    std::string FormatPlayTime() const;

    std::int32_t GetLastKillParty() const { return lastKillParty_; }
    void SetLastKillParty(std::int32_t party) { lastKillParty_ = party; }

    // As at the start of a new world.
    void Clear();

private:
    std::map<std::int32_t, std::int32_t> kills_;
    std::int32_t lastKillParty_ = kNoParty;
    std::int32_t salvage_ = 0;
    float playTime_ = 0.0f;
};

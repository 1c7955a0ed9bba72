/*
 * Keeps the career counts in a map and plain members, and turns the float play time into whole
 * seconds, from which the clock text is built.
 */
#include "game/world/PlayerStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

std::int32_t PlayerStats::AddKill(std::int32_t statsIndex)
{
    return ++kills_[statsIndex];
}

std::int32_t PlayerStats::GetKills(std::int32_t statsIndex) const
{
    // A lookup by find adds no entry, so asking about an unlisted index leaves the kill counts
    // unchanged.
    const auto found = kills_.find(statsIndex);
    return found != kills_.end() ? found->second : 0;
}

std::int32_t PlayerStats::AddSalvage()
{
    ++salvage_;
    if (salvage_ == kSalvageAchievementCount)
        return kSalvageAchievement;
    if (salvage_ == kBigSalvageAchievementCount)
        return kBigSalvageAchievement;
    return 0;
}

std::uint32_t PlayerStats::GetPlaySeconds() const
{
    if (!std::isfinite(playTime_) || playTime_ <= 0.0f)
        return 0;
    constexpr double kLongest = std::numeric_limits<std::uint32_t>::max();
    // Clamped as a double: as a float the limit 4294967295 would round up to 4294967296, which the
    // cast cannot hold.
    return static_cast<std::uint32_t>(std::min(std::trunc(static_cast<double>(playTime_)), kLongest));
}

std::string PlayerStats::FormatPlayTime() const
{
    const auto total = static_cast<long long>(GetPlaySeconds());
    char text[32];
    // Hours do not wrap at a day: 90061 seconds give 25:01:01.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return text;
}

void PlayerStats::Clear()
{
    kills_.clear();
    lastKillParty_ = kNoParty;
    salvage_ = 0;
    playTime_ = 0.0f;
}

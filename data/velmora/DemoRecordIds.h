#pragma once

// The record IDs the set's files name across each other: the parameter
// records, the mission files that place ships and the mission logic.

#include <cstdint>

namespace DemoRecordIds
{
    // SHIP records.
    constexpr std::int32_t kPlayerFighter = 1;
    constexpr std::int32_t kEnemyFighter = 2;
    constexpr std::int32_t kCarrier = 3;
    constexpr std::int32_t kEnemyGunship = 4;

    // Parties of the mission: the player's side and the raiders.
    constexpr std::int32_t kPlayerParty = 0;
    constexpr std::int32_t kEnemyParty = 2;
    // The menu fly-by's two sides: the parties whose fighters it brings
    // round again.
    constexpr std::int32_t kFlybyAllies = 1;
    constexpr std::int32_t kFlybyRaiders = 3;

    // Ship IDs placed by the first mission's file.
    constexpr std::int32_t kPlayerShip = 1;
    constexpr std::int32_t kHomeCarrier = 2;
    constexpr std::int32_t kFirstRaider = 10;
    constexpr std::int32_t kRaiderCount = 3;
    // The raider fleet's own ships, as many as the raiders above.
    constexpr std::int32_t kFirstFleetShip = 20;
    // The raiders' fleet on the strategic map.
    constexpr std::int32_t kRaiderFleet = 1;

    // The first campaign's quest and its transmission.
    constexpr std::int32_t kFirstQuest = 1;
    constexpr std::int32_t kBriefingDialog = 1;

    // The strategic map's panel (the quad the game's map draws behind it)
    // and its bodies' icons.
    constexpr std::int32_t kMapPanelQuad = 111;
    constexpr std::int32_t kPlayerMapQuad = 100;
    constexpr std::int32_t kRaiderFleetMapQuad = 103;
    constexpr std::int32_t kSunMapQuad = 104;
    constexpr std::int32_t kPlanetMapQuad = 105;
    constexpr std::int32_t kMoonMapQuad = 106;

    // HUD quads the transmissions show as the speakers' portraits.
    constexpr std::int32_t kCommanderPortraitQuad = 340;
    constexpr std::int32_t kWingmanPortraitQuad = 341;
}

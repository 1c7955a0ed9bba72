#pragma once

#include <cstdint>

class PartyRelations;
class Ship;
class WorldObjects;

// The carrier the player's ship may dock at now: a living carrier of a
// party friendly to the player, with a free place in its bay, whose bay
// entry lies close to the point just ahead of the ship. Only a living ship
// of the player flying freely, not boosting, with its engines free and no
// transmission playing gets one.
class NearbyCarrier
{
public:
    // The point searched from lies this far ahead of the ship, as for the
    // target pick's nearest part.
    static constexpr float kAheadDistance = 10.0f;
    static constexpr float kSearchRadius = 30.0f;
    // At or above this the ship is boosting past.
    static constexpr float kThrottleLimit = 1.01f;
    static constexpr std::int32_t kPlayerParty = 0;
    static constexpr std::int32_t kFriendlyRelation = 2;

    // Null when there is none.
    static Ship* Find(const Ship& ship, bool dialogPlaying, const WorldObjects& world,
                      const PartyRelations& relations);
};

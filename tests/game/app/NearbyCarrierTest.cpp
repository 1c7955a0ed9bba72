/*
 * Checks when the search for a carrier to dock at succeeds. The fixture builds a scene in which
 * every condition holds, and each case spoils one of them before calling NearbyCarrier::Find. The
 * search reads the ship, the world's lists and the party relations, so a case changes one of
 * these, the ship's starting place or the dialog flag. Only the case without a hindrance may
 * return the carrier; the others expect null.
 */
#include "game/app/NearbyCarrier.h"

#include "game/world/DockingBay.h"
#include "game/world/PartyRelations.h"
#include "game/world/Ship.h"
#include "game/world/ShipEngines.h"
#include "game/world/WorldObjects.h"

#include "core/VectorMath.h"
#include "support/ShipScene.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// What keeps the player's ship from the carrier it approaches.
enum class Hindrance
{
    // The control case: without it, a scene that is wrong from the start would let the other cases
    // pass with null.
    kNone,
    kTooFar,
    kBehind,
    kHostileCarrier,
    kFullBay,
    kBoosting,
    kLockedEngines,
    kNotFlyingFreely,
    kCannotDock,
    kDeadCarrier,
    kDeadShip,
    kDialogPlaying,
};

struct NearbyCarrierCase
{
    // Becomes the end of the test's name, so it must be unique and made of characters that
    // GoogleTest accepts there.
    const char* name;
    Hindrance hindrance;
};

// A carrier of party 3, on the player's side, with one parking place at the
// origin facing +z, and the player's ship flying up to its bay's entry
// along +z.
class NearbyCarrierTest : public ShipScene, public ::testing::WithParamInterface<NearbyCarrierCase>
{
protected:
    static constexpr std::int32_t kCarrier = 2;
    static constexpr std::int32_t kDocker = 3;
    static constexpr std::int32_t kNonDocker = 4;
    static constexpr std::int32_t kCarrierParty = 3;

    void SetUp() override
    {
        ShipScene::SetUp();
        // The two small ships share the same engines and differ in canDock, so the case of a ship
        // that cannot dock rests on that flag alone.
        ReadRecords({ShipRecord(kCarrier, {{"hangar", 1}}),
                     ShipRecord(kDocker, {{"canDock", 1}, {"enginesID", kEngines}}),
                     ShipRecord(kNonDocker, {{"enginesID", kEngines}})});
        carrier = &MakeShip(kCarrier, 100, kCarrierParty);
        // The carrier is added before the lists are rebuilt, so that the search can meet it there.
        objects.AddToWorld(carrier, true);
        objects.RebuildLists();
        relations.SetRelation(0, kCarrierParty, PartyRelations::kSameSide);
    }

    void TearDown() override
    {
        // The world still points to the carrier, so it is reset before the base class takes the
        // scene down.
        objects.Reset();
        ShipScene::TearDown();
    }

    // The player's ship this far before the bay's entry (behind it when
    // negative), in free flight at half throttle.
    Ship& Approach(std::int32_t recordId, float distance)
    {
        Vector4 position = carrier->GetDockingBay()->GetPosition();
        // The ship flies along +z, so a smaller z lies before the entry: a distance of 30 puts it
        // at the bay's z minus 30, and -25 puts it 25 beyond.
        position.z -= distance;
        Ship& ship = MakeShip(recordId, 7, 0, position);
        ship.SetFreeFlight(0.5f);
        return ship;
    }

    WorldObjects objects;
    PartyRelations relations;
    Ship* carrier = nullptr;
};
} // namespace

TEST_P(NearbyCarrierTest, OnlyAFreeSlowShipAtTheEntryOfAFriendlyLivingCarrierWithRoomFindsIt)
{
    // The cases bound the range between 20, which is found, and 35, which is not, and measure it
    // from the point ahead rather than from the ship.
    const Hindrance hindrance = GetParam().hindrance;
    // 30 before the entry the point 10 ahead is 20 from it; 45 before it
    // is 35, and 25 past it the point ahead is 35 beyond.
    const float distance = hindrance == Hindrance::kTooFar ? 45.0f : hindrance == Hindrance::kBehind ? -25.0f : 30.0f;
    Ship& ship = Approach(hindrance == Hindrance::kCannotDock ? kNonDocker : kDocker, distance);
    bool dialogPlaying = false;
    switch (hindrance)
    {
    case Hindrance::kHostileCarrier:
        // Replaces the friendly relation that SetUp gave the same two parties.
        relations.SetRelation(0, kCarrierParty, PartyRelations::kHostile);
        break;
    case Hindrance::kFullBay:
        // Ship 8 takes the single parking place that the carrier's record grants.
        MakeShip(kDocker, 8, 0).Dock(*carrier);
        break;
    case Hindrance::kBoosting:
        // The demanded throttle is not the actual one: the engines need time to reach it, here one
        // update of four seconds. The assertion makes sure that the limit is really passed, or the
        // case would test nothing.
        ship.GetEngines()->SetDemandedThrottle(1.5f);
        ship.GetEngines()->Update(4.0f);
        ASSERT_GT(ship.GetThrottle(), NearbyCarrier::kThrottleLimit);
        break;
    case Hindrance::kLockedEngines:
        ship.GetEngines()->SetLocked(true);
        break;
    case Hindrance::kNotFlyingFreely:
        ship.SetAiState(Ship::kIdleState);
        break;
    case Hindrance::kDeadCarrier:
        // The lists are not rebuilt after this.
        carrier->SetRemoved(true);
        break;
    case Hindrance::kDeadShip:
        ship.SetRemoved(true);
        break;
    case Hindrance::kDialogPlaying:
        dialogPlaying = true;
        break;
    // Too far, behind and unable to dock were settled when the ship was placed. A new hindrance
    // without a case of its own also lands here, leaves the scene intact and fails, since the
    // carrier is found.
    default:
        break;
    }
    Ship* found = NearbyCarrier::Find(ship, dialogPlaying, objects, relations);
    EXPECT_EQ(found, hindrance == Hindrance::kNone ? carrier : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NearbyCarrierTest,
    ::testing::Values(NearbyCarrierCase{"Found", Hindrance::kNone}, NearbyCarrierCase{"TooFar", Hindrance::kTooFar},
                      NearbyCarrierCase{"Behind", Hindrance::kBehind},
                      NearbyCarrierCase{"HostileCarrier", Hindrance::kHostileCarrier},
                      NearbyCarrierCase{"FullBay", Hindrance::kFullBay},
                      NearbyCarrierCase{"Boosting", Hindrance::kBoosting},
                      NearbyCarrierCase{"LockedEngines", Hindrance::kLockedEngines},
                      NearbyCarrierCase{"NotFlyingFreely", Hindrance::kNotFlyingFreely},
                      NearbyCarrierCase{"CannotDock", Hindrance::kCannotDock},
                      NearbyCarrierCase{"DeadCarrier", Hindrance::kDeadCarrier},
                      NearbyCarrierCase{"DeadShip", Hindrance::kDeadShip},
                      NearbyCarrierCase{"DialogPlaying", Hindrance::kDialogPlaying}),
    [](const ::testing::TestParamInfo<NearbyCarrierCase>& info) { return std::string(info.param.name); });

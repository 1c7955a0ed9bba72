#include "game/app/flight/FlightCommands.h"
#include "game/app/flight/FlightInput.h"
#include "game/interface/InputControls.h"
#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/Bullet.h"
#include "game/world/GameEntity.h"
#include "game/world/Player.h"
#include "game/world/ProjectilePools.h"
#include "game/world/Ship.h"
#include "game/world/ShipEngines.h"
#include "game/world/Turret.h"
#include "game/world/WorldObjects.h"

#include "core/VectorMath.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "support/FlightScene.h"
#include "support/HeadlessSdl.h"
#include "support/ParameterFileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// The player's ship in a small world of its own records, flown with keys
// pressed on the engine's keyboard: they reach the flight screen's key
// buttons, whose actions the flight commands carry out.
class PlayerFlightTest : public FlightScene
{
protected:
    static constexpr std::int32_t kShot = 8;
    static constexpr std::int32_t kGun = 23;
    static constexpr std::int32_t kSlowEngines = 52;
    static constexpr std::int32_t kEnemy = 2;
    // A missile rack that fires only on a lock, on a ship of its own.
    static constexpr std::int32_t kHomingMissile = 9;
    static constexpr std::int32_t kLockingRack = 24;
    static constexpr std::int32_t kRackShip = 3;
    static constexpr float kTargetingSeconds = 0.5f;
    static constexpr std::uint32_t kFireKey = 32;
    static constexpr std::uint32_t kTargetKey = 84;
    static constexpr std::uint32_t kRollKey = 81;
    static constexpr float kFrame = 0.02f;

    void SetUp() override
    {
        FlightScene::SetUp();
        ReadRecords({{"MISSILE",
                      {{"ID", kShot},
                       {"tactic", 100},
                       {"speed", 100.0f},
                       {"time", 2.0f},
                       {"dam", 40.0f},
                       {"scale", 1.0f},
                       {"mesh", std::string("Ships/Turret.mod")}}},
                     {"CANNON",
                      {{"ID", kGun},
                       {"MID", kShot},
                       {"shots", 1},
                       {"maxshots", 10},
                       {"firedelay", 0.1f},
                       {"HP", 100},
                       {"ammoQuadID", 5},
                       {"targetQuadID", 6}}},
                     {"ENGINES", {{"ID", kSlowEngines}, {"maxSpeed", 2.0f}, {"rotateSpeed", 2.0f}, {"dampTime", 0.1f}}},
                     {"MISSILE",
                      {{"ID", kHomingMissile},
                       {"tactic", 101},
                       {"speed", 100.0f},
                       {"time", 2.0f},
                       {"dam", 40.0f},
                       {"scale", 1.0f},
                       {"mesh", std::string("Ships/Turret.mod")}}},
                     {"CANNON",
                      {{"ID", kLockingRack},
                       {"MID", kHomingMissile},
                       {"shots", 1},
                       {"maxshots", 4},
                       {"firedelay", 0.5f},
                       {"HP", 100},
                       {"ammo", 2},
                       {"angle_accuracy", 10.0f},
                       {"targetingTime", kTargetingSeconds},
                       {"ammoQuadID", 5},
                       {"targetQuadID", 6}}},
                     ShipRecord(kShip, {{"enginesID", kSlowEngines}, {"cannonID1", kGun}}),
                     ShipRecord(kRackShip, {{"enginesID", kSlowEngines}, {"cannonID1", kLockingRack}}),
                     ShipRecord(kEnemy, {{"name", std::string("translateFighter")}})});
        objects.CreatePools();
        Bullet::SetWorld(&objects);
        objects.SetPlayer(&player);

        UseHeadlessSdl();
        input.Init();
        keyboard = static_cast<Keyboard*>(input.GetDeviceSlot(InputDeviceType::kKeyboard)->GetDevice(0));
        ASSERT_NE(keyboard, nullptr);
        mouse = static_cast<Mouse*>(input.GetDeviceSlot(InputDeviceType::kPointing)->GetDevice(0));
        controls = std::make_unique<InputControls>(input, nullptr, 1);
        LoadFlightScreen();
    }

    void LeaveFlight() override
    {
        ships.clear();
        objects.SetPlayer(nullptr);
        objects.DestroyPools();
        Bullet::SetWorld(nullptr);
        interface.Clear();
        controls.reset();
        input.Shutdown();
    }

    void LoadFlightScreen()
    {
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(
            {{"SCREEN", {{"ID", 3}}},
             {"BUTTON", {{"ID", 1}, {"scrID", 3}, {"action", FlightCommands::kFire}, {"keyboard_button", 32}}},
             {"BUTTON", {{"ID", 2}, {"scrID", 3}, {"action", FlightCommands::kNearestTarget}, {"keyboard_button", 84}}},
             {"BUTTON",
              {{"ID", 3}, {"scrID", 3}, {"action", FlightCommands::kRollLeft}, {"keyboard_button", 81}, {"type", 1}}}},
            false);
        InterfacePlacement placement;
        placement.aspect = 0.5625f;
        placement.pixel = 1.0f / 1920.0f;
        ASSERT_TRUE(interface.ReadFile(bytes.data(), bytes.size(), placement));
        interface.SetInputDevices(keyboard, mouse, controls.get());
        interface.ShowScreen(3, true);
    }

    // One frame of the game's order: devices, keys arriving, the input
    // controls, the flight screen and its command, then the world. A tapped
    // key goes down and up again before the frame reads it, as on a slow
    // machine.
    void Frame(std::uint32_t pressed = 0, std::uint32_t held = 0, std::uint32_t tapped = 0)
    {
        input.Update(kFrame);
        for (const std::uint32_t key : {pressed, held, tapped})
        {
            if (key != 0)
                keyboard->OnKeyEvent(Keyboard::kKeyDown, key, 0, 0);
        }
        if (tapped != 0)
            keyboard->OnKeyEvent(Keyboard::kKeyUp, tapped, 0, 0);
        controls->Update();
        interface.Update(kFrame);
        commands.Handle(interface.pendingAction, kFrame, controls->padPrecision);
        interface.pendingAction = 0;
        if (pressed != 0)
            keyboard->OnKeyEvent(Keyboard::kKeyUp, pressed, 0, 0);
        player.Update(kFrame);
        const Transform& camera = player.GetCamera().GetTransform();
        objects.Update(kFrame, camera.position, camera.forward);
    }

    // The player's ship at the origin facing +z in free flight, and an
    // enemy in the world's lists.
    Ship& StartFlight(const Vector4& enemyPosition, std::int32_t shipRecord = kShip)
    {
        for (const auto& [shipId, recordId, party, position] :
             {std::tuple{1, shipRecord, 0, Vector4{0, 0, 0, 1}}, std::tuple{2, kEnemy, 2, enemyPosition}})
            ships.push_back(std::make_unique<Ship>(worldSurroundings, position, shipId, Record(recordId), party, 0.0f,
                                                   0.0f, nullptr));
        return TakeOff(*ships[0], {ships[1].get()});
    }

    std::int32_t CountBulletsInFlight()
    {
        const ProjectilePools& pools = objects.GetProjectilePools();
        std::int32_t count = 0;
        for (std::size_t index = 0; index < pools.GetBulletCount(); ++index)
            count += pools.GetBullet(index).IsInFlight() ? 1 : 0;
        return count;
    }

    ShipSurroundings worldSurroundings{objects, sounds, pools, explosions};
    InputManager input;
    Keyboard* keyboard = nullptr;
    Mouse* mouse = nullptr;
    std::unique_ptr<InputControls> controls;
    InterfaceManager interface;
    std::vector<std::unique_ptr<Ship>> ships;
};

TEST_F(PlayerFlightTest, KeysTappedBetweenTwoFramesStillPickAndRoll)
{
    Ship& ship = StartFlight({15, 0, 60, 1});
    Frame(0, 0, kTargetKey);
    EXPECT_EQ(player.GetTarget(), ships[1].get());

    // A held key's button takes a tap as one frame's hold.
    const Vector4 upBefore = ship.GetEntity()->up;
    Frame(0, 0, kRollKey);
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_LT(Dot3(Normalize3(upBefore), Normalize3(ship.GetEntity()->up)), 0.99999f);
}

TEST_F(PlayerFlightTest, KeysPickTheEnemyTurnTheShipOntoItAndItsShotHitsIt)
{
    Ship& ship = StartFlight({15, 0, 60, 1});
    Ship& target = *ships[1];
    ASSERT_NE(ship.GetMainTurret(), nullptr);

    Frame(kTargetKey);
    ASSERT_EQ(player.GetTarget(), &target);
    EXPECT_TRUE(nearestTarget);

    // The automatic turn hands its inputs to the ship, which comes to face
    // the enemy and stays on it until the player toggles the turn off.
    player.ToggleTurnToTarget();
    ASSERT_EQ(player.GetSteeringMode(), Player::kTurnToTarget);
    for (int frame = 0; frame < 500; ++frame)
        Frame();
    EXPECT_EQ(player.GetSteeringMode(), Player::kTurnToTarget);
    player.ToggleTurnToTarget();
    EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering);
    const Vector4 toEnemy = Normalize3(Vector4Difference(target.GetEntity()->position, ship.GetEntity()->position));
    EXPECT_GT(Dot3(Normalize3(ship.GetEntity()->forward), toEnemy), 0.99f);

    // A held roll key rolls the ship about its nose.
    const Vector4 upBefore = ship.GetEntity()->up;
    for (int frame = 0; frame < 10; ++frame)
        Frame(0, kRollKey);
    keyboard->OnKeyEvent(Keyboard::kKeyUp, kRollKey, 0, 0);
    EXPECT_LT(Dot3(Normalize3(upBefore), Normalize3(ship.GetEntity()->up)), 0.999f);
    EXPECT_GT(Dot3(Normalize3(ship.GetEntity()->forward), toEnemy), 0.99f);

    ASSERT_EQ(CountBulletsInFlight(), 0);
    Frame(kFireKey);
    EXPECT_EQ(CountBulletsInFlight(), 1);
    EXPECT_EQ(ship.GetMainTurret()->GetAmmunition(), 9);

    const float before = target.GetHitPoints();
    for (int frame = 0; frame < 100 && target.GetHitPoints() == before; ++frame)
        Frame();
    EXPECT_FLOAT_EQ(target.GetHitPoints(), before - 40.0f);
    EXPECT_EQ(CountBulletsInFlight(), 0);
}

TEST_F(PlayerFlightTest, ALockingRackFiresOnceTheTargetStayedInItsSightsForTheTargetingTime)
{
    // The ship's aim assist asks the world's relations.
    PartyRelations::Instance().SetRelation(0, 2, PartyRelations::kHostile);
    Ship& ship = StartFlight({0, 0, 60, 1}, kRackShip);
    Ship& target = *ships[1];
    const Turret* rack = ship.GetMainTurret();
    ASSERT_NE(rack, nullptr);
    ASSERT_EQ(rack->GetParams()->id, kLockingRack);
    Frame(kTargetKey);
    ASSERT_EQ(player.GetTarget(), &target);

    // The trigger held: nothing leaves while the lock-on builds.
    int frame = 0;
    for (; frame < 100 && rack->GetAmmunition() == 4; ++frame)
    {
        Frame(kFireKey);
        if (rack->GetAmmunition() == 4)
        {
            EXPECT_NE(player.GetLockOnState(), Player::kNotLocked) << frame;
        }
    }
    EXPECT_EQ(rack->GetAmmunition(), 3);
    EXPECT_EQ(player.GetLockOnState(), Player::kLocked);
    EXPECT_GE(static_cast<float>(frame) * kFrame, kTargetingSeconds);
    EXPECT_EQ(Ship::GetAimAssistState(), Ship::kAimAssistLocked);

    // Out of the sights the lock is gone and the rack waits again.
    target.SetPosition({60, 0, 0, 1});
    Frame();
    EXPECT_EQ(player.GetLockOnState(), Player::kNotLocked);
    EXPECT_EQ(Ship::GetAimAssistState(), Ship::kAimAssistNone);
    PartyRelations::Instance().ResetRelations();
}

TEST_F(PlayerFlightTest, TheMouseSteersAndTheWheelThrottlesTheShipInFreeFlight)
{
    Ship& ship = StartFlight({0, 0, 300, 1});
    // Motion counts from the next device update on, the wheel in the frame
    // it turns.
    mouse->OnMove(400.0f, 300.0f, -50.0f, 100.0f);
    input.Update(kFrame);
    mouse->OnWheel(Mouse::kWheelVertical, 1.0f);
    controls->Update();
    FlightInput::Apply(*controls, player, kFrame);
    // 0.0002 per pixel at the lowest mouse sensitivity, against the motion.
    EXPECT_NEAR(player.GetYawInput(), 0.01f, 1e-6f);
    EXPECT_NEAR(player.GetPitchInput(), -0.02f, 1e-6f);
    EXPECT_FLOAT_EQ(ship.GetEngines()->GetDemandedThrottle(), 0.2f);

    player.Update(kFrame);
    EXPECT_NEAR(player.GetTurnRate(), 0.01f, 1e-6f);
    EXPECT_NE(ship.GetEntity()->forward.y, 0.0f);
}
} // namespace

// The mouse takes the controls back from the automatic turn after the same
// hundred pixels whatever the sensitivity: a higher one steers farther per
// pixel, but a small nudge of the hand still leaves the turn on.
TEST_F(PlayerFlightTest, TheMouseTakesOverFromTheAutomaticTurnAfterAHundredPixelsAtEverySensitivity)
{
    StartFlight({15, 0, 60, 1});
    Frame(kTargetKey);
    ASSERT_NE(player.GetTarget(), nullptr);
    const auto moveBy = [&](float pixels) {
        const InputVector at = mouse->GetPosition();
        mouse->OnMove(at.x + pixels, at.y, pixels, 0.0f);
        input.Update(kFrame);
        controls->Update();
        FlightInput::Apply(*controls, player, kFrame);
    };
    for (const float sensitivity : {0.0f, 0.5f, 1.0f})
    {
        controls->SetMouseSensitivity(sensitivity);
        // The game's toggle centres the mouse steering through its host.
        controls->ResetSteering();
        player.ToggleTurnToTarget();
        ASSERT_EQ(player.GetSteeringMode(), Player::kTurnToTarget) << sensitivity;
        moveBy(90.0f);
        EXPECT_EQ(player.GetSteeringMode(), Player::kTurnToTarget) << sensitivity;
        moveBy(20.0f);
        EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering) << sensitivity;
        EXPECT_NEAR(controls->GetSteeringPerPixel(), (sensitivity + 0.1f) * 0.002f, 1e-7f);
    }
}

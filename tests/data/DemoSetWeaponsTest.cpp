#include "support/DemoSetGameTest.h"

#include "game/app/PilotRadio.h"
#include "game/interface/ActionIds.h"
#include "game/world/Turret.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// The first mission's fighter as a German player flies it with the wider
// scanner bought in the hangar: every round of the twin laser and then of
// the missile rack fired at a raider, at the game's frame rate on a slow
// machine. The raiders take no damage, so the fight goes on however the
// shots fall.
class DemoSetWeaponsTest : public DemoSetGameTest
{
protected:
    static constexpr std::int32_t kGerman = 1;
    static constexpr float kSlowFrameSeconds = 0.2f;
    static constexpr std::int32_t kUpgradesScreen = 19;
    static constexpr std::int32_t kUpgradesBack = 60;
    static constexpr std::int32_t kTwinLaser = 1;
    static constexpr std::int32_t kMissileRack = 2;

    void SetUp() override
    {
        DemoSetGameTest::SetUp();
        StartTheGame();
        RunToTheMainMenu(kGerman);
        ASSERT_NO_FATAL_FAILURE(EnterTheFirstChapter());
        ASSERT_NO_FATAL_FAILURE(BuyTheScanner());
        ASSERT_NO_FATAL_FAILURE(LaunchFromTheHangar());
        ASSERT_NO_FATAL_FAILURE(FlyClearOfTheCarrier());
        ASSERT_NO_FATAL_FAILURE(SkipTheTransmission());
        ship_ = game.GetPlayer()->GetShip();
        ship_->SetImmune(true);
        for (Ship* raider : Raiders())
            raider->SetImmune(true);
    }

    // Verbesserungen, the scanner's Kaufen, and back to the hangar.
    void BuyTheScanner()
    {
        ASSERT_TRUE(ClickButton([](const InterfaceButton& button) { return button.transition == kUpgradesScreen; }));
        ASSERT_TRUE(WaitForScreen(kUpgradesScreen));
        const std::int32_t scanner = game.GetPlayer()->GetShip()->GetScannerId();
        ASSERT_TRUE(ClickAction(ActionIds::kScannerUpgradeRow + ActionIds::kUpgradeBuy));
        Frame(kFrameSeconds);
        ASSERT_NE(game.GetPlayer()->GetShip()->GetScannerId(), scanner);
        ASSERT_TRUE(ClickButtonId(kUpgradesBack));
        ASSERT_TRUE(WaitForScreen(ScreenId::kDocked));
    }

    std::int32_t MainWeapon() const
    {
        const Turret* weapon = ship_->GetMainTurret();
        return weapon != nullptr && weapon->GetParams() != nullptr ? weapon->GetParams()->id : 0;
    }

    const Turret& Weapon(std::int32_t cannonId) const
    {
        for (const std::unique_ptr<Turret>& turret : ship_->GetTurrets())
        {
            if (turret->GetParams()->id == cannonId)
                return *turret;
        }
        ADD_FAILURE() << "no cannon " << cannonId;
        return *ship_->GetTurrets().front();
    }

    // Q until that weapon is the one the trigger fires.
    void ChangeWeaponTo(std::int32_t cannonId)
    {
        for (int tap = 0; tap < 4 && MainWeapon() != cannonId; ++tap)
            TapKey(kChangeWeaponKey, kSlowFrameSeconds);
        ASSERT_EQ(MainWeapon(), cannonId);
    }

    // T picks the nearest raider and Enter has the autopilot fly at it.
    void FlyAtTheNearestRaider()
    {
        TapKey(kNearestTargetKey, kSlowFrameSeconds);
        ASSERT_NE(game.GetPlayer()->GetTarget(), nullptr);
        TapKey(kContextKey, kSlowFrameSeconds);
        ASSERT_EQ(game.GetPlayer()->GetSteeringMode(), Player::kTurnToTarget);
    }

    // Space held until the test holds, or a limit of frames.
    bool FireUntil(const std::function<bool()>& done, int frames)
    {
        for (int frame = 0; frame < frames && !done(); ++frame)
            Frame(kSlowFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyDown, kFireKey, 0, 0); });
        return done();
    }

    void LetGoOfTheTrigger()
    {
        Frame(kSlowFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyUp, kFireKey, 0, 0); });
    }

    Ship* ship_ = nullptr;
};
} // namespace

// The twin laser fired empty, then the missile rack; the last missile leaves
// just before M opens the map, which stays open past the report's three
// seconds. Back in the flight the report says the ammunition is out, and
// the trigger fires the laser, which has recharged meanwhile.
TEST_F(DemoSetWeaponsTest, OnceTheMissilesAreSpentTheTriggerFiresTheLaserAndTheReportWaitsForTheMap)
{
    ASSERT_NO_FATAL_FAILURE(ChangeWeaponTo(kTwinLaser));
    ASSERT_NO_FATAL_FAILURE(FlyAtTheNearestRaider());
    const Turret& laser = Weapon(kTwinLaser);
    const Turret& rack = Weapon(kMissileRack);
    // Held long enough the laser outfires its recharge.
    ASSERT_TRUE(FireUntil([&] { return laser.GetAmmunition() < 2; }, 150 * 5));
    LetGoOfTheTrigger();

    ASSERT_NO_FATAL_FAILURE(ChangeWeaponTo(kMissileRack));
    ASSERT_TRUE(FireUntil([&] { return rack.GetAmmunition() == 0; }, 120 * 5)) << rack.GetAmmunition() << " left";
    TapKey(kMapKey, kSlowFrameSeconds);
    ASSERT_TRUE(WaitForScreen(kMapScreen, 10, kSlowFrameSeconds));
    for (int frame = 0; frame < 5 * 5; ++frame)
        Frame(kSlowFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyDown, kFireKey, 0, 0); });
    TapKey(kMapKey, kSlowFrameSeconds);
    ASSERT_TRUE(WaitForScreen(ScreenId::kFlight, 10, kSlowFrameSeconds));

    const PilotRadio& radio = PilotRadio::Instance();
    EXPECT_EQ(std::u16string(radio.GetText().CStr(), radio.GetText().Length()), u"Keine Munition mehr.");
    EXPECT_GT(radio.GetTextTimer(), 0.0f);
    std::int32_t shotsLeft = laser.GetAmmunition();
    int shots = 0;
    FireUntil(
        [&] {
            shots += laser.GetAmmunition() < shotsLeft ? 1 : 0;
            shotsLeft = laser.GetAmmunition();
            return shots >= 3;
        },
        10 * 5);
    EXPECT_EQ(MainWeapon(), kTwinLaser);
    EXPECT_GE(shots, 3) << "the laser stayed silent with " << laser.GetAmmunition() << " rounds";
}

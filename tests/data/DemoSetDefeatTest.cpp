#include "support/DemoSetGameTest.h"

#include "game/app/MenuScreenTexts.h"
#include "game/app/QuestManager.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/TextLayout.h"
#include "game/logic/Quest.h"
#include "game/world/ChaseCamera.h"
#include "game/world/Player.h"
#include "game/world/Shield.h"
#include "game/world/Ship.h"
#include "game/world/Turret.h"
#include "game/world/WorldObjects.h"
#include "velmora/DemoRecordIds.h"

#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// What a text field shows: its line, or the words of its laid-out block.
std::u16string GameOverTextShown(const InterfaceTextField& field)
{
    if (const TextLayout* layout = field.GetLayout())
    {
        std::u16string shown;
        for (const std::u16string& word : layout->GetWords())
            shown += (shown.empty() ? u"" : u" ") + word;
        return shown;
    }
    return std::u16string(field.text.CStr(), field.text.Length());
}

// When the player's fighter is hit: after some seconds of flight, and
// whether its death has run its course before the mission goes on.
struct DefeatCase
{
    const char* name;
    float secondsOfFlight;
    bool deathOver;
};
} // namespace

class DemoSetDefeatTest : public DemoSetGameTest
{
protected:
    void ExpectTheLostEnding(const std::u16string& text)
    {
        const InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(kGameOverScreen);
        ASSERT_NE(screen, nullptr);
        const InterfaceTextField* field = screen->FindTextField(MenuScreenTexts::kLongTextField);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(GameOverTextShown(*field), text);
        const Quest* quest = QuestManager::Instance().FindQuest(DemoRecordIds::kFirstQuest);
        ASSERT_NE(quest, nullptr);
        EXPECT_EQ(quest->status, Quest::kFailed);
    }

    float NearestRaiderDistance(const Ship& ship) const
    {
        float nearest = INFINITY;
        for (const Ship* raider : Raiders())
        {
            const Vector4 between = Vector4Difference(raider->GetEntity()->position, ship.GetEntity()->position);
            nearest = std::min(nearest, std::sqrt(Dot3(between, between)));
        }
        return nearest;
    }

    // What the ship can still take: its hull and its shield.
    static float Strength(const Ship& ship)
    {
        return ship.GetHitPoints() + (ship.GetShield() != nullptr ? ship.GetShield()->GetPower() : 0.0f);
    }
};

TEST_F(DemoSetDefeatTest, LosingThePlayersFighterEndsTheFirstChapterOnTheGameOverScreen)
{
    StartTheGame();
    RunToTheMainMenu();
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    const DefeatCase cases[] = {
        // The start node has armed the goal; the raiders fly.
        {"in the fight", 4.0f, false},
        // The wreck has already left the world's ship list when the
        // mission first looks for the player's ship.
        {"as the chapter begins", 0.0f, true},
    };
    for (const DefeatCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartTheFirstChapter());
        ASSERT_FALSE(game.pendingNewMission);
        Ship* ship = game.GetPlayer()->GetShip();
        ASSERT_NE(ship, nullptr);
        for (int frame = 0; frame < c.secondsOfFlight * 30.0f; ++frame)
            game.Update(kFlightFrameSeconds);
        ASSERT_TRUE(ship->IsAlive());

        ship->ApplyDamage(ship->GetEntity()->position, 1.0e6f, false, false);
        EXPECT_FALSE(ship->IsAlive());
        if (c.deathOver)
        {
            ship->Update(5.0f);
            ASSERT_TRUE(ship->IsRemoved());
        }
        for (int frame = 0; frame < 30 * 30 && game.GetCurrentScreenId() != kGameOverScreen; ++frame)
            game.Update(kFlightFrameSeconds);
        ASSERT_EQ(game.GetCurrentScreenId(), kGameOverScreen);
        EXPECT_EQ(game.GetPlayer()->GetViewMode(), ChaseCamera::kDeath);
        ExpectTheLostEnding(u"Your fighter was destroyed.");
        ASSERT_TRUE(ClickAction(kMainMenuAction));
        ASSERT_TRUE(WaitForScreen(ScreenId::kMainMenu));
    }
}

TEST_F(DemoSetDefeatTest, LosingTheCarrierEndsTheFirstChapterWithItsTextWhileThePlayerStillFlies)
{
    Ship* ship = FlyTheFirstChapter();
    ASSERT_NE(ship, nullptr);
    Ship* carrier = nullptr;
    for (Ship* candidate : WorldObjects::Instance().GetShips())
        carrier = candidate->GetShipId() == DemoRecordIds::kHomeCarrier ? candidate : carrier;
    ASSERT_NE(carrier, nullptr);
    for (int frame = 0; frame < 2 * 30; ++frame)
        game.Update(kFlightFrameSeconds);

    // Hits the world deals, as from the raiders' guns: the hull gives out.
    ship->SetImmune(true);
    for (int hit = 0; hit < 100 && carrier->IsAlive(); ++hit)
        carrier->ApplyDamage(carrier->GetEntity()->position, 1.0e6f, false, false);
    ASSERT_FALSE(carrier->IsAlive());
    for (int frame = 0; frame < 30 * 30 && game.GetCurrentScreenId() != kGameOverScreen; ++frame)
        game.Update(kFlightFrameSeconds);
    ASSERT_EQ(game.GetCurrentScreenId(), kGameOverScreen);
    EXPECT_TRUE(ship->IsAlive());
    ExpectTheLostEnding(u"The Bastion was lost.");
}

TEST_F(DemoSetDefeatTest, TheRaidersCloseInOnAPlayerWhoSitsStillAndHitItWithTheirLasers)
{
    Ship* ship = FlyTheFirstChapter();
    ASSERT_NE(ship, nullptr);
    ASSERT_EQ(Raiders().size(), 3u);
    const float startDistance = NearestRaiderDistance(*ship);
    const float startStrength = Strength(*ship);

    // No input: once the grace a player gets to launch is over, the raiders
    // must come to the player and open fire.
    const float closeIn = 0.5f * startDistance;
    int frame = 0;
    for (; frame < 40 * 30 && (Strength(*ship) >= startStrength || NearestRaiderDistance(*ship) > closeIn); ++frame)
        game.Update(kFlightFrameSeconds);
    EXPECT_LT(Strength(*ship), startStrength) << "after " << frame << " frames";
    EXPECT_LT(NearestRaiderDistance(*ship), closeIn) << "after " << frame << " frames";
    EXPECT_TRUE(ship->IsAlive());
    // The hits are the raiders' own: their lasers have fired.
    bool raiderFired = false;
    for (const Ship* raider : Raiders())
    {
        const Turret* laser = raider->GetMainTurret();
        ASSERT_NE(laser, nullptr);
        raiderFired = raiderFired || laser->GetAmmunition() < laser->GetParams()->maxShots;
    }
    EXPECT_TRUE(raiderFired);
}

TEST_F(DemoSetDefeatTest, APlayerWhoLaunchesAndThenStopsIsShotDown)
{
    Ship* ship = FlyTheFirstChapter();
    ASSERT_NE(ship, nullptr);
    // Out of the hangar at full throttle, then the engines stopped: the
    // raiders break in and their lasers outrun the shield's regeneration.
    constexpr int kLaunchFrames = 4 * 30;
    int frame = 0;
    for (; frame < 90 * 30 && game.GetCurrentScreenId() != kGameOverScreen; ++frame)
    {
        ship->SetThrottle(frame < kLaunchFrames ? 1.0f : 0.0f);
        game.Update(kFlightFrameSeconds);
    }
    ASSERT_EQ(game.GetCurrentScreenId(), kGameOverScreen) << "after " << frame << " frames";
    ExpectTheLostEnding(u"Your fighter was destroyed.");
}

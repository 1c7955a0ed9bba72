/*
 * Starts a whole game around a small world of ships and checks what its actions do at a carrier:
 * buying, selling, switching ships, docking and jumping out. The fixture writes the start-up
 * files, starts the game and reads a hand-made set of screens into the interface manager. A test
 * then places ships, puts an action number where the game looks for it and runs a dispatch or a
 * mission frame. Results are read from the ship, the player and the button captions. The world and
 * the translation table outlast a test, so the fixture resets them.
 */
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/HyperjumpSequence.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"
#include "game/world/DockingBay.h"
#include "game/world/Player.h"

#include "input/Keyboard.h"
#include "services/PlatformServices.h"
#include "vfs/SpecialFolders.h"

#include "SpecialFolderSandbox.h"
#include "support/CarrierScene.h"
#include "support/GameStartFiles.h"
#include "support/InterfaceDrawingTest.h"
#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Screens by number; the game's interface holds their buttons.
class DockRunScreens : public GameScreens
{
public:
    std::int32_t GetCurrentScreenId() const override { return current; }
    // Records the number and nothing else, so a screen change by the game can be read back without
    // any screen being run or drawn.
    void ShowScreen(std::int32_t screenId, bool) override { current = screenId; }
    void Update(float) override {}
    void UpdateNavigation(float) override {}
    void Draw() override {}

    std::int32_t current = 0;
};

// The started game with the player at a carrier of the carrier scene, and
// the upgrades (19), docking (5) and statistics (18) screens.
class GameDockTest : public CarrierScene
{
protected:
    static constexpr std::int32_t kUpgradesScreen = 19;
    static constexpr std::int32_t kDockScreen = 5;
    static constexpr std::int32_t kStatisticsScreen = 18;

    // The order matters: the start-up files have to exist before Init reads them, and the game
    // gets its screens before it starts. A failed ASSERT here ends SetUp, and the test's body is
    // then not run.
    void SetUp() override
    {
        // ShipScene's SetUp is called in place of CarrierScene's, and the carrier records are read
        // by hand further down, after the game's own start.
        ShipScene::SetUp();
        // The statistics' headings show as their translation keys: the
        // program's table as a process starts it, which other suites filled.
        GetTranslationTable() = TranslationTable();
        ASSERT_TRUE(InitSpecialFolders());
        game.SetScreens(&screens);
        // Without these files Init would raise the stop notice, and the game's frames would then
        // no longer run its screens.
        WriteGameStartFiles();
        game.Init(64, 64);
        ReadCarrierRecords();
        std::vector<ParameterElement> elements{{"SCREEN", {{"ID", kUpgradesScreen}}},
                                               {"SCREEN", {{"ID", kDockScreen}}},
                                               {"SCREEN", {{"ID", kStatisticsScreen}}},
                                               {"TEXTFIELD", {{"ID", 1}, {"scrID", kStatisticsScreen}}}};
        // Each upgrade button has its action as its ID, so Button(kUpgradesScreen, 404) is the
        // button that sends action 404.
        for (std::int32_t action = 401; action <= 428; ++action)
            elements.push_back({"BUTTON", {{"ID", action}, {"scrID", kUpgradesScreen}, {"action", action}}});
        // Button 15 carries no action; its caption shows the player's cash on both screens.
        for (const std::int32_t screen : {kUpgradesScreen, kDockScreen})
            elements.push_back({"BUTTON", {{"ID", 15}, {"scrID", screen}}});
        // Captions again: 37 shows the price of one piece of cargo, 40 the amount aboard.
        for (const std::int32_t id : {37, 40})
            elements.push_back({"BUTTON", {{"ID", id}, {"scrID", kDockScreen}}});
        // The two ship switch buttons, which are disabled while there is no other ship to take.
        for (const std::int32_t action : {11, 59})
            elements.push_back({"BUTTON", {{"ID", action}, {"scrID", kDockScreen}, {"action", action}}});
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(elements, false);
        InterfacePlacement placement;
        placement.aspect = 0.5625f;
        placement.pixel = 1.0f / 1920.0f;
        ASSERT_TRUE(interface.ReadFile(bytes.data(), bytes.size(), placement));
    }

    void TearDown() override
    {
        // The world and the player let go of the ships before they go.
        world.Reset();
        // TearDown also runs after a SetUp that stopped at a failed ASSERT, so the player is
        // checked for null first.
        if (Player* player = game.GetPlayer())
            player->Release();
        game.Shutdown();
        GameOptions::Instance().ResetDefaults();
        PlatformServices::DestroyInstance();
        CarrierScene::TearDown();
    }

    // Puts the player into a ship already docked at the carrier when the mission starts. The cash
    // is set last, on the player who has taken the ship, so a test begins with exactly this sum.
    Ship& TakePlayerShip(Ship& carrier, std::int32_t cash)
    {
        Ship& ship = MakeShip(kGunship, 7, 0);
        ship.Dock(carrier);
        world.StartMission(ship);
        game.GetPlayer()->TakeShip(ship);
        game.GetPlayer()->SetCash(cash);
        return ship;
    }

    // The screen shown, its start action run in a dispatch.
    void Show(std::int32_t screenId, std::int32_t startAction)
    {
        // Written straight into the stub, without the game's ShowScreen; the start action in the
        // same dispatch is what fills the captions.
        screens.current = screenId;
        interface.startAction = startAction;
        game.HandleScreenActions();
    }

    // The action goes in directly, not through a button press. It therefore needs no button on the
    // screen, as with 38 and 39, and a disabled button does not hold it back.
    void Dispatch(std::int32_t action)
    {
        interface.pendingAction = action;
        game.HandleScreenActions();
    }

    // The player's ship flying freely this far before the carrier's bay
    // entry, heading for it.
    Ship& FlyPlayerShipTo(const Ship& carrier, float distance)
    {
        // Distance is taken off along z: 30 puts the ship at the bay's z - 30, before the entry,
        // while -900 puts it at z + 900, far out on the other side.
        Vector4 position = carrier.GetDockingBay()->GetPosition();
        position.z -= distance;
        return FlyPlayerShipAt(position);
    }

    // The player's ship flying freely there.
    Ship& FlyPlayerShipAt(const Vector4& position)
    {
        Ship& ship = MakeShip(kGunship, 7, 0, position);
        ship.SetFreeFlight(0.0f);
        world.StartMission(ship);
        game.GetPlayer()->TakeShip(ship);
        return ship;
    }

    // The screen and the button must have been read in SetUp, as neither pointer is checked. The
    // reference is to the live button, so each call sees its present caption and state.
    const InterfaceButton& Button(std::int32_t screenId, std::int32_t id) const
    {
        return *interface.FindScreen(screenId)->FindButton(id);
    }

    // Members go in reverse order of declaration: the game is destroyed before the screens it was
    // given a pointer to, and the sandbox for the special folders goes after both.
    SpecialFolderSandbox specialFolders;
    DockRunScreens screens;
    Game game;
    InterfaceManager& interface = InterfaceManager::Instance();
    WorldObjects& world = WorldObjects::Instance();
};
} // namespace

// A purchase cuts its dispatch short: the buttons keep their old captions and the service events
// wait until the next dispatch, which runs the screen's start action again.
TEST_F(GameDockTest, APurchaseEndsTheDispatchAndTheScreenIsFilledAgainNextFrame)
{
    Ship& carrier = Place(world, kCarrier, 100, 0, nullptr);
    Ship& ship = TakePlayerShip(carrier, 5000);
    Show(kUpgradesScreen, 4);
    EXPECT_EQ(WideTextOf(Button(kUpgradesScreen, 404).caption), u"$999");
    EXPECT_EQ(WideTextOf(Button(kUpgradesScreen, 15).caption), u"$5 000");

    // The service notices wait for the next frame.
    game.GetListeners().achievementEvent.store(1);
    Dispatch(402);
    EXPECT_EQ(ship.GetShieldId(), kLastShield);
    // 5000 less the price of 999.
    EXPECT_EQ(game.GetPlayer()->GetCash(), 4001);
    EXPECT_EQ(interface.pendingAction, 0);
    // Start action 4, the one Show ran, is waiting again, so the next dispatch fills the screen
    // with the new cash.
    EXPECT_EQ(interface.startAction, 4);
    EXPECT_EQ(game.GetListeners().achievementEvent.load(), 1);

    game.HandleScreenActions();
    // What has just been bought is no longer on offer, so its button is hidden.
    EXPECT_EQ(Button(kUpgradesScreen, 402).shown, 0);
    EXPECT_EQ(WideTextOf(Button(kUpgradesScreen, 15).caption), u"$4 001");
    EXPECT_EQ(game.GetListeners().achievementEvent.load(), 0);

    // Away from the upgrades screen a buy action is no purchase.
    Show(kDockScreen, 0);
    // 422 lies in the range 401 to 428 of the upgrade buttons; the current screen decides that it
    // buys nothing here, and the turret keeps its gun.
    Dispatch(422);
    EXPECT_EQ(ship.GetTurretCannonId(1), kGun);
}

// Sells one piece with action 38, then the rest with 39. Starting with 1 in cash makes the sums
// show that a sale adds to the cash instead of replacing it.
TEST_F(GameDockTest, CargoIsSoldOneOrAllAtTheCarriersPrice)
{
    Ship& carrier = Place(world, kCarrier, 100, 0, nullptr);
    carrier.GetDockingBay()->SetSalvagePrice(5200);
    Ship& ship = TakePlayerShip(carrier, 1);
    ship.AddStorage(3);
    Show(kDockScreen, 6);
    EXPECT_EQ(WideTextOf(Button(kDockScreen, 40).caption), u"3");
    EXPECT_EQ(WideTextOf(Button(kDockScreen, 37).caption), u"$5 200");

    Dispatch(38);
    EXPECT_EQ(ship.GetStorage(), 2);
    EXPECT_EQ(WideTextOf(Button(kDockScreen, 15).caption), u"$5 201");
    // The one piece sold for 5200 lowered the carrier's price by 500. Unlike after a purchase, the
    // captions are already up to date in the same dispatch.
    EXPECT_EQ(WideTextOf(Button(kDockScreen, 37).caption), u"$4 700");
    Dispatch(39);
    EXPECT_EQ(ship.GetStorage(), 0);
    // Both remaining pieces go at the price shown, 4700, with no drop between them: 5201 + 2 *
    // 4700 = 14601.
    EXPECT_EQ(game.GetPlayer()->GetCash(), 14601);
    EXPECT_FALSE(game.GetCarrierDocking().HasCargo());
}

TEST_F(GameDockTest, TheShipSwitchWaitsForAnotherLivingShipOfThePlayersSide)
{
    Ship& carrier = Place(world, kCarrier, 100, 0, nullptr);
    Ship& ship = TakePlayerShip(carrier, 0);
    // Docked at the same carrier but on side 2, not the player's 0, so it does not count as a ship
    // to switch to.
    Place(world, kGunship, 20, 2, &carrier);
    Show(kDockScreen, 16);
    EXPECT_EQ(Button(kDockScreen, 11).disabled, 1);
    EXPECT_EQ(Button(kDockScreen, 59).disabled, 1);
    // Sent past the disabled button, the action must still find no ship to take and leave the
    // player where he is.
    Dispatch(11);
    EXPECT_EQ(game.GetPlayer()->GetShip(), &ship);

    Ship& other = Place(world, kGunship, 21, 0, &carrier);
    // Shown again so that start action 16 looks at the bay with the new ship in it.
    Show(kDockScreen, 16);
    EXPECT_EQ(Button(kDockScreen, 11).disabled, 0);
    Dispatch(11);
    EXPECT_EQ(game.GetPlayer()->GetShip(), &other);
    // The ship left behind waits in the bay to be taken again.
    EXPECT_EQ(Button(kDockScreen, 11).disabled, 0);
}

TEST_F(GameDockTest, TheStatisticsScreenListsTheDockedShipsOfTheWorld)
{
    Ship& carrier = Place(world, kCarrier, 100, 0, nullptr);
    TakePlayerShip(carrier, 0);
    // The figures of the chapter being played.
    game.inChapter = true;
    Show(kStatisticsScreen, 11);
    const std::u16string text = WideTextOf(interface.FindScreen(kStatisticsScreen)->FindTextField(1)->text);
    // Compares what stands before the first U+E001 and so leaves out the rest of the list. Without
    // that mark find gives npos, and substr would take the whole text.
    EXPECT_EQ(text.substr(0, text.find(u'\uE001')), u"Gunship");
}

// Action 41 has two meanings, chosen by game.nearbyCarrier: with a carrier there the ship docks,
// without one the action switches turning to the target on and off.
TEST_F(GameDockTest, TheContextActionDocksAtTheCarrierNearbyAndOtherwiseTurnsToTheTarget)
{
    Ship& carrier = Place(world, kCarrier, 100, 0, nullptr);
    Ship& ship = FlyPlayerShipTo(carrier, 30.0f);
    Player& player = *game.GetPlayer();
    player.SetTarget(&carrier);
    // The target is the carrier itself and the ship is close to it, yet this does not dock:
    // nearbyCarrier is filled by UpdateNearbyCarrier, which has not run yet.
    Dispatch(41);
    EXPECT_EQ(player.GetSteeringMode(), Player::kTurnToTarget);
    Dispatch(41);
    EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering);

    game.GetCarrierDocking().UpdateNearbyCarrier(0.1f);
    ASSERT_EQ(game.nearbyCarrier, &carrier);
    Dispatch(41);
    EXPECT_EQ(ship.GetAiState(), Ship::kDockingState);
    EXPECT_EQ(ship.GetCarrier(), &carrier);
    EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering);
    // On its way in the ship is offered no carrier.
    game.GetCarrierDocking().UpdateNearbyCarrier(0.1f);
    EXPECT_EQ(game.nearbyCarrier, nullptr);

    // The world's ships go with it, and so does the carrier that was near.
    ship.SetFreeFlight(0.0f);
    // Back in free flight the ship is offered the carrier again, which gives ClearWorld something
    // to reset.
    game.GetCarrierDocking().UpdateNearbyCarrier(0.1f);
    ASSERT_EQ(game.nearbyCarrier, &carrier);
    game.GetMissionSetup().ClearWorld();
    EXPECT_EQ(game.nearbyCarrier, nullptr);
}

TEST_F(GameDockTest, AJumpedShipGoesOnWithItsJumpOnceAFrameInsteadOfLookingForACarrier)
{
    Ship& carrier = Place(world, kCarrier, 100, 0, nullptr);
    // Out past the distance at which the jump's next step leaves the
    // system, so a second step in the frame would show.
    Ship& ship = FlyPlayerShipTo(carrier, -900.0f);
    // Set by hand; the next mission frame sees this state and has the jump's sequence ready at its
    // first step.
    ship.SetAiState(Ship::kJumpState);
    game.UpdateMission(0.1f);
    ASSERT_NE(game.GetHyperjump(), nullptr);
    EXPECT_EQ(game.GetHyperjump()->GetStep(), HyperjumpSequence::kFlyingOut);
    // The second frame takes the second step. Had the first frame taken two, it would have read
    // kLeaving already.
    game.UpdateMission(0.1f);
    EXPECT_EQ(game.GetHyperjump()->GetStep(), HyperjumpSequence::kLeaving);
}

TEST_F(GameDockTest, AJumpCutShortByLeavingTheMissionIsNotTakenUpByTheNextJump)
{
    Ship& carrier = Place(world, kCarrier, 100, 0, nullptr);
    Ship& jumped = FlyPlayerShipTo(carrier, -900.0f);
    // A copy, since the ship goes with the world before the second jump needs the same place.
    const Vector4 outside = jumped.GetEntity()->position;
    jumped.SetAiState(Ship::kJumpState);
    game.UpdateMission(0.1f);
    game.UpdateMission(0.1f);
    ASSERT_EQ(game.GetHyperjump()->GetStep(), HyperjumpSequence::kLeaving);
    // The player goes back to the main menu in the middle of the jump.
    game.GetMissionSetup().ClearWorld();

    // A new ship at the same spot: a sequence kept from the first jump would stand at kLeaving or
    // later after this frame, a fresh one at kFlyingOut.
    FlyPlayerShipAt(outside).SetAiState(Ship::kJumpState);
    game.UpdateMission(0.1f);
    ASSERT_NE(game.GetHyperjump(), nullptr);
    EXPECT_EQ(game.GetHyperjump()->GetStep(), HyperjumpSequence::kFlyingOut);
}

// The prompt is put together from three sources: the text with its {0}, the key number 32 of
// button 41, and the translated name of that key, which give "Press Space to dock".
TEST_F(GameDockTest, TheFlightScreenOffersTheCarrierNearbyNamingTheContextKey)
{
    std::filesystem::create_directories(folder_.PathOf("Fonts"));
    std::filesystem::copy_file(TOLV_DEJAVU_SANS_MONO, folder_.PathOf("Fonts/Interface.ttf"));
    const std::vector<std::uint8_t> flight = WriteParameterDocument(
        {{"FONTS", {{"ID", 1}, {"fontname", std::string("Fonts/Interface.ttf")}, {"fontsize", 16.0f}}},
         {"SCREEN", {{"ID", 3}}},
         {"BUTTON", {{"ID", 41}, {"scrID", 3}, {"action", 41}, {"keyboard_button", 32}}}},
        false);
    InterfacePlacement placement;
    placement.aspect = 0.5625f;
    placement.pixel = 1.0f / 1920.0f;
    ASSERT_TRUE(interface.ReadFile(flight.data(), flight.size(), placement));
    GetTranslationTable().Entry("translateHUDPressToDock").Assign(WString(u"Press {0} to dock"));
    GetTranslationTable().Entry("translateTolvVK_SPACE").Assign(WString(u"Space"));
    Keyboard keyboard;
    keyboard.Init();
    interface.SetInputDevices(&keyboard, nullptr, nullptr);
    auto canvas = std::make_unique<InterfaceRecordingCanvas>(*GetRenderer());
    // Moving the pointer hands over ownership but leaves the canvas in place, so this reference
    // stays good until DeleteInstance below.
    InterfaceRecordingCanvas& recorded = *canvas;
    Canvas2D::ReplaceInstance(std::move(canvas));
    Ship& carrier = Place(world, kCarrier, 100, 0, nullptr);
    FlyPlayerShipTo(carrier, 30.0f);
    screens.current = 3;
    game.hudShown = true;
    const auto prompted = [&] {
        // Dropped first, so the answer is about this frame and not about a prompt drawn in an
        // earlier one.
        recorded.texts.clear();
        game.Render();
        return std::any_of(recorded.texts.begin(), recorded.texts.end(),
                           [](const InterfaceDrawnText& text) { return text.text == u"Press Space to dock"; });
    };
    // The ship is already 30 before the bay, but the prompt waits for nearbyCarrier, which the
    // next line fills.
    EXPECT_FALSE(prompted());
    game.GetCarrierDocking().UpdateNearbyCarrier(0.1f);
    EXPECT_TRUE(prompted());
    Canvas2D::DeleteInstance();
    // The keyboard is a local of this test while the manager lives on, so the manager must not
    // keep its address.
    interface.SetInputDevices(nullptr, nullptr, nullptr);
}

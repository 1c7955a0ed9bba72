/*
 * Tests what a player can do while parked at a carrier: buy upgrades, sell cargo, switch to
 * another docked ship and read the statistics of the docked ones. The tests place carriers and
 * ships in one world and, where needed, hand the player a ship and some cash. Refreshing writes
 * prices and flags into the buttons of a shared screen, while buying and selling change ship, bay
 * and cash directly.
 */
#include "game/app/CarrierTrade.h"
#include "game/app/DockedShips.h"
#include "game/app/PlayerStatisticsSource.h"
#include "game/interface/InterfaceScreen.h"
#include "game/world/DockingBay.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/Turret.h"
#include "game/world/WorldObjects.h"

#include "support/CarrierScene.h"
#include "support/RecordingPlayerHost.h"
#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The player flying a ship of the carrier scene, and the upgrades screen's
// rows with the cash and cargo buttons.
class DockedPlayerScene : public CarrierScene
{
protected:
    void SetUp() override
    {
        CarrierScene::SetUp();
        // The 28 actions make seven rows of four. As the tests use them, the first of a row holds
        // the level as its value (417), the second buys (402, 418, 422, 426) and the fourth shows
        // the price (404, 424).
        for (std::int32_t action = 401; action <= 428; ++action)
            AddButton(action, action);
        for (const std::int32_t id : {15, 37, 40})
            AddButton(id, 0);
        player.Setup();
    }

    // The player lets go before the world is emptied, and the base scene goes last, the reverse of
    // SetUp.
    void TearDown() override
    {
        player.Release();
        world.Reset();
        CarrierScene::TearDown();
    }

    void AddButton(std::int32_t id, std::int32_t action)
    {
        auto button = std::make_unique<InterfaceButton>();
        button->ID = id;
        button->action = action;
        screen.AddButton(std::move(button));
    }

    Ship& Place(std::int32_t recordId, std::int32_t shipId, std::int32_t party, Ship* carrier)
    {
        // The qualified name is needed: this method hides the base's Place, so a plain call with
        // the world as first argument would not compile.
        return CarrierScene::Place(world, recordId, shipId, party, carrier);
    }

    // The player's ship, parked at the carrier, with that cash.
    Ship& PlayerShipAt(std::int32_t recordId, Ship& carrier, std::int32_t cash)
    {
        Ship& ship = MakeShip(recordId, 7, 0);
        ship.Dock(carrier);
        world.StartMission(ship);
        player.TakeShip(ship);
        player.SetCash(cash);
        return ship;
    }

    std::u16string Caption(std::int32_t id) const { return WideTextOf(screen.FindButton(id)->caption); }

    // The order of these members matters: the player is built from the host and the world, and the
    // trade's callback writes into earned, so each follows what it uses.
    RecordingPlayerHost host;
    WorldObjects world;
    Player player{host, world};
    std::vector<std::int32_t> earned;
    CarrierTrade trade{[this](std::int32_t achievement) { earned.push_back(achievement); }};
    InterfaceScreen screen;
};

using CarrierTradeTest = DockedPlayerScene;
using DockedShipsTest = DockedPlayerScene;
using PlayerStatisticsSourceTest = DockedPlayerScene;
} // namespace

TEST_F(CarrierTradeTest, TheScreenShowsTheDockedShipsPartsAtTheCarriersPriceFactor)
{
    Ship& carrier = Place(kCarrier, 100, 0, nullptr);
    carrier.GetDockingBay()->SetUpgradePrice(1.5f);
    Ship& ship = PlayerShipAt(kGunship, carrier, 5000);
    trade.RefreshUpgrades(screen, player, ParameterDatabase::Instance());

    EXPECT_FLOAT_EQ(trade.GetPriceFactor(), 1.5f);
    EXPECT_EQ(Caption(15), u"$5 000");
    // The shield costs 999 at a carrier with no factor set, as a later test shows by paying
    // exactly that. Here 999 * 1.5 = 1498.5 is shown as $1 498, so the fraction is dropped.
    EXPECT_EQ(Caption(404), u"$1 498");
    EXPECT_EQ(Caption(424), u"$1 050");
    EXPECT_EQ(screen.FindButtonByAction(422)->disabled, 0);
    // The first cannon is at its last level, the gunship has no third one.
    EXPECT_EQ(screen.FindButtonByAction(418)->shown, 0);
    EXPECT_FLOAT_EQ(screen.FindButtonByAction(417)->value, 1.0f);
    EXPECT_EQ(screen.FindButtonByAction(425)->shown, 0);

    // Away from a carrier nothing is offered, at the last carrier's factor.
    ship.Undock();
    trade.RefreshUpgrades(screen, player, ParameterDatabase::Instance());
    EXPECT_FLOAT_EQ(trade.GetPriceFactor(), 1.5f);
    EXPECT_EQ(screen.FindButtonByAction(402)->shown, 0);
    EXPECT_EQ(screen.FindButtonByAction(404)->shown, 0);
}

// The result of BuyUpgrade tells whether the action belongs to a buy button, not whether anything
// was bought, so the tests read the cash and the parts as well.
TEST_F(CarrierTradeTest, ABuyActionPutsTheNextLevelInAndTakesItsPriceFromTheCash)
{
    Ship& carrier = Place(kCarrier, 100, 0, nullptr);
    carrier.GetDockingBay()->SetUpgradePrice(1.5f);
    Ship& ship = PlayerShipAt(kGunship, carrier, 5000);
    trade.RefreshUpgrades(screen, player, ParameterDatabase::Instance());

    EXPECT_TRUE(trade.BuyUpgrade(422, player, ParameterDatabase::Instance()));
    EXPECT_EQ(ship.GetTurretCannonId(1), kBetterGun);
    EXPECT_EQ(ship.GetTurretCannonId(0), kCannon);
    EXPECT_EQ(player.GetCash(), 3950);
    EXPECT_TRUE(trade.BuyUpgrade(402, player, ParameterDatabase::Instance()));
    EXPECT_EQ(ship.GetShieldId(), kLastShield);
    EXPECT_EQ(player.GetCash(), 2452);
    // A part at its last level or missing buys nothing; other actions of
    // the rows are no purchases.
    for (const std::int32_t action : {402, 406, 410, 426})
        EXPECT_TRUE(trade.BuyUpgrade(action, player, ParameterDatabase::Instance())) << action;
    EXPECT_EQ(player.GetCash(), 2452);
    // 401 and 403 lie in the shield's row but are not its buy button; 430 and 38 fall outside the
    // rows.
    for (const std::int32_t action : {401, 403, 430, 38})
        EXPECT_FALSE(trade.BuyUpgrade(action, player, ParameterDatabase::Instance())) << action;
    EXPECT_TRUE(earned.empty());
}

TEST_F(CarrierTradeTest, APurchaseTheCashOrTheCarrierDoesNotAllowIsRefused)
{
    Ship& carrier = Place(kCarrier, 100, 0, nullptr);
    Ship& stingy = Place(kStingyCarrier, 101, 0, nullptr);
    Ship& ship = PlayerShipAt(kGunship, carrier, 998);
    trade.RefreshUpgrades(screen, player, ParameterDatabase::Instance());
    // The button shows disabled, yet a key or the pad can still fire it.
    EXPECT_EQ(screen.FindButtonByAction(402)->disabled, 1);
    EXPECT_TRUE(trade.BuyUpgrade(402, player, ParameterDatabase::Instance()));
    EXPECT_EQ(ship.GetShieldId(), kFirstShield);
    EXPECT_EQ(player.GetCash(), 998);

    // With cash to spare, a refusal can only come from the docking: first there is no carrier,
    // then one that does not sell this upgrade.
    player.SetCash(100000);
    ship.Undock();
    EXPECT_TRUE(trade.BuyUpgrade(402, player, ParameterDatabase::Instance()));
    ship.Dock(stingy);
    EXPECT_TRUE(trade.BuyUpgrade(402, player, ParameterDatabase::Instance()));
    EXPECT_EQ(ship.GetShieldId(), kFirstShield);
    EXPECT_EQ(player.GetCash(), 100000);

    // Exactly the price is enough.
    ship.Undock();
    ship.Dock(carrier);
    player.SetCash(999);
    EXPECT_TRUE(trade.BuyUpgrade(402, player, ParameterDatabase::Instance()));
    EXPECT_EQ(ship.GetShieldId(), kLastShield);
    EXPECT_EQ(player.GetCash(), 0);
}

// One purchase completes the hunter, and the callback gets 29. The expected vector has a single
// element, so a second report would fail too.
TEST_F(CarrierTradeTest, TheLastMissingUpgradeEarnsTheShipTypesAchievement)
{
    Ship& carrier = Place(kCarrier, 100, 0, nullptr);
    PlayerShipAt(kHunter, carrier, 10000);
    EXPECT_TRUE(trade.BuyUpgrade(402, player, ParameterDatabase::Instance()));
    EXPECT_EQ(earned, std::vector<std::int32_t>{29});
}

TEST_F(CarrierTradeTest, SellingAllThreeUnitsAtAHighPriceLowersItOnce)
{
    Ship& carrier = Place(kCarrier, 100, 0, nullptr);
    DockingBay& bay = *carrier.GetDockingBay();
    bay.SetSalvagePrice(5200);
    bay.SetSalvageSold(4);
    Ship& ship = PlayerShipAt(kGunship, carrier, 100);
    ship.AddStorage(3);

    EXPECT_TRUE(CarrierTrade::SellCargo(true, player));
    // All three units go at the old price: 100 + 3 * 5200 = 15700. If the price fell by 500 after
    // each unit, the cash would end at 100 + 5200 + 4700 + 4200 = 14200.
    EXPECT_EQ(player.GetCash(), 15700);
    EXPECT_EQ(ship.GetStorage(), 0);
    EXPECT_EQ(bay.GetSalvagePrice(), 4700);
    EXPECT_EQ(bay.GetSalvageSold(), 7);
    CarrierTrade::RefreshCargoSale(screen, player);
    EXPECT_EQ(WideTextOf(screen.FindButton(40)->caption), u"0");
    EXPECT_EQ(WideTextOf(screen.FindButton(37)->caption), u"$4 700");
    EXPECT_EQ(WideTextOf(screen.FindButton(15)->caption), u"$15 700");
    // The storage is empty, so nothing is sold. Unlike BuyUpgrade, this result does tell whether a
    // sale took place.
    EXPECT_FALSE(CarrierTrade::SellCargo(false, player));

    // One unit, and nothing away from the carrier.
    ship.AddStorage(2);
    EXPECT_TRUE(CarrierTrade::SellCargo(false, player));
    EXPECT_EQ(ship.GetStorage(), 1);
    EXPECT_EQ(player.GetCash(), 20400);
    ship.Undock();
    EXPECT_FALSE(CarrierTrade::SellCargo(false, player));
    EXPECT_EQ(ship.GetStorage(), 1);
}

TEST_F(DockedShipsTest, TheSwitchTakesOnlyALivingShipOfThePlayersSideInTheSameBay)
{
    Ship& carrier = Place(kCarrier, 100, 0, nullptr);
    Ship& ship = PlayerShipAt(kGunship, carrier, 0);
    // Each of the next ships fails one condition: 20 belongs to party 2, 21 is dead, and 22 is
    // docked at the other carrier.
    Place(kGunship, 20, 2, &carrier);
    Ship& wreck = Place(kGunship, 21, 0, &carrier);
    wreck.Revive(0.0f);
    Ship& elsewhere = Place(kCarrier, 101, 0, nullptr);
    Place(kGunship, 22, 0, &elsewhere);
    EXPECT_EQ(DockedShips::FindOtherDockedShip(ship, world.GetShips()), nullptr);

    // A ship that is not in the world is not found either.
    Ship& outside = MakeShip(kGunship, 23, 0);
    outside.Dock(carrier);
    EXPECT_EQ(DockedShips::FindOtherDockedShip(ship, world.GetShips()), nullptr);
    // The world's list limits the candidates, not the ship that asks: outside is missing from it
    // and still finds ship.
    EXPECT_EQ(DockedShips::FindOtherDockedShip(outside, world.GetShips()), &ship);
    EXPECT_EQ(DockedShips::FindOtherDockedShip(elsewhere, world.GetShips()), nullptr);
}

TEST_F(DockedShipsTest, TheSearchStartsAfterTheShipsOwnPlaceAndGoesRound)
{
    Ship& carrier = Place(kCarrier, 100, 0, nullptr);
    Ship& first = Place(kGunship, 20, 0, &carrier);
    Ship& second = Place(kGunship, 21, 0, &carrier);
    Ship& third = Place(kGunship, 22, 0, &carrier);
    // The ships fill slots 0, 1 and 2, so the search from third has to wrap round to first, while
    // the one from second just moves on to third.
    ASSERT_EQ(carrier.GetDockingBay()->SlotOf(&third), 2);
    EXPECT_EQ(DockedShips::FindOtherDockedShip(second, world.GetShips()), &third);
    EXPECT_EQ(DockedShips::FindOtherDockedShip(third, world.GetShips()), &first);
    EXPECT_EQ(DockedShips::FindDockedCarrier(third), &carrier);
    third.Undock();
    EXPECT_EQ(DockedShips::FindDockedCarrier(third), nullptr);
    EXPECT_EQ(DockedShips::FindOtherDockedShip(third, world.GetShips()), nullptr);
}

// The carrier with id 100 enters the world before the one with id 50, so placing order and id
// order differ and the list shows which one counts.
TEST_F(PlayerStatisticsSourceTest, DockedShipsOfThePlayersSideAreListedByTheShipOwningTheirBay)
{
    Ship& late = Place(kCarrier, 100, 0, nullptr);
    Ship& early = Place(kCarrier, 50, 0, nullptr);
    Place(kGunship, 20, 0, &late);
    Place(kHunter, 21, 0, &early);
    Place(kGunship, 22, 0, &late);
    Place(kGunship, 23, 2, &early);
    // A carrier parked in the open stands in its own bay.
    early.SetAiState(Ship::kDockedState);
    Ship& flown = MakeShip(kHunter, 7, 0);
    world.StartMission(flown);
    player.TakeShip(flown);
    player.SetCash(1234);
    player.GetStats().SetKills(3, 5);
    player.GetStats().SetKills(1, 2);

    PlayerStatistics statistics = GatherPlayerStatistics(world.GetShips(), player);
    std::vector<std::pair<std::u16string, std::u16string>> listed;
    for (const PlayerStatistics::DockedShip& docked : statistics.dockedShips)
        listed.emplace_back(WideTextOf(docked.name), WideTextOf(docked.owner));
    // Owner 50 comes first with itself and hunter 21, then owner 100 with gunships 20 and 22. Ship
    // 23 is left out as party 2, and carrier 100 because it is not in the docked state. Both
    // owners have the same name, so only the hunter standing before the gunships reveals the
    // order.
    const std::vector<std::pair<std::u16string, std::u16string>> expected{
        {u"Carrier", u"Carrier"}, {u"Hunter", u"Carrier"}, {u"Gunship", u"Carrier"}, {u"Gunship", u"Carrier"}};
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(statistics.flyingOtherShip);
    EXPECT_EQ(WideTextOf(statistics.flownShip), u"Hunter");
    EXPECT_EQ(statistics.cash, 1234);
    ASSERT_EQ(statistics.kills.size(), 2u);
    // Kills were entered for index 3 and then 1, but come out by rising index, so kills[1] is
    // index 3 with its count of 5.
    EXPECT_EQ(statistics.kills[0].statsIndex, 1);
    EXPECT_EQ(statistics.kills[1].count, 5);

    // Flying one of the docked ships lists it once, among the others.
    player.TakeShip(*world.FindShip(21));
    statistics = GatherPlayerStatistics(world.GetShips(), player);
    EXPECT_FALSE(statistics.flyingOtherShip);
    EXPECT_EQ(statistics.dockedShips.size(), 4u);
}

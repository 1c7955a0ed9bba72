/*
 * Checks the upgrade rows, the rules for prices and offers, and the sale of cargo. The fixture
 * writes a screen, a language file and part records, loads them, and hands tests an UpgradeScreen
 * built for a given cash and price factor. Its Show methods write into the buttons of the loaded
 * screen, which the tests then read through Row, so a later call overwrites what an earlier one
 * left. The rules and sale tests without the fixture work on plain values.
 */
#include "game/app/UpgradeScreen.h"
#include "game/app/CargoSale.h"
#include "game/app/UpgradeRules.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"
#include "game/world/ParameterDatabase.h"

#include "support/LanFileWriter.h"
#include "support/ParameterFolderTest.h"
#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
    constexpr std::int32_t kUpgradesScreen = 19;
    // The carrier offers what carries bit 1.
    constexpr std::int32_t kCarrierFlags = 1;

    // Builds one record of an upgrade chain: the attributes all levels share, followed by the
    // part's own values. next is the ID of the following level, and 0 marks the last one.
    ParameterElement UpgradeLevel(const char* table, std::int32_t id, std::int32_t next, std::int32_t cost,
                                  std::int32_t level, std::int32_t flags,
                                  std::vector<std::pair<std::string, ParameterValue>> values)
    {
        ParameterElement element{table,
                                 {{"ID", id},
                                  {"nextUpgradeID", next},
                                  {"cost", cost},
                                  {"level", level},
                                  {"upgradesFlag", flags}}};
        for (auto& value : values)
            element.attributes.push_back(std::move(value));
        return element;
    }

    // The upgrades screen with every row's four buttons and the cash, the
    // stats texts of a test language and the part records the tests name.
    class UpgradeScreenTest : public ParameterFolderTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture comes first, because the files written below go into the folder it
            // prepares.
            ParameterFolderTest::SetUp();
            std::vector<ParameterElement> elements{{"SCREEN", {{"ID", kUpgradesScreen}}},
                                                   {"BUTTON", {{"ID", 15}, {"scrID", kUpgradesScreen}}},
                                                   {"BUTTON", {{"ID", 37}, {"scrID", kUpgradesScreen}}},
                                                   {"BUTTON", {{"ID", 40}, {"scrID", kUpgradesScreen}}}};
            // Seven rows of four actions each. Within a row the first button is the level bar, the
            // second buys, the third holds the stats and the fourth the price; the shield has 401
            // to 404, the engines 405 to 408.
            for (std::int32_t action = 401; action <= 428; ++action)
                elements.push_back({"BUTTON", {{"ID", action}, {"scrID", kUpgradesScreen}, {"action", action}}});
            PutDocument("Parameters/Interface1.bml", elements);
            interface.Load(0.5625f, false);
            Put("Localisation/eng/Velmora.lan",
                LanFileWriter::Write({{"translateUpgradeStatsShield", u"Shield {0}"},
                                      {"translateUpgradeStatsEngine", u"Speed {0} power {1}"},
                                      {"translateUpgradeStatsScanner", u"Range {0}"},
                                      {"translateUpgradeStatsCannon", u"Damage {0} shots {1}"}}));
            ASSERT_TRUE(GetTranslationTable().LoadLan(String("Localisation/eng/Velmora.lan")));

            // This local vector hides the fixture's member of the same name. Shield 3 carries flag
            // 2 alone, so a carrier with flag 1 does not offer it, while shield 2 and the scanners
            // are offered. The cannons take their damage from the MISSILE record that MID names.
            const std::vector<std::uint8_t> records = WriteParameterDocument(
                {UpgradeLevel("SHIELD", 1, 2, 900, 3, 1, {{"maxPower", 100.0f}}),
                 UpgradeLevel("SHIELD", 2, 3, 999, 4, 1, {{"maxPower", 150.5f}, {"descr", "Twin emitters"}}),
                 UpgradeLevel("SHIELD", 3, 0, 5000, 5, 2, {{"maxPower", 300.0f}}),
                 UpgradeLevel("ENGINES", 10, 11, 2500, 1, 1, {{"maxSpeed", 40.0f}, {"maxPower", 1000.0f}}),
                 UpgradeLevel("ENGINES", 11, 0, 2500, 2, 1, {{"maxSpeed", 55.0f}, {"maxPower", 2200.0f}}),
                 UpgradeLevel("SCANER", 20, 21, 100, 1, 3, {{"range", 1000.0f}}),
                 UpgradeLevel("SCANER", 21, 0, 100, 2, 3, {{"range", 1500.0f}}),
                 {"MISSILE", {{"ID", 40}, {"dam", 12.5f}}},
                 {"MISSILE", {{"ID", 41}, {"dam", 20.0f}}},
                 UpgradeLevel("CANNON", 30, 31, 1200, 1, 1, {{"MID", 40}, {"maxshots", 8}, {"name", "Pulse"}}),
                 UpgradeLevel("CANNON", 31, 0, 1200, 2, 1, {{"MID", 41}, {"maxshots", 10}, {"name", "Pulse II"}})},
                false);
            ParameterDatabase::Instance().ReadBytes(records.data(), records.size(), false, false);
        }

        void TearDown() override
        {
            interface.Clear();
            // The database is one instance for the whole program, so it is destroyed here to keep
            // these records out of the next test.
            ParameterDatabase::Destroy();
            ParameterFolderTest::TearDown();
        }

        // The result refers to the screen held by interface, so it must not be used after TearDown
        // has cleared that.
        UpgradeScreen Screen(std::int32_t cash, float priceFactor = 1.0f) const
        {
            return UpgradeScreen(*interface.FindScreen(kUpgradesScreen), ParameterDatabase::Instance(),
                                 {cash, priceFactor, kCarrierFlags});
        }

        // Looks the button up by its action, not its ID. The action must be on the screen, as the
        // result is dereferenced at once.
        const InterfaceButton& Row(std::int32_t action) const
        {
            return *interface.FindScreen(kUpgradesScreen)->FindButtonByAction(action);
        }

        const ParameterDatabase& records = ParameterDatabase::Instance();
        InterfaceManager interface;
    };
}

TEST_F(UpgradeScreenTest, AnOfferedLevelShowsWhatItAddsAndItsPrice)
{
    Screen(5000).ShowShield(records.FindShield(1));
    EXPECT_EQ(Row(401).shown, 1);
    EXPECT_EQ(Row(401).disabled, 1);
    // The bar shows the level in tenths, so level 3 gives 0.3. It is disabled because it displays
    // a value and is not there to be pressed.
    EXPECT_FLOAT_EQ(Row(401).value, 0.3f);
    EXPECT_EQ(Row(402).shown, 1);
    EXPECT_EQ(Row(402).disabled, 0);
    // The gain is 150.5 - 100 = 50.5, shown without its fraction.
    EXPECT_EQ(WideTextOf(Row(403).caption), u"Shield 100 + 50");
    // A price reads as the cash does: no group of zeros before it.
    EXPECT_EQ(WideTextOf(Row(404).caption), u"$999");

    // One short of the price 999: the buy button stays visible but cannot be pressed.
    Screen(998).ShowShield(records.FindShield(1));
    EXPECT_EQ(Row(402).shown, 1);
    EXPECT_EQ(Row(402).disabled, 1);

    // The carrier's price factor, truncated.
    Screen(5000, 1.5f).ShowShield(records.FindShield(1));
    // 999 * 1.5 = 1498.5, which becomes 1498 and is then grouped.
    EXPECT_EQ(WideTextOf(Row(404).caption), u"$1 498");
}

TEST_F(UpgradeScreenTest, ALevelTheCarrierDoesNotOfferShowsOnlyTheCurrentStats)
{
    // Shield 2 does have a next level, but its flag 2 shares no bit with the carrier's 1, so the
    // gain, the buy button and the price are all left out. The bar still shows level 4 as 0.4,
    // since this is not the last level.
    Screen(100000).ShowShield(records.FindShield(2));
    EXPECT_EQ(WideTextOf(Row(403).caption), u"Shield 150");
    EXPECT_EQ(Row(402).shown, 0);
    EXPECT_EQ(Row(404).shown, 0);
    EXPECT_FLOAT_EQ(Row(401).value, 0.4f);

    // The last level fills the bar.
    Screen(100000).ShowEngines(records.FindEngines(11));
    // Engines 11 are at level 2, yet the bar shows 1.0 and not 0.2, because no next level follows.
    EXPECT_FLOAT_EQ(Row(405).value, 1.0f);
    EXPECT_EQ(WideTextOf(Row(407).caption), u"Speed 55 power 2 200");
    EXPECT_EQ(Row(406).shown, 0);
}

// Every figure is grouped as money is, the scanner's range (kept in
// thousands) as much as the others, where it read "1500 000".
TEST_F(UpgradeScreenTest, RowsShowEachPartsOwnValues)
{
    const UpgradeScreen screen = Screen(100000);
    screen.ShowEngines(records.FindEngines(10));
    EXPECT_EQ(WideTextOf(Row(407).caption), u"Speed 40 + 15 power 1 000 + 1 200");
    screen.ShowScanner(records.FindScanner(20));
    // The record's range 1000 is shown times 1000, and so is the gain of 500.
    EXPECT_EQ(WideTextOf(Row(411).caption), u"Range 1 000 000 + 500 000");
    screen.ShowScanner(records.FindScanner(21));
    EXPECT_EQ(WideTextOf(Row(411).caption), u"Range 1 500 000");
    screen.ShowCannon(1, records.FindCannon(30));
    // The gain is taken before the fraction is dropped: 20 - 12.5 = 7.5 gives 7, where dropping it
    // first would give 20 - 12 = 8.
    EXPECT_EQ(WideTextOf(Row(423).caption), u"Damage 12 + 7 shots 8 + 2");
    EXPECT_EQ(WideTextOf(Row(421).caption), u"Pulse");
    EXPECT_EQ(WideTextOf(Row(424).caption), u"$1 200");
}

TEST_F(UpgradeScreenTest, AMissingPartHidesAndDisablesItsRow)
{
    const UpgradeScreen screen = Screen(100000);
    // Fills the row first, so that the next call has a caption and visible buttons to clear.
    // Cannon 2 uses the actions 425 to 428, and the flare cannon 413 to 416.
    screen.ShowCannon(2, records.FindCannon(30));
    screen.ShowCannon(2, nullptr);
    screen.ShowFlareCannon(nullptr);
    for (std::int32_t action : {413, 414, 415, 416, 425, 426, 427, 428})
    {
        EXPECT_EQ(Row(action).shown, 0) << action;
        EXPECT_EQ(Row(action).disabled, 1) << action;
    }
    EXPECT_TRUE(Row(425).caption.IsEmpty());
}

TEST_F(UpgradeScreenTest, TheDescribedRowTellsTheNextLevelInPlaceOfItsStats)
{
    const ShieldParams* first = records.FindShield(1);
    const ShieldParams* second = records.FindShield(2);
    const ShieldParams* last = records.FindShield(3);
    // Takes the current level, the next one and the first action of the row. The text and the
    // price come from the next level, the bar from the current one.
    Screen(5000).ShowRowWithDescription(&first->upgrade, &second->upgrade, 401);
    EXPECT_EQ(WideTextOf(Row(403).caption), u"Twin emitters");
    EXPECT_EQ(Row(402).shown, 1);
    EXPECT_EQ(WideTextOf(Row(404).caption), u"$999");
    EXPECT_FLOAT_EQ(Row(401).value, 0.3f);

    // The last level tells nothing more and fills the bar.
    Screen(5000).ShowRowWithDescription(&last->upgrade, nullptr, 401);
    EXPECT_TRUE(Row(403).caption.IsEmpty());
    EXPECT_EQ(Row(402).shown, 0);
    EXPECT_FLOAT_EQ(Row(401).value, 1.0f);

    // Without a current level the row is hidden, as it is for a missing part.
    Screen(5000).ShowRowWithDescription(nullptr, nullptr, 401);
    EXPECT_EQ(Row(403).shown, 0);
}

TEST_F(UpgradeScreenTest, CashShowsEachGroupOfThreeDigitsApart)
{
    // Each pair holds its text as a pointer, so the entries have one type although the literals
    // differ in length.
    for (const auto& [cash, text] :
         {std::pair{999, u"$999"}, std::pair{1000, u"$1 000"}, std::pair{0, u"$0"}, std::pair{1234567, u"$1 234 567"}})
    {
        Screen(cash).ShowCash();
        EXPECT_EQ(WideTextOf(interface.FindScreen(kUpgradesScreen)->FindButton(15)->caption), text) << cash;
    }
}

TEST(UpgradeRulesTest, PurchasesAboveTheCashAreRefused)
{
    // A price equal to the cash can be paid.
    EXPECT_TRUE(UpgradeRules::CanBuy(999, 999));
    EXPECT_FALSE(UpgradeRules::CanBuy(1000, 999));
    UpgradeInfo level;
    level.cost = 2000000000;
    // A price past the integers stays the largest one, never affordable.
    EXPECT_EQ(UpgradeRules::PriceOf(level, 4.0f), std::numeric_limits<std::int32_t>::max());
    // A factor that is not a number must also give the largest price: any lower one could be paid
    // with the cash used here, which is one less.
    EXPECT_FALSE(UpgradeRules::CanBuy(UpgradeRules::PriceOf(level, std::numeric_limits<float>::quiet_NaN()),
                                      std::numeric_limits<std::int32_t>::max() - 1));
    level.upgradesFlag = 6;
    // A level is offered when its flags share a bit with the carrier's: 6 has the bit 2, but
    // nothing in common with 9, which is 8 + 1.
    EXPECT_TRUE(UpgradeRules::IsOffered(level, 2));
    EXPECT_FALSE(UpgradeRules::IsOffered(level, 9));
}

TEST(UpgradeRulesTest, AFullyUpgradedShipEarnsItsTypesAchievement)
{
    ShieldParams shield;
    EnginesParams engines;
    ScannerParams scanner;
    FlareCannonParams flares;
    CannonParams last;
    CannonParams better;
    better.upgrade.nextUpgradeId = 31;
    // The struct holds pointers, so the later changes to scanner count without setting parts
    // again. Three of these four cannons have no next level, which is enough even though better
    // could still be upgraded to 31.
    ShipUpgradeParts parts{&shield, &engines, &flares, &scanner, {&last, &better, &last, &last}};
    // The ship's ID chooses the achievement, and 0 stands for none: 1301 has none however complete
    // its parts are.
    EXPECT_EQ(UpgradeRules::FullUpgradeAchievement(1101, parts), 29);
    EXPECT_EQ(UpgradeRules::FullUpgradeAchievement(1201, parts), 30);
    EXPECT_EQ(UpgradeRules::FullUpgradeAchievement(1301, parts), 0);

    // Fewer than three cannons at their last level.
    parts.cannons = {&last, &better, &last};
    EXPECT_EQ(UpgradeRules::FullUpgradeAchievement(1101, parts), 0);
    parts.cannons = {&last, &last, &last};
    // A missing flare cannon does not stand in the way, whereas a missing scanner does, as the
    // last check shows.
    parts.flareCannon = nullptr;
    EXPECT_EQ(UpgradeRules::FullUpgradeAchievement(1101, parts), 29);
    scanner.upgrade.nextUpgradeId = 21;
    EXPECT_EQ(UpgradeRules::FullUpgradeAchievement(1101, parts), 0);
    scanner.upgrade.nextUpgradeId = 0;
    parts.scanner = nullptr;
    EXPECT_EQ(UpgradeRules::FullUpgradeAchievement(1101, parts), 0);
}

TEST(CargoSaleTest, SellingAllLowersAHighPriceOnce)
{
    std::int32_t cargo = 3;
    std::int32_t cash = 100;
    CargoMarket market{5200, 7};
    EXPECT_TRUE(CargoSale::Sell(true, cargo, cash, market));
    // 100 + 3 * 5200 = 15700. The price then falls by 500 for the whole sale, not for each of the
    // three units, and the bought count grows by the units sold, 7 + 3 = 10.
    EXPECT_EQ(cash, 15700);
    EXPECT_EQ(cargo, 0);
    EXPECT_EQ(market.unitPrice, 4700);
    EXPECT_EQ(market.boughtCount, 10);
    // With no cargo left the sale is refused and the cash stays as it was.
    EXPECT_FALSE(CargoSale::Sell(false, cargo, cash, market));
    EXPECT_EQ(cash, 15700);
}

TEST(CargoSaleTest, SellingOneKeepsALowPriceAndTheCashInRange)
{
    std::int32_t cargo = 2;
    std::int32_t cash = 10;
    CargoMarket market{5000, 0};
    EXPECT_TRUE(CargoSale::Sell(false, cargo, cash, market));
    EXPECT_EQ(cash, 5010);
    EXPECT_EQ(cargo, 1);
    // 5000 is not yet a high price, so it stays, whereas 5200 in the test before was lowered.
    EXPECT_EQ(market.unitPrice, 5000);

    // Prices from data may be anything: the cash stays within 0 and the
    // largest 32-bit value.
    market.unitPrice = -100000;
    EXPECT_TRUE(CargoSale::Sell(false, cargo, cash, market));
    // 5010 - 100000 is below zero, so the cash stops at 0.
    EXPECT_EQ(cash, 0);
    cargo = 1000;
    market.unitPrice = std::numeric_limits<std::int32_t>::max();
    // 1000 units at the largest price go far past 32 bits, so the product must not be formed in
    // that width before the cash is limited.
    EXPECT_TRUE(CargoSale::Sell(true, cargo, cash, market));
    EXPECT_EQ(cash, std::numeric_limits<std::int32_t>::max());
}

TEST_F(UpgradeScreenTest, CargoScreenShowsUnitsPriceAndCash)
{
    const InterfaceScreen& screen = *interface.FindScreen(kUpgradesScreen);
    // Units go to button 40, the price to 37 and the cash to 15, found by ID and not by action as
    // the upgrade rows are.
    CargoSale::Show(screen, 3, 999, 15600);
    EXPECT_EQ(WideTextOf(screen.FindButton(40)->caption), u"3");
    CargoSale::Show(screen, 1500, 999, 15600);
    EXPECT_EQ(WideTextOf(screen.FindButton(40)->caption), u"1 500");
    EXPECT_EQ(WideTextOf(screen.FindButton(37)->caption), u"$999");
    EXPECT_EQ(WideTextOf(screen.FindButton(15)->caption), u"$15 600");
}

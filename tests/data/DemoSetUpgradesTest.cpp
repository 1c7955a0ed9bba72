#include "support/DemoSetGameTest.h"

#include "game/interface/ActionIds.h"
#include "game/world/FlareLauncher.h"
#include "game/world/Turret.h"

#include <cmath>
#include <functional>
#include <string>

namespace
{
constexpr std::int32_t kUpgradesScreen = 19;
// The cash the demo mission starts with, and enough for every level.
constexpr std::int32_t kStartingCash = 500;
constexpr std::int32_t kSavedUp = 10000;
// The upgrades screen's Back button.
constexpr std::int32_t kBackButton = 60;

std::u16string Caption(const InterfaceButton* button)
{
    if (button == nullptr)
        return u"(no button)";
    return button->caption.IsEmpty() ? std::u16string() : std::u16string(button->caption.CStr());
}

// The upgrades of the demo set as the hangar's upgrades screen offers
// them to the fighter: the name the row's level bar shows, the part its
// buy button replaces, read off the ship, its level before and after,
// and the price.
struct OfferedUpgrade
{
    const char16_t* name;
    std::int32_t (*level)(const Ship&);
    std::int32_t before;
    std::int32_t after;
    std::int32_t price;
    const char16_t* priceText;
};

const OfferedUpgrade kOffered[] = {
    {u"Shields", [](const Ship& ship) { return ship.GetShieldId(); }, 1, 3, 600, u"$600"},
    {u"Engines", [](const Ship& ship) { return ship.GetEnginesId(); }, 1, 5, 700, u"$700"},
    {u"Scanner", [](const Ship& ship) { return ship.GetScannerId(); }, 1, 3, 400, u"$400"},
    {u"Flare launcher", [](const Ship& ship) { return ship.GetFlareLauncher()->GetParams()->id; }, 1, 2, 300, u"$300"},
    {u"Twin Laser", [](const Ship& ship) { return ship.GetTurrets()[0]->GetParams()->id; }, 1, 5, 800, u"$800"},
};

bool OnOneLine(const InterfaceButton& first, const InterfaceButton& second)
{
    constexpr float kLineTolerance = 0.01f;
    return std::fabs((first.y + 0.5f * first.h) - (second.y + 0.5f * second.h)) < kLineTolerance;
}

// The hangar of the first chapter, its upgrades screen opened with the
// mouse. A row is found as the player finds it: by the name on its
// level bar, its buy button and price on the same line.
class DemoSetUpgradesTest : public DemoSetGameTest
{
protected:
    void OpenTheUpgrades(std::int32_t language = 0)
    {
        StartTheGame();
        RunToTheMainMenu(language);
        ASSERT_NO_FATAL_FAILURE(EnterTheFirstChapter());
        ship = game.GetPlayer()->GetShip();
        ASSERT_NE(ship, nullptr);
    }

    void ClickUpgradesInTheHangar()
    {
        ASSERT_TRUE(ClickButton([](const InterfaceButton& button) { return button.transition == kUpgradesScreen; }));
        ASSERT_TRUE(WaitForScreen(kUpgradesScreen));
        ASSERT_NE(WaitForButton([](const InterfaceButton& button) { return button.ID == kBackButton; }), nullptr);
    }

    static const InterfaceButton* Find(const std::function<bool(const InterfaceButton&)>& pick)
    {
        const InterfaceScreen* screen = InterfaceManager::Instance().GetCurrentScreen();
        for (std::size_t index = 0; screen != nullptr && index < screen->buttons.GetCount(); ++index)
        {
            const InterfaceButton* button = screen->buttons.GetAt(index);
            if (button->shown && pick(*button))
                return button;
        }
        return nullptr;
    }

    static const InterfaceButton* Bar(const char16_t* name)
    {
        return Find([name](const InterfaceButton& button) { return Caption(&button) == name; });
    }

    // The shown button on the bar's line whose caption passes the test.
    static const InterfaceButton* OnTheLineOf(const InterfaceButton* bar,
                                              const std::function<bool(const std::u16string&)>& caption)
    {
        if (bar == nullptr)
            return nullptr;
        return Find([&](const InterfaceButton& button) {
            return &button != bar && OnOneLine(button, *bar) && caption(Caption(&button));
        });
    }

    static const InterfaceButton* BuyButton(const InterfaceButton* bar, const char16_t* buy = u"Buy")
    {
        return OnTheLineOf(bar, [buy](const std::u16string& caption) { return caption == buy; });
    }

    static const InterfaceButton* Price(const InterfaceButton* bar)
    {
        return OnTheLineOf(bar, [](const std::u16string& caption) { return caption.starts_with(u"$"); });
    }

    Ship* ship = nullptr;
};
} // namespace

// Every level the carrier sells is shown with its price; the buy buttons of
// those above the mission's starting cash cannot be pressed.
TEST_F(DemoSetUpgradesTest, EachRowShowsItsOwnPartsPriceAndOnlyWhatTheCashCoversCanBeBought)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheUpgrades());
    ASSERT_EQ(game.GetPlayer()->GetCash(), kStartingCash);
    ASSERT_NO_FATAL_FAILURE(ClickUpgradesInTheHangar());
    for (const OfferedUpgrade& upgrade : kOffered)
    {
        const InterfaceButton* bar = Bar(upgrade.name);
        ASSERT_NE(bar, nullptr) << "row " << (&upgrade - kOffered);
        const InterfaceButton* buy = BuyButton(bar);
        ASSERT_NE(buy, nullptr) << bar->ID;
        EXPECT_EQ(buy->disabled != 0, upgrade.price > kStartingCash) << bar->ID;
        EXPECT_EQ(Caption(Price(bar)), upgrade.priceText) << bar->ID;
    }
    EXPECT_EQ(
        Caption(OnTheLineOf(Bar(u"Shields"),
                            [](const std::u16string& caption) { return caption.starts_with(u"Shield strength"); })),
        u"Shield strength 100 + 60");
    // The missile rack has no better level: a full bar and nothing to buy.
    const InterfaceButton* rack = Bar(u"Homing Missiles");
    ASSERT_NE(rack, nullptr);
    EXPECT_FLOAT_EQ(rack->value, 1.0f);
    EXPECT_EQ(BuyButton(rack), nullptr);
    EXPECT_EQ(Caption(InterfaceManager::Instance().GetCurrentScreen()->FindButton(ButtonIds::kCash)), u"$500");
}

// Each row's buy button clicked in turn replaces that row's part, and only
// that one, by the next level and takes that level's price from the cash.
TEST_F(DemoSetUpgradesTest, EachBuyButtonBuysItsOwnRowsPartAtItsPrice)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheUpgrades());
    game.GetPlayer()->SetCash(kSavedUp);
    ASSERT_NO_FATAL_FAILURE(ClickUpgradesInTheHangar());
    std::int32_t cash = kSavedUp;
    for (const OfferedUpgrade& upgrade : kOffered)
    {
        const InterfaceButton* bar = Bar(upgrade.name);
        const InterfaceButton* buy = BuyButton(bar);
        ASSERT_NE(buy, nullptr);
        const std::int32_t barId = bar->ID;
        const std::int32_t buyId = buy->ID;
        ASSERT_EQ(upgrade.level(*ship), upgrade.before) << barId;
        ASSERT_TRUE(ClickButtonId(buyId)) << barId;
        Frame(kFrameSeconds);
        cash -= upgrade.price;
        EXPECT_EQ(game.GetPlayer()->GetCash(), cash) << barId;
        for (const OfferedUpgrade& other : kOffered)
        {
            const bool bought = &other <= &upgrade;
            EXPECT_EQ(other.level(*ship), bought ? other.after : other.before) << barId;
        }
        // At its last level the row no longer sells anything.
        EXPECT_FALSE(InterfaceManager::Instance().GetCurrentScreen()->FindButton(buyId)->shown) << barId;
    }
    // The range of the scanner bought in the money's groups of three digits.
    EXPECT_EQ(Caption(OnTheLineOf(Bar(u"Scanner"),
                                  [](const std::u16string& caption) { return caption.starts_with(u"Scanner range"); })),
              u"Scanner range 1 500 000");
}

// A German player reads the same money figures: the flares' price as the
// cash it takes, which the cash figure then shows gone; and every other
// figure in the same groups of three digits.
TEST_F(DemoSetUpgradesTest, InGermanThePriceReadsAsTheCashItTakes)
{
    constexpr std::int32_t kGerman = 1;
    ASSERT_NO_FATAL_FAILURE(OpenTheUpgrades(kGerman));
    ASSERT_NO_FATAL_FAILURE(ClickUpgradesInTheHangar());
    const InterfaceButton* flares = Bar(u"Täuschkörper");
    ASSERT_NE(flares, nullptr);
    EXPECT_EQ(Caption(Price(Bar(u"Schilde"))), u"$600");
    EXPECT_EQ(Caption(Price(flares)), u"$300");
    const InterfaceButton* cash = InterfaceManager::Instance().GetCurrentScreen()->FindButton(ButtonIds::kCash);
    EXPECT_EQ(Caption(cash), u"$500");
    const InterfaceButton* buy = BuyButton(flares, u"Kaufen");
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(ClickButtonId(buy->ID));
    Frame(kFrameSeconds);
    EXPECT_EQ(Caption(cash), u"$200");

    // Its other figures read in the money's groups too: the scanner's range
    // once it is bought, where it read "1500 000".
    game.GetPlayer()->SetCash(kSavedUp);
    ASSERT_TRUE(ClickButtonId(kBackButton));
    ASSERT_TRUE(WaitForScreen(ScreenId::kDocked));
    ASSERT_NO_FATAL_FAILURE(ClickUpgradesInTheHangar());
    const InterfaceButton* scanner = Bar(u"Scanner");
    const auto range = [&scanner] {
        return Caption(OnTheLineOf(
            scanner, [](const std::u16string& caption) { return caption.starts_with(u"Scannerreichweite"); }));
    };
    EXPECT_EQ(range(), u"Scannerreichweite 800 000 + 700 000");
    const InterfaceButton* buyScanner = BuyButton(scanner, u"Kaufen");
    ASSERT_NE(buyScanner, nullptr);
    ASSERT_TRUE(ClickButtonId(buyScanner->ID));
    Frame(kFrameSeconds);
    EXPECT_EQ(range(), u"Scannerreichweite 1 500 000");
}

// Salvage in the fighter's hold is sold from the hangar's cargo screen,
// which shows the units, the carrier's price for one and the cash, each on
// its label's line and in the money form of the other screens; a sale of
// one unit shows all three changed.
TEST_F(DemoSetUpgradesTest, TheCargoSaleShowsTheUnitsThePriceAndTheCashBesideTheirLabels)
{
    constexpr std::int32_t kCargoScreen = 40;
    ASSERT_NO_FATAL_FAILURE(OpenTheUpgrades());
    ship->AddStorage(3);
    // The hangar shown anew lets the player sell the hold's cargo.
    ASSERT_NO_FATAL_FAILURE(ClickUpgradesInTheHangar());
    ASSERT_TRUE(ClickButtonId(kBackButton));
    ASSERT_TRUE(WaitForScreen(ScreenId::kDocked));
    ASSERT_TRUE(ClickAction(ActionIds::kCargo));
    ASSERT_TRUE(WaitForScreen(kCargoScreen));
    ASSERT_TRUE(ClickButton([](const InterfaceButton& button) { return Caption(&button) == u"Sell one unit"; }));
    Frame(kFrameSeconds);

    struct Figure
    {
        const char16_t* label;
        std::int32_t id;
        const char16_t* shown;
    };
    const Figure kFigures[] = {
        {u"Cargo units:", ButtonIds::kCargoUnits, u"2"},
        {u"Price per unit:", ButtonIds::kUnitPrice, u"$9 500"},
        {u"Credits:", ButtonIds::kCash, u"$10 500"},
    };
    EXPECT_EQ(ship->GetStorage(), 2);
    for (const Figure& figure : kFigures)
    {
        const InterfaceButton* label = Bar(figure.label);
        ASSERT_NE(label, nullptr) << figure.id;
        const InterfaceButton* shown =
            OnTheLineOf(label, [](const std::u16string& caption) { return !caption.empty(); });
        ASSERT_NE(shown, nullptr) << figure.id;
        EXPECT_EQ(shown->ID, figure.id);
        EXPECT_EQ(Caption(shown), figure.shown) << figure.id;
    }

    // Sold out, neither sell button takes a click, nor, back in the hangar,
    // the way to the cargo sale.
    ASSERT_TRUE(ClickButton([](const InterfaceButton& button) { return Caption(&button) == u"Sell all"; }));
    Frame(kFrameSeconds);
    EXPECT_EQ(ship->GetStorage(), 0);
    for (const std::int32_t action : {ActionIds::kSellOne, ActionIds::kSellAll})
    {
        const InterfaceButton* sell = Find([action](const InterfaceButton& button) { return button.action == action; });
        ASSERT_NE(sell, nullptr) << action;
        EXPECT_EQ(sell->disabled, 1) << action;
    }
    ASSERT_TRUE(ClickButton([](const InterfaceButton& button) { return button.transition == ScreenId::kDocked; }));
    ASSERT_TRUE(WaitForScreen(ScreenId::kDocked));
    ASSERT_NE(WaitForButton([](const InterfaceButton& button) { return button.action == kUndockAction; }), nullptr);
    const InterfaceButton* sellCargo =
        Find([](const InterfaceButton& button) { return button.action == ActionIds::kCargo; });
    ASSERT_NE(sellCargo, nullptr);
    EXPECT_EQ(sellCargo->disabled, 1);
}

/*
 * Works out a cargo sale on plain numbers and puts the results on the cargo screen. Sell changes
 * the caller's cargo, cash and market in place, while Show only reads its values and sets captions
 * and button states. Neither keeps any state, so the caller must store what Sell changed and call
 * Show again to display it.
 */
#include "game/app/CargoSale.h"

#include "game/app/MoneyText.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceScreen.h"
#include "game/world/FigureText.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{
    // Callers add in 64 bits first, since a 32-bit sum would overflow before it could be clamped.
    std::int32_t ClampedSum(std::int64_t value)
    {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                                   std::numeric_limits<std::int32_t>::max()));
    }

    void ShowCaption(const InterfaceScreen& screen, std::int32_t id, const String& text)
    {
        if (InterfaceButton* button = screen.FindButton(id))
            button->caption = WString::FromAscii(text);
    }
}

bool CargoSale::Sell(bool all, std::int32_t& cargo, std::int32_t& cash, CargoMarket& market)
{
    if (cargo < 1)
        return false;
    const std::int32_t units = all ? cargo : 1;
    market.boughtCount = ClampedSum(static_cast<std::int64_t>(market.boughtCount) + units);
    // Taken before the price drops, so all units of one sale get the same price: 3 units at 5200
    // earn 15600.
    const std::int64_t earned = static_cast<std::int64_t>(units) * market.unitPrice;
    cash = std::max(ClampedSum(static_cast<std::int64_t>(cash) + earned), 0);
    cargo -= units;
    // One step per sale, however many units went: 5200 falls to 4700, which then stays, being no
    // longer above 5000.
    if (market.unitPrice > kPriceDropAbove)
        market.unitPrice -= kPriceDrop;
    return true;
}

void CargoSale::Show(const InterfaceScreen& screen, std::int32_t cargo, std::optional<std::int32_t> unitPrice,
                     std::int32_t cash)
{
    ShowCaption(screen, kCargoButton, FigureText::Whole(cargo));
    ShowCaption(screen, kUnitPriceButton, MoneyText::Format(unitPrice.value_or(0)));
    ShowCaption(screen, kCashButton, MoneyText::Format(cash));
    // A sale of nothing would do nothing: its buttons say so by greying.
    const bool sellable = unitPrice.has_value() && cargo > 0;
    for (const std::int32_t action : {ActionIds::kSellOne, ActionIds::kSellAll})
    {
        if (InterfaceButton* button = screen.FindButtonByAction(action))
            button->disabled = sellable ? 0 : 1;
    }
}

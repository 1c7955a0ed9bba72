#pragma once

#include "game/interface/ActionIds.h"

#include <cstdint>
#include <optional>

class InterfaceScreen;

// What a carrier's bay pays for cargo and how much it has bought.
struct CargoMarket
{
    std::int32_t unitPrice = 0;
    std::int32_t boughtCount = 0;
};

// Selling the cargo units of the player's ship to the carrier it is docked
// at, and the cargo screen's texts.
class CargoSale
{
public:
    static constexpr std::int32_t kCargoButton = ButtonIds::kCargoUnits;
    static constexpr std::int32_t kUnitPriceButton = ButtonIds::kUnitPrice;
    static constexpr std::int32_t kCashButton = ButtonIds::kCash;
    // Above this unit price every sale lowers it by the step.
    static constexpr std::int32_t kPriceDropAbove = 5000;
    static constexpr std::int32_t kPriceDrop = 500;

    // Sells one unit, or all with all; false, with nothing changed, without
    // cargo. The cash never goes below 0 and the sums stop at the largest
    // 32-bit value.
    static bool Sell(bool all, std::int32_t& cargo, std::int32_t& cash, CargoMarket& market);
    // The cargo units, the bay's unit price ($0 without a bay) and the
    // cash; the sell buttons take clicks only while a unit is left to sell
    // to a bay.
    static void Show(const InterfaceScreen& screen, std::int32_t cargo, std::optional<std::int32_t> unitPrice,
                     std::int32_t cash);
};

#pragma once

#include "game/interface/ActionIds.h"

#include "core/String.h"
#include "core/WString.h"

#include <cstdint>

class InterfaceScreen;
class ParameterDatabase;
struct CannonParams;
struct EnginesParams;
struct FlareCannonParams;
struct ScannerParams;
struct ShieldParams;
struct UpgradeInfo;

// What the carrier asks and what the player has while the upgrades show.
struct UpgradeTerms
{
    std::int32_t cash = 0;
    float priceFactor = 1.0f;
    // The carrier's SHIP "upgradesFlag".
    std::int32_t carrierFlags = 0;
};

// The upgrades screen: one row per part that can be bought better, each of
// four buttons found by action (the level bar, the buy button, the stats and
// the price), and the cash. A part's next level is the record of its table
// that its "nextUpgradeID" names. A missing button is passed over.
class UpgradeScreen
{
public:
    static constexpr std::int32_t kCashButton = ButtonIds::kCash;
    // The level bar's action of each row; buy, stats and price follow.
    static constexpr std::int32_t kShieldRow = ActionIds::kShieldUpgradeRow;
    static constexpr std::int32_t kEnginesRow = ActionIds::kEnginesUpgradeRow;
    static constexpr std::int32_t kScannerRow = ActionIds::kScannerUpgradeRow;
    static constexpr std::int32_t kFlareCannonRow = ActionIds::kFlareCannonUpgradeRow;
    static constexpr std::int32_t kFirstCannonRow = ActionIds::kFirstCannonUpgradeRow;
    static constexpr std::int32_t kCannonRows = ActionIds::kCannonUpgradeRows;
    static constexpr std::int32_t kRowActions = ActionIds::kUpgradeRowActions;

    UpgradeScreen(const InterfaceScreen& screen, const ParameterDatabase& records, const UpgradeTerms& terms)
        : screen_(screen), records_(records), terms_(terms)
    {
    }

    // Null hides the row.
    void ShowShield(const ShieldParams* current) const;
    void ShowEngines(const EnginesParams* current) const;
    void ShowScanner(const ScannerParams* current) const;
    void ShowFlareCannon(const FlareCannonParams* current) const;
    // Cannon row 0..2; its level bar is captioned with the cannon's name.
    void ShowCannon(std::int32_t row, const CannonParams* current) const;
    void ShowCash() const;
    // A row of the part's levels that tells the next level's description in
    // place of the stats; empty at the last level. Null current hides it.
    void ShowRowWithDescription(const UpgradeInfo* current, const UpgradeInfo* next, std::int32_t row) const;

private:
    // The values a row's stats show, {0} and {1}, of the current and the
    // next level.
    struct StatValues
    {
        std::int32_t count = 1;
        float current[2] = {};
        float next[2] = {};
        // The scanner's record keeps its range in thousands.
        bool thousands = false;
    };

    // One value of the stats, written as every figure is: the current one
    // and, while the next level is offered here, " + " what it adds.
    static String ValueText(float current, float next, bool offered, bool thousands);
    bool IsOffered(const UpgradeInfo* next) const;
    void ShowPart(const UpgradeInfo* current, const UpgradeInfo* next, std::int32_t row, const char* statsKey,
                  const StatValues& values) const;
    void ShowRow(const UpgradeInfo* current, const UpgradeInfo* next, std::int32_t row, const WString& stats) const;
    float MissileDamage(const CannonParams* cannon) const;

    const InterfaceScreen& screen_;
    const ParameterDatabase& records_;
    UpgradeTerms terms_;
};

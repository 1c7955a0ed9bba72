/*
 * Fills the upgrade rows of an interface screen from the parameter records. Each Show method for a
 * part looks up the record of the next level, gathers the figures of both levels and hands them to
 * ShowPart, which formats the stats text and passes it to ShowRow. ShowRow alone decides which of
 * the row's four buttons are visible and whether the buy button is enabled, using the cash, price
 * factor and carrier flags held in the terms. Those terms are a copy, so a purchase that changes
 * the cash needs a screen object built with new terms before the rows are shown again.
 */
#include "game/app/UpgradeScreen.h"

#include "game/app/MoneyText.h"
#include "game/app/UpgradeRules.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/TranslationTable.h"
#include "game/world/FigureText.h"
#include "game/world/ParameterDatabase.h"

#include "core/FormatArgumentString.h"
#include "core/PtrVector.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr const char* kShieldStatsKey = "translateUpgradeStatsShield";
    constexpr const char* kEngineStatsKey = "translateUpgradeStatsEngine";
    constexpr const char* kScannerStatsKey = "translateUpgradeStatsScanner";
    constexpr const char* kFlareCannonStatsKey = "translateUpgradeStatsFlareCannon";
    constexpr const char* kCannonStatsKey = "translateUpgradeStatsCannon";
    constexpr float kLevelStep = 0.1f;

    // Record values are shown truncated; one beyond the integers, or no
    // number at all, shows as 0.
    std::int64_t Whole(float value)
    {
        // The bound is tested after truncation and in negated form, so infinities and NaN end up
        // as 0 instead of reaching the integer conversion, which would be undefined for them.
        const double truncated = std::trunc(static_cast<double>(value));
        if (!(std::fabs(truncated) < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
            return 0;
        return static_cast<std::int64_t>(truncated);
    }

    // Visibility and the disabled flag are set together, so a button that is shown again does not
    // keep the flag from an earlier state.
    void ShowButton(InterfaceButton* button, bool shown, bool disabled)
    {
        if (!button)
            return;
        shown ? button->Show() : button->Hide();
        button->disabled = disabled ? 1 : 0;
    }
}

// A part without a next record still gets its row, with 0 as the next figure. That 0 is not
// displayed, because a missing next level is never offered.
void UpgradeScreen::ShowShield(const ShieldParams* current) const
{
    const ShieldParams* next = current ? records_.FindShield(current->upgrade.nextUpgradeId) : nullptr;
    StatValues values;
    values.current[0] = current ? current->maxPower : 0.0f;
    values.next[0] = next ? next->maxPower : 0.0f;
    ShowPart(current ? &current->upgrade : nullptr, next ? &next->upgrade : nullptr, kShieldRow, kShieldStatsKey,
             values);
}

void UpgradeScreen::ShowEngines(const EnginesParams* current) const
{
    const EnginesParams* next = current ? records_.FindEngines(current->upgrade.nextUpgradeId) : nullptr;
    StatValues values;
    // The order of the two figures is the order of the arguments in the translated text: speed is
    // {0} and power is {1}.
    values.count = 2;
    values.current[0] = current ? current->maxSpeed : 0.0f;
    values.current[1] = current ? current->maxPower : 0.0f;
    values.next[0] = next ? next->maxSpeed : 0.0f;
    values.next[1] = next ? next->maxPower : 0.0f;
    ShowPart(current ? &current->upgrade : nullptr, next ? &next->upgrade : nullptr, kEnginesRow, kEngineStatsKey,
             values);
}

void UpgradeScreen::ShowScanner(const ScannerParams* current) const
{
    const ScannerParams* next = current ? records_.FindScanner(current->upgrade.nextUpgradeId) : nullptr;
    StatValues values;
    values.thousands = true;
    values.current[0] = current ? current->range : 0.0f;
    values.next[0] = next ? next->range : 0.0f;
    ShowPart(current ? &current->upgrade : nullptr, next ? &next->upgrade : nullptr, kScannerRow, kScannerStatsKey,
             values);
}

// The shot counts become floats only because all stats share StatValues; ValueText turns them back
// into whole numbers.
void UpgradeScreen::ShowFlareCannon(const FlareCannonParams* current) const
{
    const FlareCannonParams* next = current ? records_.FindFlareCannon(current->upgrade.nextUpgradeId) : nullptr;
    StatValues values;
    values.current[0] = current ? static_cast<float>(current->maxShots) : 0.0f;
    values.next[0] = next ? static_cast<float>(next->maxShots) : 0.0f;
    ShowPart(current ? &current->upgrade : nullptr, next ? &next->upgrade : nullptr, kFlareCannonRow,
             kFlareCannonStatsKey, values);
}

void UpgradeScreen::ShowCannon(std::int32_t row, const CannonParams* current) const
{
    if (row < 0 || row >= kCannonRows)
        return;
    // Each cannon row owns a block of kRowActions consecutive action ids, so row 2 starts two
    // blocks behind the first cannon row.
    const std::int32_t base = kFirstCannonRow + row * kRowActions;
    const CannonParams* next = current ? records_.FindCannon(current->upgrade.nextUpgradeId) : nullptr;
    StatValues values;
    values.count = 2;
    values.current[0] = MissileDamage(current);
    values.current[1] = current ? static_cast<float>(current->maxShots) : 0.0f;
    values.next[0] = MissileDamage(next);
    values.next[1] = next ? static_cast<float>(next->maxShots) : 0.0f;
    ShowPart(current ? &current->upgrade : nullptr, next ? &next->upgrade : nullptr, base, kCannonStatsKey, values);
    // ShowRow does not touch the bar's caption, so the name is set here and cleared when the
    // turret has no cannon.
    if (InterfaceButton* bar = screen_.FindButtonByAction(base))
        bar->caption = current ? current->name.name : WString();
}

void UpgradeScreen::ShowCash() const
{
    if (InterfaceButton* button = screen_.FindButton(kCashButton))
        button->caption = WString::FromAscii(MoneyText::Format(terms_.cash));
}

// The description is passed on even when this carrier does not offer the next level; only the buy
// and price buttons depend on the offer.
void UpgradeScreen::ShowRowWithDescription(const UpgradeInfo* current, const UpgradeInfo* next,
                                           std::int32_t row) const
{
    ShowRow(current, next, row, current && next ? next->description : WString());
}

// The second figure is the gain, not the next level's value. With thousands set, 3 and 4 give the
// figures 3000 and 1000, joined by " + ". The product is 64 bits wide because a value near the
// 32-bit limit times 1000 would not fit in 32.
String UpgradeScreen::ValueText(float current, float next, bool offered, bool thousands)
{
    const std::int64_t scale = thousands ? 1000 : 1;
    String text = FigureText::Whole(Whole(current) * scale);
    if (offered)
    {
        text.Append(" + ", 3);
        // The difference is truncated on its own, so 10.5 and 12.25 show a gain of 1, from 1.75.
        text.Append(FigureText::Whole(Whole(next - current) * scale));
    }
    return text;
}

bool UpgradeScreen::IsOffered(const UpgradeInfo* next) const
{
    return next && UpgradeRules::IsOffered(*next, terms_.carrierFlags);
}

void UpgradeScreen::ShowPart(const UpgradeInfo* current, const UpgradeInfo* next, std::int32_t row,
                             const char* statsKey, const StatValues& values) const
{
    // Without a current level the stats stay empty and no text is formatted, as ShowRow hides the
    // whole row.
    WString stats;
    if (current)
    {
        const bool offered = IsOffered(next);
        PtrVector<FormatArgument> arguments;
        for (std::int32_t index = 0; index < values.count; ++index)
            arguments.PushBack(new FormatArgumentString(
                ValueText(values.current[index], values.next[index], offered, values.thousands)));
        WString::Format(stats, Translate(statsKey), arguments);
    }
    ShowRow(current, next, row, stats);
}

void UpgradeScreen::ShowRow(const UpgradeInfo* current, const UpgradeInfo* next, std::int32_t row,
                            const WString& stats) const
{
    InterfaceButton* bar = screen_.FindButtonByAction(row);
    InterfaceButton* buy = screen_.FindButtonByAction(row + ActionIds::kUpgradeBuy);
    InterfaceButton* statsButton = screen_.FindButtonByAction(row + ActionIds::kUpgradeStats);
    InterfaceButton* price = screen_.FindButtonByAction(row + ActionIds::kUpgradePrice);
    if (!current)
    {
        // The buttons are disabled as well as hidden. Each may be null, which ShowButton accepts.
        for (InterfaceButton* button : {bar, buy, statsButton, price})
            ShowButton(button, false, true);
        return;
    }
    if (statsButton)
    {
        statsButton->Show();
        statsButton->caption = stats;
    }
    // The bar is only a display, so it is shown disabled even when the next level can be bought.
    ShowButton(bar, true, true);
    // A level of 3 fills the bar to 0.3, and a part without a next record shows it full whatever
    // its level number. This comes before the offer check, so the bar is also right where the
    // carrier sells nothing for this part.
    if (bar)
        bar->value = next ? static_cast<float>(current->level) * kLevelStep : 1.0f;
    if (!IsOffered(next))
    {
        for (InterfaceButton* button : {buy, price})
        {
            if (button)
                button->Hide();
        }
        return;
    }
    // The price is that of the next level, because this is the one being bought. Buy stays visible
    // but disabled when the cash falls short, so the player still sees the offer.
    const std::int32_t cost = UpgradeRules::PriceOf(*next, terms_.priceFactor);
    ShowButton(buy, true, !UpgradeRules::CanBuy(cost, terms_.cash));
    if (price)
    {
        price->Show();
        price->caption = WString::FromAscii(MoneyText::Format(cost));
    }
}

// A cannon's damage is kept in its missile's record; an empty turret or an unknown missile counts
// as 0.
float UpgradeScreen::MissileDamage(const CannonParams* cannon) const
{
    const MissileParams* missile = cannon ? records_.FindMissile(cannon->missileId) : nullptr;
    return missile ? missile->damage : 0.0f;
}

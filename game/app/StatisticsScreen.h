#pragma once

#include "core/WString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class InterfaceScreen;

// What the statistics screen tells about the player, gathered from the
// world: the player's docked ships by the ship that owns their bay, the ship
// flown when it is not among them, cash, points and kills.
struct PlayerStatistics
{
    struct DockedShip
    {
        WString name;
        WString owner;
    };
    struct Kills
    {
        std::int32_t statsIndex = 0;
        std::int32_t count = 0;
    };

    // In the order shown.
    std::vector<DockedShip> dockedShips;
    bool flyingOtherShip = false;
    WString flownShip;
    std::int32_t cash = 0;
    std::int32_t points = 0;
    // "hh:mm:ss" of the time played.
    std::string playTime = "00:00:00";
    // In the statistics' own order; shown by count.
    std::vector<Kills> kills;
};

// The texts of the statistics screen: the ships, cash, points and time
// played in text field 1 and the kills in field 2, or after them in field 1 when the screen
// has no field 2. Lines are added only for labels the language knows; values
// are right-aligned in the field's width. The kills take what lines the
// field has room for, the last one saying there are more.
class StatisticsScreen
{
public:
    static constexpr std::int32_t kScreen = 18;
    static constexpr std::int32_t kMainField = 1;
    static constexpr std::int32_t kKillsField = 2;

    // The shown name of the ship of a statistics index; false skips the
    // entry (it still takes its line).
    using ShipNameLookup = std::function<bool(std::int32_t statsIndex, WString& name)>;

    explicit StatisticsScreen(ShipNameLookup shipNames) : shipNames_(std::move(shipNames)) {}

    // Nothing without text field 1.
    void DrawStatistics(InterfaceScreen& screen, const PlayerStatistics& statistics) const;
    // Before any chapter was played or loaded since the game started the
    // figures are of no game: field 1 says so in place of them, and the
    // kills field stays empty. Nothing without text field 1.
    static void DrawNoGame(InterfaceScreen& screen);

    static constexpr const char* kNoGameKey = "translateStatisticsLabelNoGame";

private:
    ShipNameLookup shipNames_;
};

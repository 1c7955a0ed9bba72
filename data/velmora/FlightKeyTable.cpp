/*
 * Holds the default controls of the flight commands as one constant table and lends it out as a
 * read-only view. The flight screen's builder walks that view once and turns each row into a key
 * binding, copying the action, key, mouse button and pad control. Nothing here changes at run
 * time, so callers need no set-up call first.
 */
#include "FlightKeyTable.h"

#include "game/interface/ActionIds.h"
#include "input/Gamepad.h"
#include "input/MouseControlSet.h"

#include <array>

namespace
{
    // Values are matched to FlightKey's members by position, so reordering the struct means
    // reordering every row. Row order counts too: AddFlight numbers its buttons from 50 in this
    // order, so fire gets 50 and the afterburner, fourth, gets 53; a row put in between shifts the
    // IDs after it. The last value picks the button type, 1 for held commands such as fire and 0
    // for the rest. The array takes its length from the rows.
    constexpr std::array kFlightKeys = {
        FlightKey{311, "H_ACTION_FIRE", "translateKbdFire", "Fire", 32, MouseControlSet::kLeftButton,
                  Gamepad::kRightTrigger, true},
        FlightKey{312, "H_ACTION_ACC", "translateKbdAccelerate", "Accelerate", 87, 0, 0, true},
        FlightKey{313, "H_ACTION_DEC", "translateKbdDecelerate", "Decelerate", 83, 0, 0, true},
        FlightKey{314, "H_ACTION_BOOST", "translateKbdBoost", "Afterburner", 9, 0, Gamepad::kLeftThumb, false},
        FlightKey{315, "H_ACTION_NEAREST_TARGET", "translateKbdNearestTarget", "Nearest target", 84,
                  MouseControlSet::kRightButton, Gamepad::kButtonY, false},
        FlightKey{316, "H_ACTION_CHANGE_WEAPON", "translateKbdChangeWeapon", "Change weapon", 81, 0, Gamepad::kButtonX,
                  false},
        FlightKey{317, "H_ACTION_EN_TO_SHIELD", "translateKbdEnergyToShields", "Energy to shields", 49, 0, 0, false},
        FlightKey{318, "H_ACTION_EN_TO_ENGINE", "translateKbdEnergyToEngines", "Energy to engines", 50, 0, 0, false},
        FlightKey{319, "H_ACTION_EN_TO_CANNON", "translateKbdEnergyToWeapons", "Energy to weapons", 51, 0, 0, false},
        FlightKey{320, "H_ACTION_LINKED_FIRE", "translateKbdLinkedFire", "Linked fire", 76, 0, 0, false},
        FlightKey{321, "H_ACTION_NEXT_TARGET", "translateKbdNextTarget", "Next target", 69, 0, Gamepad::kRightShoulder,
                  false},
        FlightKey{322, "H_ACTION_PREV_TARGET", "translateKbdPreviousTarget", "Previous target", 82, 0,
                  Gamepad::kLeftShoulder, false},
        FlightKey{323, "H_ACTION_NEXT_ITEM", "translateKbdNextPart", "Next target part", 221, 0, 0, false},
        FlightKey{324, "H_ACTION_PREV_ITEM", "translateKbdPreviousPart", "Previous target part", 219, 0, 0, false},
        FlightKey{325, "H_ACTION_FAKE_OPEN_MAP", "translateKbdOpenMap", "Strategic map", 77, 0, Gamepad::kBack, false},
        FlightKey{326, "H_ACTION_OPEN_GAME_MENU", "translateKbdGameMenu", "Game menu", 27, 0, Gamepad::kStart, false},
        FlightKey{327, "H_ACTION_SWITCH_CAMERA", "translateKbdSwitchCamera", "Switch camera", 67, 0, 0, false},
        FlightKey{328, "H_ACTION_ROLL_LEFT", "translateKbdRollLeft", "Roll left", 65, 0, 0, true},
        FlightKey{329, "H_ACTION_ROLL_RIGHT", "translateKbdRollRight", "Roll right", 68, 0, 0, true},
        FlightKey{331, "H_ACTION_NEXT_MISSION_TARGET", "translateKbdNextMissionTarget", "Next mission target", 78, 0,
                  Gamepad::kLeftTrigger, false},
        // The context key skips a transmission or a movie, docks at a carrier
        // close by and otherwise engages the autopilot, which turns the ship
        // to its target. The skip command 330 does nothing of its own, so it
        // gets no key.
        FlightKey{ActionIds::kContext, "", "translateKbdContext", "Skip, dock, autopilot", 13, 0, Gamepad::kButtonA,
                  false},
    };
}

// The view stays valid for the whole run, since the table has static storage, and callers may keep
// it without owning anything.
std::span<const FlightKey> FlightKeyTable::Keys()
{
    // The array converts to a span carrying its length, so no row is copied.
    return kFlightKeys;
}

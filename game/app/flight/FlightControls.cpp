/*
 * Joins the frame's input to the player's ship, the flight commands and the strategic map, reading
 * and writing the game through the references in state_. StartFrame has to come before
 * UpdateFlight in a frame, because the two share the flags that tell whether steering went on
 * without a gap. The map's controls work on a copy of the cursor, which is written back
 * afterwards.
 */
#include "game/app/flight/FlightControls.h"

#include "game/app/GameParts.h"
#include "game/app/MoviePlayer.h"
#include "game/app/QuestManager.h"
#include "game/app/ScreenWork.h"
#include "game/app/flight/FlightCommands.h"
#include "game/app/flight/FlightInput.h"
#include "game/app/flight/MapControls.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InputControls.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/FleetManager.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/StrategicMap.h"

void FlightControls::StartFrame()
{
    // UpdateFlight sets the flag again only when it gets as far as steering, so an early return
    // there counts as a gap.
    steeredLastFrame_ = steeredThisFrame_;
    steeredThisFrame_ = false;
}

void FlightControls::UpdateFlight()
{
    Ship* ship = state_.parts.player ? state_.parts.player->GetShip() : nullptr;
    if (ship == nullptr || MoviePlayer::Instance().GetStream() != nullptr)
        return;
    if (ship->GetAiState() == Ship::kDockedState)
    {
        // On the docking screen a docked ship needs nothing more; without this check the map would
        // be closed and the screen shown again every frame.
        if (state_.currentScreenId() == ScreenId::kFlight)
        {
            StrategicMap::Instance().Close(false);
            state_.showScreen(ScreenId::kDocked, false);
        }
        return;
    }
    if (state_.parts.input == nullptr || !state_.parts.player->IsInFreeFlight())
        return;
    // Has to precede Apply, which would otherwise turn the ship by what the mouse gathered during
    // the gap.
    if (!steeredLastFrame_)
        state_.parts.input->ResetSteering();
    steeredThisFrame_ = true;
    FlightInput::Apply(*state_.parts.input, *state_.parts.player, state_.frameTime);
}

bool FlightControls::HandleFlightCommand(std::int32_t action)
{
    if (!state_.parts.flightCommands)
        return false;
    const bool padPrecision = state_.parts.input != nullptr && state_.parts.input->padPrecision;
    return state_.parts.flightCommands->Handle(action, state_.frameTime, padPrecision);
}

void FlightControls::UpdateMapControls()
{
    if (!state_.parts.input)
        return;
    MapControls::Frame frame;
    frame.screenId = state_.currentScreenId();
    frame.seconds = state_.frameTime;
    frame.aspect = state_.aspect;
    if (state_.parts.player)
    {
        const StrategicMap::PlayerMark mark = StrategicMap::MarkPlayer(*state_.parts.player);
        frame.playerPosition = mark.mapPosition;
        frame.jumpRange = mark.jumpRange;
        const std::optional<std::int32_t> selected = state_.parts.player->GetSelectedFleetId();
        frame.selectedFleet = selected ? FleetManager::Instance().FindFleet(*selected) : nullptr;
    }
    MapControls::Cursor cursor{state_.cursorX, state_.cursorY};
    MapControls(StrategicMap::Instance(), FleetManager::Instance(), QuestManager::Instance(),
                InterfaceManager::Instance())
        .Update(frame, *state_.parts.input, cursor);
    state_.cursorX = cursor.x;
    state_.cursorY = cursor.y;
}

void FlightControls::TrackMouseCursor()
{
    // With a pad the cursor is left alone, since UpdateMapControls moves it on from its last place
    // with the stick.
    if (state_.parts.input && !state_.parts.input->HasPad())
    {
        state_.cursorX = state_.parts.input->cursor.x;
        state_.cursorY = state_.parts.input->cursor.y;
    }
}

#include "game/app/flight/FlightControls.h"

#include "game/app/Game.h"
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
    steeredLastFrame_ = steeredThisFrame_;
    steeredThisFrame_ = false;
}

void FlightControls::UpdateFlight()
{
    Ship* ship = game_.player_ ? game_.player_->GetShip() : nullptr;
    if (ship == nullptr || MoviePlayer::Instance().GetStream() != nullptr)
        return;
    if (ship->GetAiState() == Ship::kDockedState)
    {
        if (game_.GetCurrentScreenId() == ScreenId::kFlight)
        {
            StrategicMap::Instance().Close(false);
            game_.ShowScreen(ScreenId::kDocked, false);
        }
        return;
    }
    if (game_.input_ == nullptr || !game_.player_->IsInFreeFlight())
        return;
    if (!steeredLastFrame_)
        game_.input_->ResetSteering();
    steeredThisFrame_ = true;
    FlightInput::Apply(*game_.input_, *game_.player_, game_.frameTime);
}

bool FlightControls::HandleFlightCommand(std::int32_t action)
{
    if (!game_.flightCommands_)
        return false;
    const bool padPrecision = game_.input_ != nullptr && game_.input_->padPrecision;
    return game_.flightCommands_->Handle(action, game_.frameTime, padPrecision);
}

void FlightControls::UpdateMapControls()
{
    if (!game_.input_)
        return;
    MapControls::Frame frame;
    frame.screenId = game_.GetCurrentScreenId();
    frame.seconds = game_.frameTime;
    frame.aspect = game_.aspect;
    if (game_.player_)
    {
        const StrategicMap::PlayerMark mark = StrategicMap::MarkPlayer(*game_.player_);
        frame.playerPosition = mark.mapPosition;
        frame.jumpRange = mark.jumpRange;
        const std::optional<std::int32_t> selected = game_.player_->GetSelectedFleetId();
        frame.selectedFleet = selected ? FleetManager::Instance().FindFleet(*selected) : nullptr;
    }
    MapControls::Cursor cursor{game_.cursorX, game_.cursorY};
    MapControls(StrategicMap::Instance(), FleetManager::Instance(), QuestManager::Instance(),
                InterfaceManager::Instance())
        .Update(frame, *game_.input_, cursor);
    game_.cursorX = cursor.x;
    game_.cursorY = cursor.y;
}

void FlightControls::TrackMouseCursor()
{
    if (game_.input_ && !game_.input_->HasPad())
    {
        game_.cursorX = game_.input_->cursor.x;
        game_.cursorY = game_.input_->cursor.y;
    }
}

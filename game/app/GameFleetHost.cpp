/*
 * Looks the player up through its pointer on each call and keeps no copy, so the fleets get the
 * player's present position and scanner range.
 */
#include "game/app/GameFleetHost.h"

#include "game/world/Player.h"

GameFleetHost::GameFleetHost(Player* player, WorldObjects& world) : player_(player), world_(world) {}

Vector4 GameFleetHost::GetPlayerMapPosition() const
{
    return player_ != nullptr ? player_->GetMapPosition().position : Vector4{};
}

float GameFleetHost::GetPlayerScannerRange() const
{
    return player_ != nullptr ? player_->GetScannerRange() : Player::kDefaultScannerRange;
}

void GameFleetHost::AddPlayerPoints(std::int32_t points)
{
    if (player_ != nullptr)
        player_->AddPoints(points);
}

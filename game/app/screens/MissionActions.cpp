#include "game/app/screens/MissionActions.h"

#include "game/app/Game.h"
#include "game/interface/ActionIds.h"
#include "game/world/SpecialObjectPools.h"

void MissionActions::Handle(std::int32_t action)
{
    if (action == ActionIds::kContinueSave)
    {
        game_.Reset();
        SpecialObjectPools::Instance().Init();
        if (!game_.SetupMission(Game::kFromSave, game_.campaign, true))
            game_.missionSetup_.ReturnToMenuScene();
    }
    else if (action == ActionIds::kReset)
    {
        game_.Reset();
    }
    else if (action == ActionIds::kMainMenu)
    {
        game_.Reset();
        game_.StartMenuScene();
    }
    else if (action >= ActionIds::kNewGames && action < ActionIds::kNewGamesEnd)
    {
        game_.Reset();
        SpecialObjectPools::Instance().Init();
        game_.SetupMission(0, action - (ActionIds::kNewGames - 1), true);
    }
}

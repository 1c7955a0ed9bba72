#include "game/app/screens/MissionActions.h"

#include "game/app/Game.h"
#include "game/interface/ActionIds.h"
#include "game/world/SpecialObjectPools.h"

void MissionActions::Handle(std::int32_t action)
{
    if (action == ActionIds::kContinueSave)
    {
        game_.GetMissionSetup().Reset();
        SpecialObjectPools::Instance().Init();
        if (!game_.GetMissionSetup().SetupMission(MissionSetup::kFromSave, game_.campaign, true))
            game_.missionSetup_.ReturnToMenuScene();
    }
    else if (action == ActionIds::kReset)
    {
        game_.GetMissionSetup().Reset();
    }
    else if (action == ActionIds::kMainMenu)
    {
        game_.GetMissionSetup().Reset();
        game_.GetMissionSetup().StartMenuScene();
    }
    else if (action >= ActionIds::kNewGames && action < ActionIds::kNewGamesEnd)
    {
        game_.GetMissionSetup().Reset();
        SpecialObjectPools::Instance().Init();
        game_.GetMissionSetup().SetupMission(0, action - (ActionIds::kNewGames - 1), true);
    }
}

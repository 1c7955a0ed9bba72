/*
 * Turns a menu action into a world reset and then, except for the plain reset, into a saved game,
 * a new game or the menu scene started in the emptied world. Actions outside these ranges do
 * nothing.
 */
#include "game/app/screens/MissionActions.h"

#include "game/app/mission/MissionSetup.h"
#include "game/interface/ActionIds.h"
#include "game/world/SpecialObjectPools.h"

void MissionActions::Handle(std::int32_t action)
{
    if (action == ActionIds::kContinueSave)
    {
        setup_.Reset();
        SpecialObjectPools::Instance().Init();
        // The world is already reset here, so a failed setup has nothing to go back to but the
        // menu scene.
        if (!setup_.SetupMission(MissionSetup::kFromSave, campaign_, true))
            setup_.ReturnToMenuScene();
    }
    else if (action == ActionIds::kReset)
    {
        setup_.Reset();
    }
    else if (action == ActionIds::kMainMenu)
    {
        setup_.Reset();
        setup_.StartMenuScene();
    }
    else if (action >= ActionIds::kNewGames && action < ActionIds::kNewGamesEnd)
    {
        setup_.Reset();
        SpecialObjectPools::Instance().Init();
        // Action 100 starts mission 1 and action 109 starts mission 10.
        setup_.SetupMission(0, action - (ActionIds::kNewGames - 1), true);
    }
}

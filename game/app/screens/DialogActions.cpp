/*
 * Routes screen actions to the dialog player, which runs both transmissions and quest videos, and
 * to whatever the context key applies to at that moment. Quest videos are looked up in the quest
 * manager and all started in the same mode. The object keeps no progress of its own: it asks the
 * players for their state on each action and reaches the rest through references and a callback.
 * Actions it does not know are ignored.
 */
#include "game/app/screens/DialogActions.h"

#include "game/app/DialogPlayer.h"
#include "game/app/GameParts.h"
#include "game/app/GameSoundManager.h"
#include "game/app/MoviePlayer.h"
#include "game/app/QuestManager.h"
#include "game/app/mission/CarrierDocking.h"
#include "game/interface/ActionIds.h"
#include "game/world/Player.h"

namespace
{
    constexpr std::int32_t kGameQuestVideoMode = 1;
}

void DialogActions::Handle(std::int32_t action)
{
    DialogPlayer& dialogs = DialogPlayer::Instance();
    switch (action)
    {
    case ActionIds::kPauseDialog:
        dialogs.Pause();
        break;
    case ActionIds::kResumeDialog:
        dialogs.Resume();
        break;
    // One key serves four purposes, tried in a fixed order: an active dialog comes first, then a
    // running movie, then a carrier nearby, and last the turn to the target. With a movie playing
    // beside a carrier, for example, the key finishes the movie and no docking begins.
    case ActionIds::kContext:
        if (dialogs.IsActive())
        {
            dialogs.NextLine();
            dialogs.Stop();
        }
        else if (!MoviePlayer::Instance().IsStopped())
            state_.finishMovie();
        else if (state_.nearbyCarrier != nullptr)
            state_.docking.StartDockingApproach(*state_.nearbyCarrier);
        else if (state_.parts.player)
            state_.parts.player->ToggleTurnToTarget();
        break;
    case ActionIds::kStartQuestVideo:
        dialogs.Start(QuestManager::Instance().GetQuestVideo(QuestManager::kStartVideo), kGameQuestVideoMode);
        break;
    case ActionIds::kEndQuestVideo:
        dialogs.Start(QuestManager::Instance().GetQuestVideo(QuestManager::kEndVideo), kGameQuestVideoMode);
        break;
    case ActionIds::kFailQuestVideo:
        dialogs.Start(QuestManager::Instance().GetQuestVideo(QuestManager::kFailVideo), kGameQuestVideoMode);
        break;
    case ActionIds::kReplayQuestVideo:
        dialogs.Start(QuestManager::Instance().GetChosenVideo(), kGameQuestVideoMode);
        break;
    case ActionIds::kLeaveQuestVideo:
    {
        // Volumes never ducked keep what the player set since.
        const bool ducked = dialogs.IsDucked();
        dialogs.Abort();
        if (ducked && state_.parts.sounds)
            state_.parts.sounds->RestoreVolumes();
        break;
    }
    case ActionIds::kMainMenu:
        dialogs.Abort();
        break;
    default:
        break;
    }
}

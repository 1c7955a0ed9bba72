/*
 * Passes the quest log's and the quest details' actions on to QuestManager. The action number
 * itself carries the quest: what remains after the start of its range is taken off. Other actions
 * are ignored.
 */
#include "game/app/screens/QuestActions.h"

#include "game/app/DialogPlayer.h"
#include "game/app/QuestManager.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceManager.h"

void QuestActions::Handle(InterfaceManager& interface, std::int32_t action)
{
    QuestManager& quests = QuestManager::Instance();
    const bool moviesEnabled = DialogPlayer::Instance().IsMovieEnabled();
    if (action == ActionIds::kQuestLog)
        quests.ShowJournal(interface);
    else if (action == ActionIds::kQuestLogUp)
        quests.ScrollUp(interface, false);
    else if (action == ActionIds::kQuestLogDown)
        quests.ScrollDown(interface, false);
    else if (action >= ActionIds::kQuestsFromLog && action < ActionIds::kQuestDetails)
    {
        // Done before the details open, and only for quests picked in the log, not for those from
        // kQuestDetails on.
        quests.RememberFocus(interface);
        // Action 10007 shows quest 7, as does 20007 in the branch below.
        quests.ShowQuestDetails(interface, action - ActionIds::kQuestsFromLog, moviesEnabled);
    }
    else if (action >= ActionIds::kQuestDetails && action < ActionIds::kQuestsEnd)
        quests.ShowQuestDetails(interface, action - ActionIds::kQuestDetails, moviesEnabled);
}

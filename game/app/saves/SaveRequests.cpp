#include "game/app/saves/SaveRequests.h"

#include "game/app/CampaignList.h"
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/GameStateDocument.h"
#include "game/app/HudMessages.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/SaveManager.h"
#include "game/app/ScreenWork.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/Ship.h"
#include "game/world/SpecialObjectPools.h"

#include "core/DataWriter.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <cstdio>
#include <utility>

namespace
{
    // The HUD message that a finished save shows, and for how long.
    constexpr std::int32_t kGameSavedMessage = 58;
    constexpr float kGameSavedMessageSeconds = 2.0f;
} // namespace

bool SaveRequests::UpdatePendingStart(float seconds)
{
    if (game_.pendingNewMission)
    {
        game_.startCountdown -= seconds;
        // A later chapter starts from the save made when it was reached: the
        // save manager takes one request at a time, so the start waits on
        // the briefing until the running one is answered.
        if (game_.startCountdown > 0.0f || (game_.chapter != 1 && !game_.IsIdleIgnoringLock()))
            return false;
        game_.pendingNewMission = false;
        SpecialObjectPools::Instance().Init();
        if (game_.chapter == 1)
        {
            game_.GetMissionSetup().Reset();
            game_.GetMissionSetup().SetupMission(0, game_.campaign, false);
            game_.SetStartButtonReady(true);
        }
        else
        {
            game_.saveLoadPending = SaveManager::Instance().LoadGame(game_.campaign, game_.chapter, false);
        }
        return true;
    }
    if (game_.pendingSaveLoad)
    {
        game_.startCountdown -= seconds;
        if (game_.startCountdown > 0.0f || !game_.IsIdleIgnoringLock())
            return false;
        game_.pendingSaveLoad = false;
        SpecialObjectPools::Instance().Init();
        chapterBeforeSavedGame_ = game_.chapter;
        game_.chapter = 0;
        game_.saveLoadPending = SaveManager::Instance().LoadGame(game_.campaign, 0, true);
        return true;
    }
    return false;
}

std::int32_t SaveRequests::TakeSaveResult()
{
    SaveManager& saves = SaveManager::Instance();
    const std::int32_t result = saves.GetState();
    if (result == SaveManager::kPending)
        return result;
    saves.ResetState();
    return result;
}

void SaveRequests::PollSaveResult()
{
    if (!game_.savePending)
        return;
    const std::int32_t result = TakeSaveResult();
    if (result == SaveManager::kPending)
        return;
    if (result == SaveManager::kSucceeded)
        HudMessages::Instance().Add(kGameSavedMessage, 0, 0, 0, 0, kGameSavedMessageSeconds, true);
    SaveManager::Instance().Close();
    game_.savePending = false;
}

bool SaveRequests::PollProfile()
{
    if (game_.profileLoadPending)
    {
        const std::int32_t result = TakeSaveResult();
        if (result == SaveManager::kPending)
            return true;
        if (result == SaveManager::kSucceeded)
        {
            GameOptions::Instance().ApplyLoadedProfile();
            game_.GetDisplaySettings().ApplyStereoSettings();
            game_.GetDisplaySettings().ApplyCinemaSettings();
            game_.GetDisplaySettings().RefreshSunLight();
        }
        SaveManager::Instance().Close();
        game_.profileLoadPending = false;
        game_.RegisterListeners();
        return true;
    }
    if (game_.profileSavePending)
    {
        if (TakeSaveResult() == SaveManager::kPending)
            return true;
        SaveManager::Instance().Close();
        game_.profileSavePending = false;
        return true;
    }
    return false;
}

bool SaveRequests::PollSlotList()
{
    if (!game_.slotListRequested)
        return false;
    if (TakeSaveResult() == SaveManager::kPending)
        return true;
    game_.slotListRequested = false;
    std::vector<std::int32_t> savedChapters;
    for (const std::uint32_t slot : SaveManager::Instance().GetSlotNumbers())
    {
        std::int32_t slotCampaign = 0;
        std::int32_t slotChapter = 0;
        if (SaveManager::SplitSlotNumber(slot, slotCampaign, slotChapter) && slotCampaign == game_.campaign)
            savedChapters.push_back(slotChapter);
    }
    CampaignList::Instance().UnlockChapters(InterfaceManager::Instance(), savedChapters, game_.chapter);
    return false;
}

void SaveRequests::FinishSaveLoad(bool loaded)
{
    const std::int32_t chosenChapter = std::exchange(chapterBeforeSavedGame_, -1);
    // A file that came whole but does not read as a save is damaged: it is
    // refused before the running scene is cleared for it.
    if (loaded && SaveManager::Instance().ParseLoaded())
    {
        game_.GetMissionSetup().Reset();
        if (!game_.GetMissionSetup().SetupMission(MissionSetup::kFromSave, game_.campaign, false))
            game_.missionSetup_.ReturnToMenuScene();
        return;
    }
    if (game_.inChapter)
    {
        InterfaceManager::Instance().pendingAction = ActionIds::kMainMenu;
        game_.HandleScreenActions();
    }
    std::int32_t returnScreen = ScreenId::kMainMenu;
    if (!game_.inChapter && chosenChapter > 0)
    {
        game_.chapter = chosenChapter;
        returnScreen = ScreenId::kPlayedChapter;
    }
    game_.noticeActions_.ShowSaveLoadFailedNotice(returnScreen);
}

void SaveRequests::LoadStateFile(const String& path, bool fullState)
{
    if (GameStateDocument(game_, game_.shipSurroundings_.get()).ReadFile(path, fullState))
        game_.GetMissionSetup().FinishLoad(fullState);
}

void SaveRequests::ReadStateFromStream(Stream& stream, std::int32_t encoding)
{
    if (GameStateDocument(game_, game_.shipSurroundings_.get()).ReadStream(stream, encoding, true))
        game_.GetMissionSetup().FinishLoad(true);
}

bool SaveRequests::SaveToFile(std::int32_t number)
{
    char path[48];
    std::snprintf(path, sizeof(path), "savegames/save%d.tml", number);
    std::unique_ptr<DataWriter> writer = OpenDataWriter(String(path), PT_TML);
    if (!writer || !game_.GetStateSaves().WriteState(writer.get()))
        return false;
    return writer->Close(true) != 0;
}

bool SaveRequests::LoadFromFile(std::int32_t number)
{
    char path[48];
    std::snprintf(path, sizeof(path), "savegames/save%d.tml", number);
    const String name(path);
    if (!GetResourceManager().FileExists(Path::Normalized(name), false))
        return false;
    LoadStateFile(name, true);
    return true;
}

bool SaveRequests::PollSaveLoad()
{
    if (!game_.saveLoadPending)
        return false;
    const std::int32_t result = TakeSaveResult();
    if (result == SaveManager::kPending)
        return true;
    game_.saveLoadPending = false;
    // The loaded bytes are parsed before the manager lets them go.
    FinishSaveLoad(result == SaveManager::kSucceeded);
    // The saved chapter is known once its game has loaded: the briefing
    // that waited for it names the chapter and its task.
    if (result == SaveManager::kSucceeded && game_.GetCurrentScreenId() == MenuScreenTexts::kBriefingScreen)
        game_.briefingActions_.ShowChapterTexts(false, false);
    SaveManager::Instance().Close();
    game_.inputReady = true;
    game_.SetStartButtonReady(true);
    return true;
}

void SaveRequests::RequestSlotList()
{
    if (SaveManager::Instance().RequestSlotList())
        game_.slotListRequested = true;
}

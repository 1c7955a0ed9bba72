#include "game/app/saves/SaveRequests.h"

#include "game/app/CampaignList.h"
#include "game/app/GameOptions.h"
#include "game/app/HudMessages.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/SaveManager.h"
#include "game/app/ScreenWork.h"
#include "game/app/menus/DisplaySettings.h"
#include "game/app/mission/MissionSetup.h"
#include "game/app/saves/DamagedProfile.h"
#include "game/app/saves/GameStateSaves.h"
#include "game/app/screens/BriefingActions.h"
#include "game/app/screens/NoticeActions.h"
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
#include <string>
#include <utility>

namespace
{
    // The HUD message that a finished save shows, and for how long.
    constexpr std::int32_t kGameSavedMessage = 58;
    constexpr float kGameSavedMessageSeconds = 2.0f;
} // namespace

bool SaveRequests::UpdatePendingStart(float seconds)
{
    if (state_.pendingNewMission)
    {
        state_.startCountdown -= seconds;
        // A later chapter starts from the save made when it was reached: the
        // save manager takes one request at a time, so the start waits on
        // the briefing until the running one is answered.
        if (state_.startCountdown > 0.0f || (state_.chapter != 1 && !state_.isIdleIgnoringLock()))
            return false;
        state_.pendingNewMission = false;
        SpecialObjectPools::Instance().Init();
        if (state_.chapter == 1)
        {
            state_.missionSetup.Reset();
            state_.missionSetup.SetupMission(0, state_.campaign, false);
            state_.setStartButtonReady(true);
        }
        else
        {
            StartSaveLoad(state_.chapter, false);
        }
        return true;
    }
    if (state_.pendingSaveLoad)
    {
        state_.startCountdown -= seconds;
        if (state_.startCountdown > 0.0f || !state_.isIdleIgnoringLock())
            return false;
        state_.pendingSaveLoad = false;
        SpecialObjectPools::Instance().Init();
        chapterBeforeSavedGame_ = state_.chapter;
        state_.chapter = 0;
        StartSaveLoad(0, true);
        return true;
    }
    return false;
}

void SaveRequests::StartSaveLoad(std::int32_t chapter, bool autosave)
{
    state_.saveLoadPending = SaveManager::Instance().LoadGame(state_.campaign, chapter, autosave);
    if (state_.saveLoadPending)
        return;
    // The start waited until no request ran, so a refusal is a fault of its
    // own (the manager named it): the player learns that nothing loaded.
    FinishSaveLoad(false);
    state_.inputReady = true;
    state_.setStartButtonReady(true);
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
    if (!state_.savePending)
        return;
    const std::int32_t result = TakeSaveResult();
    if (result == SaveManager::kPending)
        return;
    if (result == SaveManager::kSucceeded)
        HudMessages::Instance().Add(kGameSavedMessage, 0, 0, 0, 0, kGameSavedMessageSeconds, true);
    SaveManager::Instance().Close();
    state_.savePending = false;
}

bool SaveRequests::PollProfile()
{
    if (state_.profileLoadPending)
    {
        const std::int32_t result = TakeSaveResult();
        if (result == SaveManager::kPending)
            return true;
        SaveManager& saves = SaveManager::Instance();
        // No profile at all is a first start; one that is there but does not
        // read is damaged.
        std::string refused;
        if (result == SaveManager::kSucceeded)
            refused = GameOptions::Instance().ApplyLoadedProfile();
        else if (saves.LoadedFileExists())
            refused = saves.GetLoadFault();
        if (result == SaveManager::kSucceeded && refused.empty())
        {
            state_.displaySettings.ApplyStereoSettings();
            state_.displaySettings.ApplyCinemaSettings();
            state_.displaySettings.RefreshSunLight();
        }
        saves.Close();
        if (!refused.empty())
            state_.noticeActions.QueueProfileNotice(DamagedProfile::Keep(refused, GameOptions::Instance()));
        state_.profileLoadPending = false;
        state_.registerListeners();
        return true;
    }
    if (state_.profileSavePending)
    {
        if (TakeSaveResult() == SaveManager::kPending)
            return true;
        SaveManager::Instance().Close();
        state_.profileSavePending = false;
        return true;
    }
    return false;
}

bool SaveRequests::PollSlotList()
{
    // A list asked for now is taken from the next frame on, as one asked for
    // by a screen's start is.
    if (RequestWantedSlotList())
        return true;
    if (!state_.slotListRequested)
        return false;
    if (TakeSaveResult() == SaveManager::kPending)
        return true;
    state_.slotListRequested = false;
    std::vector<std::int32_t> savedChapters;
    for (const std::uint32_t slot : SaveManager::Instance().GetSlotNumbers())
    {
        std::int32_t slotCampaign = 0;
        std::int32_t slotChapter = 0;
        if (SaveManager::SplitSlotNumber(slot, slotCampaign, slotChapter) && slotCampaign == state_.campaign)
            savedChapters.push_back(slotChapter);
    }
    CampaignList::Instance().UnlockChapters(InterfaceManager::Instance(), savedChapters, state_.chapter);
    return false;
}

void SaveRequests::FinishSaveLoad(bool loaded)
{
    const std::int32_t chosenChapter = std::exchange(chapterBeforeSavedGame_, -1);
    // A file that came whole but does not read as a save is damaged: it is
    // refused before the running scene is cleared for it.
    if (loaded)
    {
        if (SaveManager::Instance().ParseLoaded())
        {
            state_.missionSetup.Reset();
            if (!state_.missionSetup.SetupMission(MissionSetup::kFromSave, state_.campaign, false))
                state_.missionSetup.ReturnToMenuScene();
            return;
        }
        ReportRefusedLoad();
    }
    if (state_.inChapter)
    {
        InterfaceManager::Instance().pendingAction = ActionIds::kMainMenu;
        state_.handleScreenActions();
    }
    // Back where the saved game was asked for: the chapter list, or the
    // played chapter's choice, which can still start the chapter anew.
    std::int32_t returnScreen = ScreenId::kMainMenu;
    if (!state_.inChapter)
    {
        if (chosenChapter > 0)
            state_.chapter = chosenChapter;
        if (const std::int32_t askedFrom = state_.briefingActions.GetSavedGameAskedFrom(); askedFrom != ScreenId::kNone)
            returnScreen = askedFrom;
    }
    state_.noticeActions.ShowSaveLoadFailedNotice(returnScreen);
}

void SaveRequests::ReportRefusedLoad()
{
    const SaveManager& saves = SaveManager::Instance();
    const bool exists = saves.LoadedFileExists();
    std::fprintf(stderr, "Saved game [%s] not loaded: %s%s\n", saves.GetLoadedFilePath().CStr(),
                 saves.GetLoadFault().c_str(), exists ? "; the file is kept as it is" : "");
}

bool SaveRequests::LoadStateFile(const String& path, bool fullState)
{
    if (!state_.stateDocument().ReadFile(path, fullState))
        return false;
    state_.missionSetup.FinishLoad(fullState);
    return true;
}

void SaveRequests::ReadStateFromStream(Stream& stream, std::int32_t encoding)
{
    if (state_.stateDocument().ReadStream(stream, encoding, true))
        state_.missionSetup.FinishLoad(true);
}

bool SaveRequests::SaveToFile(std::int32_t number)
{
    char path[48];
    std::snprintf(path, sizeof(path), "savegames/save%d.tml", number);
    std::unique_ptr<DataWriter> writer = OpenDataWriter(String(path), PT_TML);
    if (!writer || !state_.stateSaves.WriteState(writer.get()))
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
    if (!state_.saveLoadPending)
        return false;
    const std::int32_t result = TakeSaveResult();
    if (result == SaveManager::kPending)
        return true;
    state_.saveLoadPending = false;
    if (result != SaveManager::kSucceeded)
        ReportRefusedLoad();
    // The loaded bytes are parsed before the manager lets them go.
    FinishSaveLoad(result == SaveManager::kSucceeded);
    // The saved chapter is known once its game has loaded: the briefing
    // that waited for it names the chapter and its task.
    if (result == SaveManager::kSucceeded && state_.currentScreenId() == MenuScreenTexts::kBriefingScreen)
        state_.briefingActions.ShowChapterTexts(false, false);
    SaveManager::Instance().Close();
    state_.inputReady = true;
    state_.setStartButtonReady(true);
    return true;
}

void SaveRequests::RequestSlotList()
{
    slotListWanted_ = true;
    RequestWantedSlotList();
}

bool SaveRequests::RequestWantedSlotList()
{
    // A request still running (the profile save of options just changed)
    // keeps the slot list waiting: its chapters are unlocked once it comes.
    if (!slotListWanted_ || !state_.isIdleIgnoringLock())
        return false;
    slotListWanted_ = false;
    state_.slotListRequested = SaveManager::Instance().RequestSlotList();
    return state_.slotListRequested;
}

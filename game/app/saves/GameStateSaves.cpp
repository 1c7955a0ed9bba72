#include "game/app/saves/GameStateSaves.h"

#include "game/app/GameParts.h"
#include "game/app/SaveManager.h"
#include "game/app/saves/SaveRequests.h"
#include "game/logic/LogicManager.h"
#include "game/world/Player.h"

#include "vfs/DataFormat.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <cstdio>

bool GameStateSaves::WriteState(DataWriter* writer)
{
    if (writer == nullptr)
        return false;
    return state_.stateDocument().Write(*writer);
}

void GameStateSaves::ReadState(DataReader& reader, bool fullState)
{
    state_.stateDocument().Read(reader, fullState);
}

std::unique_ptr<MemoryStream> GameStateSaves::SaveStateToStream(std::int32_t encoding)
{
    return state_.stateDocument().WriteToStream(encoding);
}

bool GameStateSaves::LoadMissionFile(std::int32_t mission)
{
    char path[48];
    std::snprintf(path, sizeof(path), "Parameters/xpack%d.bml", mission);
    const String name(path);
    if (!GetResourceManager().FileExists(Path::Normalized(name), false))
        return false;
    // The menus' scene goes on without its fly-by; a mission would be empty.
    if (!state_.saveRequests.LoadStateFile(name, false) && mission != kMenuSceneMission)
        refusedFiles_.push_back(name);
    return true;
}

bool GameStateSaves::SaveGame(std::int32_t campaign, std::int32_t chapter, bool autosave)
{
    SaveManager& saves = SaveManager::Instance();
    saves.SetPlaySeconds(state_.parts.player ? state_.parts.player->GetStats().GetPlaySeconds() : 0);
    SavePartList& parts = saves.NewParts();
    parts.push_back(SavePart{SavePart::kLogic, PT_BINARY, LogicManager::Instance().WriteState()});
    parts.push_back(SavePart{SavePart::kGameState, PT_BML, SaveStateToStream(PT_BML)});
    return saves.Save(campaign, chapter, autosave);
}

bool GameStateSaves::ApplyLoadedSave()
{
    SaveManager& saves = SaveManager::Instance();
    if (!saves.ParseLoaded())
        return false;
    if (SavePartList* parts = saves.GetParts())
    {
        for (SavePart& part : *parts)
        {
            if (!part.stream)
                continue;
            if (part.kind == SavePart::kLogic)
                LogicManager::Instance().ReadState(*part.stream);
            else if (part.kind == SavePart::kGameState)
                state_.saveRequests.ReadStateFromStream(*part.stream, part.format);
        }
    }
    state_.lock = false;
    return true;
}

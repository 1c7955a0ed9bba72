/*
 * Writes and reads the mission's state, alone or as one part of a save game. SaveGame pairs the
 * logic's stream with the state document and gives both to the save manager; ApplyLoadedSave hands
 * each part back to its reader. Mission files take the same reading path through SaveRequests, but
 * without full state.
 */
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

// Reads the document only; the FinishLoad step that SaveRequests runs after its own reads is not
// part of this.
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
    // Mission 3 gives "Parameters/xpack3.bml"; the longest 32-bit number needs 32 bytes with the
    // terminator, so 48 suffice.
    char path[48];
    std::snprintf(path, sizeof(path), "Parameters/xpack%d.bml", mission);
    const String name(path);
    // The menus' scene (number 0, or below without a campaign) goes on
    // without its fly-by; a mission would be empty.
    const bool needed = mission > kMenuSceneMission;
    if (!GetResourceManager().FileExists(Path::Normalized(name), false))
    {
        if (needed)
        {
            std::fprintf(stderr, "Mission file [%s] is missing\n", path);
            refusedFiles_.push_back(name);
        }
        return false;
    }
    // The result tells only that the file exists: one that fails to read still returns true, and
    // for a real mission shows up in the refused list.
    if (!state_.saveRequests.LoadStateFile(name, false) && needed)
        refusedFiles_.push_back(name);
    return true;
}

bool GameStateSaves::SaveGame(std::int32_t campaign, std::int32_t chapter, bool autosave)
{
    SaveManager& saves = SaveManager::Instance();
    saves.SetPlaySeconds(state_.parts.player ? state_.parts.player->GetStats().GetPlaySeconds() : 0);
    // The parts must be in the list before Save is called, and ApplyLoadedSave walks its list in
    // order, matching each by kind.
    SavePartList& parts = saves.NewParts();
    parts.push_back(SavePart{SavePart::kLogic, PT_BINARY, LogicManager::Instance().WriteState()});
    parts.push_back(SavePart{SavePart::kGameState, PT_BML, SaveStateToStream(PT_BML)});
    return saves.Save(campaign, chapter, autosave);
}

bool GameStateSaves::ApplyLoadedSave()
{
    SaveManager& saves = SaveManager::Instance();
    // Parsing comes before the parts are fetched; on failure neither the logic, the game state nor
    // the lock is touched.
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

#pragma once

#include "game/app/GameStateDocument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class DataReader;
class DataWriter;
class MemoryStream;
class SaveRequests;
struct GameParts;

// The mission's state document (GameStateDocument) and the save games made
// of the logic's stream and that document. Main thread only.
class GameStateSaves
{
public:
    // What the saves use of the game: the player's play time, the requests
    // that read a state back, the mission logic's lock a loaded save lifts,
    // and the game's state document.
    struct State
    {
        const GameParts& parts;
        SaveRequests& saveRequests;
        bool& lock;
        std::function<GameStateDocument()> stateDocument;
    };

    explicit GameStateSaves(State state) : state_(std::move(state)) {}

    // Nothing for a null writer; false when the writer refuses the header.
    bool WriteState(DataWriter* writer);
    // fullState for save games; mission files give ships without saved state.
    void ReadState(DataReader& reader, bool fullState);
    // PT_BML or PT_TML; null for any other encoding.
    std::unique_ptr<MemoryStream> SaveStateToStream(std::int32_t encoding);
    // The menus' scene reads the file of mission 0.
    static constexpr std::int32_t kMenuSceneMission = 0;

    // False when "Parameters/xpack<mission>.bml" does not exist. A mission's
    // file that is missing or of which no copy reads whole joins
    // GetRefusedFiles, unless it is the menus' scene's (a number below 1).
    bool LoadMissionFile(std::int32_t mission);
    // The missions' files that could not be read: the game cannot go on.
    const std::vector<String>& GetRefusedFiles() const { return refusedFiles_; }
    // The save manager's acceptance of the save.
    bool SaveGame(std::int32_t campaign, std::int32_t chapter, bool autosave);
    // False when the save manager has no loaded save to hand over.
    bool ApplyLoadedSave();

private:
    State state_;
    std::vector<String> refusedFiles_;
};

#pragma once

#include <cstdint>
#include <memory>

class DataReader;
class DataWriter;
class Game;
class MemoryStream;

// The mission's state document (GameStateDocument) and the save games made
// of the logic's stream and that document. Main thread only.
class GameStateSaves
{
public:
    explicit GameStateSaves(Game& game) : game_(game) {}

    // Nothing for a null writer; false when the writer refuses the header.
    bool WriteState(DataWriter* writer);
    // fullState for save games; mission files give ships without saved state.
    void ReadState(DataReader& reader, bool fullState);
    // PT_BML or PT_TML; null for any other encoding.
    std::unique_ptr<MemoryStream> SaveStateToStream(std::int32_t encoding);
    // False when "Parameters/xpack<mission>.bml" does not exist.
    bool LoadMissionFile(std::int32_t mission);
    // The save manager's acceptance of the save.
    bool SaveGame(std::int32_t campaign, std::int32_t chapter, bool autosave);
    // False when the save manager has no loaded save to hand over.
    bool ApplyLoadedSave();

private:
    Game& game_;
};

#pragma once

#include "game/app/GameStateDocument.h"

#include <cstdint>
#include <functional>
#include <utility>

class BriefingActions;
class DisplaySettings;
class GameStateSaves;
class MissionSetup;
class NoticeActions;
class Stream;
class String;

// The save manager's requests as the frame follows them: the save, the
// profile, the slot list and the save load, each acting once its answer
// arrived; and the saves outside the slots. Main thread only.
class SaveRequests
{
public:
    // What the requests read and set of the game: the flags of the running
    // requests and of the waiting start, the chosen campaign and chapter,
    // the rooms an answer goes on to, and the game's own steps they call.
    struct State
    {
        bool& pendingNewMission;
        bool& pendingSaveLoad;
        float& startCountdown;
        std::int32_t& campaign;
        std::int32_t& chapter;
        const bool& inChapter;
        bool& inputReady;
        bool& saveLoadPending;
        bool& savePending;
        bool& profileLoadPending;
        bool& profileSavePending;
        bool& slotListRequested;
        MissionSetup& missionSetup;
        DisplaySettings& displaySettings;
        GameStateSaves& stateSaves;
        NoticeActions& noticeActions;
        BriefingActions& briefingActions;
        std::function<bool()> isIdleIgnoringLock;
        std::function<void(bool ready)> setStartButtonReady;
        std::function<void()> registerListeners;
        std::function<void()> handleScreenActions;
        std::function<std::int32_t()> currentScreenId;
        std::function<GameStateDocument()> stateDocument;
    };

    explicit SaveRequests(State state) : state_(std::move(state)) {}

    // The briefing's start, a new chapter or the saved game, once the
    // briefing has shown for its moment and the save manager is free to
    // load: until then the request waits. True in the frame it starts.
    bool UpdatePendingStart(float seconds);
    // The save manager's answer to one request: 0 while it runs; otherwise
    // the answer, with the manager made ready for the next request.
    std::int32_t TakeSaveResult();
    // The save-manager requests, each acting once its result arrived. True
    // while the request runs and in the frame it acts (the profile, the slot
    // list and the save load keep the interface still meanwhile).
    void PollSaveResult();
    bool PollProfile();
    bool PollSlotList();
    // The save load's answer: the loaded mission, or the menus again.
    bool PollSaveLoad();
    // Asks for the save slots once no other request runs; PollSlotList
    // takes the answer.
    void RequestSlotList();
    // The save manager's finished load: the saved mission, or a notice that
    // it could not be read (missing, cut off or damaged), closing to the
    // screen the saved game was asked for from (the played chapter's choice
    // can still start the chapter anew), or to the main menu from a chapter.
    void FinishSaveLoad(bool loaded);
    // False when the file does not read whole.
    bool LoadStateFile(const String& path, bool fullState);
    void ReadStateFromStream(Stream& stream, std::int32_t encoding);
    // "savegames/save<number>.tml" in the XML form, outside the save slots.
    bool SaveToFile(std::int32_t number);
    bool LoadFromFile(std::int32_t number);

private:
    // The load of a later chapter's save or of the autosave; a refused one
    // shows that the save could not be loaded.
    void StartSaveLoad(std::int32_t chapter, bool autosave);
    // True when it asked for the list.
    bool RequestWantedSlotList();
    // The line on stderr (and so in the log) that names the save the last
    // load could not take, and why.
    static void ReportRefusedLoad();

    State state_;
    bool slotListWanted_ = false;
    // The chapter chosen before the saved game's load set none, for its
    // start anew should the load fail.
    std::int32_t chapterBeforeSavedGame_ = -1;
};

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class GameStateSaves;
class HyperjumpSequence;
struct GameParts;

// The strategic map's hyperjump as it flies: one step of the jumped
// ship's way each frame, with its save or chapter change at arrival. Main
// thread only.
class HyperjumpFlight
{
public:
    // What the jump uses of the game: the player, the jump it makes on
    // first use, the values a save at arrival reads and sets, the target
    // flags it clears, the saves, and the game's music and screens.
    struct State
    {
        const GameParts& parts;
        std::unique_ptr<HyperjumpSequence>& hyperjump;
        const std::int32_t& campaign;
        std::int32_t& chapter;
        std::int32_t& chapterToSave;
        std::int32_t& fleetToSaveChapter;
        float& saveDelay;
        bool& savePending;
        bool& nearestTargetFlag;
        bool& nextMissionTargetFlag;
        GameStateSaves& stateSaves;
        std::function<bool()> isIdle;
        std::function<void(bool keepPlaying)> chooseMusic;
        std::function<void(std::int32_t screenId, bool immediate)> showScreen;
        std::function<std::int32_t()> currentScreenId;
    };

    explicit HyperjumpFlight(State state) : state_(std::move(state)) {}

    // The strategic map's hyperjump: one step of the jumped ship's way to
    // the target each frame, with its save or chapter change at arrival.
    void Update(float seconds);
    // Hyperjump: it holds the player, so it goes first.
    void SaveAtJumpArrival();
    void FinishHyperjump();

private:
    State state_;
};

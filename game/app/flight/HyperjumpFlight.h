#pragma once

#include <cstdint>

class Game;

// The strategic map's hyperjump as it flies: one step of the jumped
// ship's way each frame, with its save or chapter change at arrival. Main
// thread only.
class HyperjumpFlight
{
public:
    explicit HyperjumpFlight(Game& game) : game_(game) {}

    // The strategic map's hyperjump: one step of the jumped ship's way to
    // the target each frame, with its save or chapter change at arrival.
    void Update(float seconds);
    // Hyperjump: it holds the player, so it goes first.
    void SaveAtJumpArrival();
    void FinishHyperjump();

private:
    Game& game_;
};

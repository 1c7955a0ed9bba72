#pragma once

#include <cstdint>

class MissionSetup;

// The menu actions that reset the world and start a mission, a saved
// game or the menus' background scene. Main thread only.
class MissionActions
{
public:
    // campaign is the game's: the one chosen, whose save a continued game
    // loads.
    MissionActions(MissionSetup& setup, const std::int32_t& campaign) : setup_(setup), campaign_(campaign) {}

    // The menu actions that reset the world and start a mission, a saved
    // game or the menus' background scene.
    void Handle(std::int32_t action);

private:
    MissionSetup& setup_;
    const std::int32_t& campaign_;
};

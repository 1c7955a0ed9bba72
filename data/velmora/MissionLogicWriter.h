#pragma once

// Writes the mission logic streams: "Logic/Logic30.lgc" for the menu's
// background scene and "Logic/Logic1.lgc" for the first mission (start
// message, transmission, quest goal, the win once the raiders are gone and
// the game over when the player or the carrier is lost).

class DemoSetFolder;

class MissionLogicWriter
{
public:
    static bool Write(const DemoSetFolder& folder);
};

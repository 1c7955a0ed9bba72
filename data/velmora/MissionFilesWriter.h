#pragma once

// Writes the mission files the game reads at a mission's start:
// "Parameters/xpack0.bml", the menu's background fly-by, and
// "Parameters/xpack1.bml", the first mission: the backdrop, sun and planets,
// the parties and the light, the player's fighter beside the home carrier,
// the raiders already in the sector and the raider fleet on the strategic
// map, whose ships the same file holds as its ship file (tier 1).

class DemoSetFolder;

class MissionFilesWriter
{
public:
    static bool Write(const DemoSetFolder& folder);
};

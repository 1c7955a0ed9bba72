#pragma once

class AchievementButtons;
class FlightCommands;
class GameSoundManager;
class InputControls;
class Player;

// What the game makes and hands to the rooms that use it: the player, the
// player's input, the flight's commands, the game's sounds and the
// achievements' buttons. Each is
// null until the game made it (the input stays null without input devices,
// the achievements until the service listeners are registered) and again
// once the game shut it down. Main thread only.
struct GameParts
{
    Player* player = nullptr;
    InputControls* input = nullptr;
    FlightCommands* flightCommands = nullptr;
    GameSoundManager* sounds = nullptr;
    AchievementButtons* achievements = nullptr;
};

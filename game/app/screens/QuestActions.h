#pragma once

#include <cstdint>

class Game;
class InterfaceManager;

// The quest log and a quest's details, from the log or the map. Main
// thread only.
class QuestActions
{
public:
    explicit QuestActions(Game& game) : game_(game) {}

    void Handle(InterfaceManager& interface, std::int32_t action);

private:
    Game& game_;
};

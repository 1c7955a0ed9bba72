#pragma once

#include <cstdint>

class InterfaceManager;

// The quest log and a quest's details, from the log or the map. Main
// thread only.
class QuestActions
{
public:
    void Handle(InterfaceManager& interface, std::int32_t action);
};

#pragma once

#include "game/world/StrategicMap.h"

#include <vector>

class QuestManager;

// The markers of the quests still running, one per shown objective, at
// their points in the map's current view.
std::vector<StrategicMap::Marker> CollectQuestMapMarkers(const QuestManager& quests, const StrategicMap& map);

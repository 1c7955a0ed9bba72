/*
 * Turns the active quests' shown objectives into marker quads and map points, using one snapshot
 * of the map's view for all of them.
 */
#include "game/app/QuestMapMarkers.h"

#include "game/app/QuestManager.h"
#include "game/logic/Quest.h"

std::vector<StrategicMap::Marker> CollectQuestMapMarkers(const QuestManager& quests, const StrategicMap& map)
{
    QuestMapView view;
    view.originX = map.GetPanelPosition().x;
    view.originY = map.GetPanelPosition().y;
    view.offsetX = map.GetCentreOffset().x;
    view.offsetY = map.GetCentreOffset().y;
    // The map's centre is a two-component vector whose y holds the world z.
    view.centreX = map.GetCentre().x;
    view.centreZ = map.GetCentre().y;
    view.scale = map.GetZoom();
    const QuestFleetLookup& fleets = quests.GetFleetLookup();
    std::vector<StrategicMap::Marker> markers;
    for (std::int32_t index = 0; index < quests.GetQuestCount(); ++index)
    {
        const Quest* quest = quests.GetQuest(index);
        // Completed and failed quests stay in the manager's list, so they are skipped here.
        if (quest->status != Quest::kActive)
            continue;
        const auto count = static_cast<std::size_t>(quest->GetObjectiveCount());
        for (std::size_t objective = 0; objective < count; ++objective)
        {
            if (!quest->IsObjectiveShown(objective, fleets))
                continue;
            // The same fleet lookup decides visibility and position, so both see the same fleets.
            const Vector4 point = quest->GetMarkerMapPosition(objective, view, fleets);
            markers.push_back({quest->GetMarkerQuad(), {point.x, point.y}});
        }
    }
    return markers;
}

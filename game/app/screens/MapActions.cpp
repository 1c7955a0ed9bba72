/*
 * Runs the strategic map from opening to jump order. OpenMap centres the map and cursor on the
 * player and prepares the panel; PickOnMap turns a click into a quest, a fleet or a bare point and
 * works out whether a jump there is allowed. OrderHyperjump later relies on two things the pick
 * left behind: the map's cursor and the player's jump permission. The selected fleet is kept in
 * the shared fleet list, from which RefreshMapShipList builds the panel's text.
 */
#include "game/app/screens/MapActions.h"

#include "game/app/AchievementButtons.h"
#include "game/app/DialogPlayer.h"
#include "game/app/GameParts.h"
#include "game/app/MapPick.h"
#include "game/app/MapShipListText.h"
#include "game/app/QuestManager.h"
#include "game/app/ScreenWork.h"
#include "game/app/TextFieldLines.h"
#include "game/app/mission/CarrierDocking.h"
#include "game/interface/ActionIds.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/TranslationTable.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/MapFleetList.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipEngines.h"
#include "game/world/SolarSystem.h"
#include "game/world/StrategicMap.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <utility>

namespace
{
    constexpr std::int32_t kGameMapShipListField = 1;
    constexpr std::int32_t kGameQuestDetailsScreenKind = 12;
} // namespace

void MapActions::Handle(std::int32_t action)
{
    if (action == ActionIds::kMapPick)
        PickOnMap();
    else if (action == ActionIds::kJump)
        OrderHyperjump();
}

void MapActions::HandleViewAction(std::int32_t action)
{
    StrategicMap& map = StrategicMap::Instance();
    if (action == ActionIds::kCloseMapView)
        map.Close(false);
    else if (action == ActionIds::kOpenMapView)
        map.Open(true);
    else if (action == ActionIds::kQuestLog)
        map.Close(true);
}

void MapActions::OpenMap()
{
    // The map needs a player in free flight and no active dialog; otherwise the flight screen is
    // shown at once and the map's state stays as it was.
    if (DialogPlayer::Instance().IsActive() || !state_.parts.player || !state_.parts.player->IsInFreeFlight())
    {
        state_.showScreen(ScreenId::kFlight, true);
        return;
    }
    StrategicMap& map = StrategicMap::Instance();
    const Vector4& mapPosition = state_.parts.player->GetMapPosition().position;
    // The map is flat: its two coordinates are the world's x and z, and the height y is dropped.
    map.SetCentre({mapPosition.x, mapPosition.z});
    map.SetCursor({mapPosition.x, mapPosition.z});
    map.Open(false);
    state_.cursorX = 0.5f;
    // The cursor's height runs from 0 to the aspect and not to 1, so with an aspect of 0.75 the
    // middle is 0.375.
    state_.cursorY = state_.aspect * 0.5f;
    OpenMapInfo();
}

void MapActions::OpenMapInfo()
{
    InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(ScreenId::kMapPanel);
    if (screen == nullptr)
        return;
    // The button starts hidden because no point has been picked since the map opened; PickOnMap
    // shows it once a jump is allowed.
    ShowJumpButton(screen, false);
    if (InterfaceTextField* field = screen->FindTextField(kGameMapShipListField))
        field->Clear();
    RefreshMapShipList();
}

void MapActions::RefreshMapShipList()
{
    InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(ScreenId::kMapPanel);
    InterfaceTextField* field = screen ? screen->FindTextField(kGameMapShipListField) : nullptr;
    if (field == nullptr)
        return;
    const MapFleetList& list = MapFleetList::Instance();
    // The list is laid out and written in its own font.
    if (list.GetFont() != nullptr)
        field->font = list.GetFont();
    const Fleet* fleet = list.GetSelectedFleet();
    std::vector<MapShipListText::Line> lines;
    for (const MapFleetList::Entry& entry : list.GetEntries())
    {
        // A negative id stands for no ship record and is not looked up. Entries without a record
        // are left out of the list.
        const ShipParams* record =
            entry.shipRecordId >= 0 ? ParameterDatabase::Instance().FindShip(entry.shipRecordId) : nullptr;
        if (record == nullptr)
            continue;
        MapShipListText::Line line{record->name.name, entry.count, 0};
        if (fleet != nullptr)
        {
            const auto& ships = fleet->GetShips();
            // The price comes from the first living ship of this type in the selected fleet. If
            // that ship has no docking bay the line keeps its initial price, even when a later
            // ship of the same type has one.
            const auto first = std::find_if(ships.begin(), ships.end(), [&](const Ship* ship) {
                return ship->IsAlive() && ship->GetParamsId() == entry.shipRecordId;
            });
            if (first != ships.end() && (*first)->GetDockingBay() != nullptr)
                line.salvagePrice = (*first)->GetDockingBay()->GetSalvagePrice();
        }
        lines.push_back(std::move(line));
    }
    TranslationTable& table = GetTranslationTable();
    MapShipListText::Texts texts;
    // These two texts are replaced only if the language has the key, so a missing translation
    // leaves the defaults of Texts in place. The price label and suffix are translated without
    // such a test.
    if (table.HasKey("translateStatisticsLabelMoreKills"))
        texts.more = table.Translate("translateStatisticsLabelMoreKills");
    if (table.HasKey("translateMapShipsCountFormat"))
    {
        String format;
        NarrowFromWide(table.Translate("translateMapShipsCountFormat"), format);
        texts.countFormat = format;
    }
    texts.priceLabel = table.Translate("translateMapLabelShipPrice");
    texts.priceSuffix = table.Translate("translateMapLabelShipPriceSuffix");
    field->SetText(MapShipListText::Build(lines, TextFieldLines(*field), texts));
}

void MapActions::PickOnMap()
{
    StrategicMap& map = StrategicMap::Instance();
    // The flag swallows one click: it is cleared here and the next click picks normally.
    if (map.IsNextClickIgnored())
    {
        map.IgnoreNextClick(false);
        return;
    }
    map.ScreenToCursor({state_.cursorX, state_.cursorY});
    const Vector4 point{map.GetCursor().x, 0.0f, map.GetCursor().y, 1.0f};
    const MapPick::Result pick = MapPick::Find(QuestManager::Instance(), FleetManager::Instance(), point);
    MapFleetList& list = MapFleetList::Instance();
    // A quest wins over a fleet when the pick reports both. Picking a quest or an empty point
    // drops the fleet selection in the list and in the player alike; the two must stay in step.
    if (pick.quest != nullptr)
    {
        // The quest's ID travels inside the action number, so ID 5 becomes kQuestDetails + 5. It
        // is set before the details screen is asked for.
        InterfaceManager::Instance().pendingAction = ActionIds::kQuestDetails + pick.quest->ID;
        state_.docking.ShowScreenFromMap(kGameQuestDetailsScreenKind);
        list.Select(nullptr);
        if (state_.parts.player)
            state_.parts.player->SelectFleet(std::nullopt);
    }
    else if (pick.fleet != nullptr)
    {
        // The cursor snaps from the clicked point to the fleet's own position, so that the
        // distance check below and a later jump both aim at the fleet.
        map.SetCursor({pick.fleet->GetPosition().x, pick.fleet->GetPosition().z});
        list.Select(pick.fleet);
        if (state_.parts.player)
            state_.parts.player->SelectFleet(pick.fleet->GetId());
    }
    else
    {
        list.Select(nullptr);
        if (state_.parts.player)
            state_.parts.player->SelectFleet(std::nullopt);
    }
    RefreshMapShipList();
    Ship* ship = state_.parts.player ? state_.parts.player->GetShip() : nullptr;
    if (ship == nullptr)
        return;
    // Read again from the map, since picking a fleet may have moved the cursor away from the point
    // used for the search.
    const Vector4 cursor{map.GetCursor().x, 0.0f, map.GetCursor().y, 1.0f};
    const Vector4& from = state_.parts.player->GetMapPosition().position;
    const float distance = FleetManager::MapDistance(from, cursor);
    // A ship without engines counts as having a jump range of 0.
    const float range = ship->GetEngines() ? ship->GetEngines()->GetJumpRange() : 0.0f;
    const bool allowed = MapPick::IsJumpAllowed(distance, range, SolarSystem::Instance().IsPathClear(from, cursor));
    // The permission is stored on the player as well as shown by the button, because
    // OrderHyperjump tests the stored value and not the button.
    state_.parts.player->SetJumpAllowed(allowed);
    ShowJumpButton(InterfaceManager::Instance().GetCurrentScreen(), allowed);
}

void MapActions::OrderHyperjump()
{
    StrategicMap& map = StrategicMap::Instance();
    // The map closes before the checks, so it goes away even when no jump follows.
    map.Close(false);
    Ship* ship = state_.parts.player ? state_.parts.player->GetShip() : nullptr;
    if (ship == nullptr || !state_.parts.player->IsJumpAllowed())
        return;
    state_.parts.player->SetJumpTarget({map.GetCursor().x, 0.0f, map.GetCursor().y, 1.0f});
    const Vector4 difference =
        Vector4Difference(state_.parts.player->GetJumpTarget(), state_.parts.player->GetMapPosition().position);
    // Compares the squared length with 0 to avoid normalising a zero vector when target and
    // position coincide. For a difference of (30, 0, 40) the squared length is 2500 and the
    // direction becomes (0.6, 0, 0.8).
    const bool moves = Dot3(difference, difference) > 0.0f;
    Vector4 direction = moves ? Normalize3(difference) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // A direction carries no position, so w is forced to 0 whatever the normalising left there.
    direction.w = 0.0f;
    state_.parts.player->SetTarget(nullptr);
    ship->SetOrder(direction, Ship::kOrderHyperjump, nullptr, 0.0f);
    // The camera's place is the ship's position less the unit direction, one unit behind it along
    // the jump, with the y axis as up.
    state_.parts.player->GetCamera().SetDeathPlacement(Vector4Difference(ship->GetEntity()->position, direction),
                                                       {0.0f, 1.0f, 0.0f, 0.0f});
}

// Accepts a null screen and a screen without a jump button, so callers can pass whatever screen is
// current. Both fields change together: a hidden button is also disabled.
void MapActions::ShowJumpButton(InterfaceScreen* screen, bool shown)
{
    InterfaceButton* button = screen ? screen->FindButtonByAction(ActionIds::kJump) : nullptr;
    if (button == nullptr)
        return;
    button->visible = shown ? 1 : 0;
    button->disabled = shown ? 0 : 1;
}

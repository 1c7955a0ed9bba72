/*
 * Checks that the records of the built demo set refer to things that exist: quads, ships, weapons,
 * effects, texts, logic nodes and mission elements. The base fixture points the shared resource
 * manager at the set, and its two children then load either the parameters or the English texts on
 * top of it. The tests look ids up in those loaded tables and follow each reference one step
 * further, while mission files are read as plain documents and compared with the same tables.
 * Since the resource manager, mesh cache, fleet manager and shared database outlive a test,
 * whatever a test puts into them is cleared again at its end.
 */
#include "game/app/CampaignList.h"
#include "game/app/DialogPlayer.h"
#include "game/interface/TranslationTable.h"
#include "game/logic/LogicGraph.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/MeshCache.h"
#include "game/world/ParameterDatabase.h"

#include "core/DataDocument.h"
#include "core/DataElement.h"
#include "core/ElementAttributes.h"
#include "core/String.h"
#include "core/SystemInfo.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The built demo set is the game's root folder while a test runs.
class DemoSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetSystemInfo().Detect(0);
        GetResourceManager().SetRootFolder(String(TOLV_VELMORA_SET_FOLDER));
    }
    void TearDown() override { GetResourceManager().SetRootFolder(String()); }
};

// Gives each test a parameter database of its own, loaded from the set. The mesh cache is static
// and shared by all databases, so it is emptied on both sides of a test.
class DemoSetParameters : public DemoSetTest
{
protected:
    void SetUp() override
    {
        // The root folder has to be set before the load below, which reads its files from there.
        DemoSetTest::SetUp();
        // Emptied before the load, so that meshes left by an earlier test do not add to the count
        // the pickups test checks.
        MeshCache::Parameters().Clear();
        database.Load(false);
    }
    void TearDown() override
    {
        // The database is a member of the fixture and is destroyed only after TearDown, so it
        // still exists while the cache is emptied. Do not use its mesh pointers past this point.
        MeshCache::Parameters().Clear();
        DemoSetTest::TearDown();
    }

    ParameterDatabase database;
};

// The top-level elements of a mission file by name, each as its attributes'
// reader; the game reads mission files element by element as well.
class MissionFile
{
public:
    // Sorts the root's direct children by element name, keeping file order within a name. Deeper
    // elements are not collected.
    explicit MissionFile(const char* path) : document_(LoadDocument(String(path), PT_BML))
    {
        // A document that did not load, or has no header node, leaves the map empty instead of
        // failing here.
        const DataNode* root = document_ ? document_->GetFirstChildOfType(DataNodeType::kHeader) : nullptr;
        for (DataNode* node = root ? root->GetFirstChildOfType(DataNodeType::kElement) : nullptr; node != nullptr;
             node = node->GetNextSiblingOfType(DataNodeType::kElement))
            elements_[node->GetName().CStr()].push_back(node->AsElement());
    }

    // Tells a file that failed to load from one that lacks an element; Elements gives an empty
    // list for both.
    bool IsLoaded() const { return document_ != nullptr; }
    // The list is a copy, but its pointers lead into the document, so they are valid only as long
    // as this object lives.
    std::vector<const DataElement*> Elements(const std::string& name) const
    {
        // Uses find, as operator[] would add an entry and could not be called in a const method.
        const auto found = elements_.find(name);
        return found != elements_.end() ? found->second : std::vector<const DataElement*>();
    }

private:
    // Owns the nodes that elements_ points to. The constructor's body reads it, so it has to be
    // set in the initialiser list.
    std::unique_ptr<DataDocument> document_;
    std::map<std::string, std::vector<const DataElement*>> elements_;
};

class DemoSetTexts : public DemoSetTest
{
protected:
    void SetUp() override
    {
        DemoSetTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test meets a
        // half-filled table.
        ASSERT_TRUE(table.LoadLan(String("Localisation/eng/Velmora3.lan")));
    }

    TranslationTable table;
};
} // namespace

TEST_F(DemoSetParameters, TheQuadsTheGameDrawsByNumberExist)
{
    // Editor row, radars and blips, cursors, aim pointer, panel, fog brush,
    // missile bar, barrel light, hit flash, fade and quest markers.
    for (const std::int32_t id : {1, 8, 11, 12, 14, 32, 33, 45, 48, 49, 65, 71, 79, 208, 210, 301, 321, 322})
    {
        const QuadParams* quad = database.FindQuad(id);
        // Fatal, because the next two lines read through the pointer. The streamed id tells which
        // pass of the loop failed.
        ASSERT_NE(quad, nullptr) << id;
        EXPECT_GT(quad->w, 0.0f) << id;
        EXPECT_NE(quad->texture, nullptr) << id;
    }
    // Two runs of sixteen quads with the flag's number added to a base: flag 0 asks for 80 and
    // 160, flag 15 for 95 and 175.
    for (std::int32_t flag = 0; flag < 16; ++flag)
    {
        EXPECT_NE(database.FindQuad(80 + flag), nullptr) << flag;
        EXPECT_NE(database.FindQuad(160 + flag), nullptr) << flag;
    }
}

TEST_F(DemoSetParameters, EveryShipsPartsAndQuadsResolve)
{
    // Without a lower bound an empty ship list would let the loop below pass without checking
    // anything.
    ASSERT_GE(database.GetShips().size(), 4u);
    for (const auto& ship : database.GetShips())
    {
        const std::int32_t id = ship->object.id;
        EXPECT_TRUE(ship->name.hasName) << id;
        EXPECT_NE(ship->object.mesh, nullptr) << id;
        EXPECT_NE(database.FindEngines(ship->enginesId), nullptr) << id;
        EXPECT_NE(database.FindScanner(ship->scannerId), nullptr) << id;
        EXPECT_NE(database.FindExplosion(ship->object.explosionId), nullptr) << id;
        EXPECT_NE(database.FindTargetCursor(ship->object.cursorId), nullptr) << id;
        EXPECT_NE(database.FindQuad(ship->mapQuad), nullptr) << id;
        // An id of 0 means the ship carries none, so it is not looked up; the flare cannon and the
        // cannon slots follow the same rule.
        if (ship->shieldId != 0)
        {
            EXPECT_NE(database.FindShield(ship->shieldId), nullptr) << id;
        }
        if (ship->flareCannonId != 0)
        {
            EXPECT_NE(database.FindFlareCannon(ship->flareCannonId), nullptr) << id;
        }
        // The cockpit's five gauge quads.
        for (std::int32_t gauge = 0; gauge < 5; ++gauge)
            EXPECT_NE(database.FindQuad(ship->hudQuadId + gauge), nullptr) << id;
        // The stored count has to agree with the filled slots: ids {2, 0} give 1 + 0 = 1, and {2,
        // 5} give 1 + 1 = 2.
        EXPECT_EQ(ship->cannonsCount, (ship->cannonIds[0] > 0 ? 1 : 0) + (ship->cannonIds[1] > 0 ? 1 : 0)) << id;
        for (const std::int32_t cannon : ship->cannonIds)
        {
            if (cannon != 0)
            {
                EXPECT_NE(database.FindCannon(cannon), nullptr) << id << " cannon " << cannon;
            }
        }
    }
    // The carrier takes fighters aboard; the player's fighter may dock.
    const ShipParams* carrier = database.FindShip(3);
    ASSERT_NE(carrier, nullptr);
    EXPECT_GT(carrier->hangar, 0);
    EXPECT_NE(database.FindShip(carrier->shipsOnBoardId), nullptr);
    EXPECT_TRUE(database.FindShip(1)->canDock);
}

TEST_F(DemoSetParameters, WeaponsProjectilesAndEffectsResolve)
{
    for (const std::int32_t id : {1, 2, 3, 4, 5})
    {
        const CannonParams* cannon = database.FindCannon(id);
        ASSERT_NE(cannon, nullptr) << id;
        EXPECT_NE(database.FindMissile(cannon->missileId), nullptr) << id;
        EXPECT_NE(database.FindExplosion(cannon->fireExplosionId), nullptr) << id;
        // 0 ends the chain of upgrades. Each further step must raise the level strictly, so a
        // cannon cannot be its own upgrade.
        if (cannon->upgrade.nextUpgradeId != 0)
        {
            EXPECT_GT(database.FindCannon(cannon->upgrade.nextUpgradeId)->upgrade.level, cannon->upgrade.level);
        }
    }
    // A bullet and a homing missile.
    EXPECT_EQ(database.FindMissile(1)->tactic, 100);
    EXPECT_EQ(database.FindMissile(2)->tactic, 101);
    const FlareCannonParams* launcher = database.FindFlareCannon(1);
    ASSERT_NE(launcher, nullptr);
    // One id is looked up in two tables: the flare needs both a missile record and a flare record
    // under the same number.
    EXPECT_NE(database.FindMissile(launcher->flareId), nullptr);
    EXPECT_NE(database.FindFlare(launcher->flareId), nullptr);

    for (const auto& cache : database.GetFxCaches())
        EXPECT_NE(cache->fx1, nullptr) << cache->id;
    for (const std::int32_t id : {1, 2, 3, 4, 5, 6})
    {
        const ExplosionParams* explosion = database.FindExplosion(id);
        ASSERT_NE(explosion, nullptr) << id;
        EXPECT_NE(database.FindFxCache(explosion->fxCacheId), nullptr) << id;
    }
    for (const std::int32_t id : {1, 2, 3, 4})
    {
        const EnginesParams* engines = database.FindEngines(id);
        ASSERT_NE(engines, nullptr) << id;
        EXPECT_GT(engines->playerSoundId, 0) << id;
        EXPECT_GT(engines->effectCount, 0) << id;
        // Just the first partCount entries of the array are in use; the bound keeps the test from
        // reading past them.
        for (std::int32_t part = 0; part < engines->partCount; ++part)
            EXPECT_NE(database.FindShipElement(engines->parts[part]), nullptr) << id;
    }
}

TEST_F(DemoSetParameters, OnlyACannonWithATurretAimsItself)
{
    // An autonomous cannon looks for targets from its turret; without one
    // it would never fire, as its ship's AI leaves it alone.
    for (const std::int32_t id : {1, 2, 3, 4, 5})
    {
        const CannonParams* cannon = database.FindCannon(id);
        ASSERT_NE(cannon, nullptr) << id;
        // Cannons with a flag of 0 or 1 are passed over, as they need no turret for this rule.
        if (cannon->flag > 1)
        {
            EXPECT_NE(cannon->turretModel, nullptr) << id;
        }
    }
}

TEST_F(DemoSetParameters, PickupsDebrisAndPreloadsAreThere)
{
    // The pools the mission logic takes salvage (2) and ammunition (3) from.
    EXPECT_EQ(database.FindSpaceObject(2)->type, 2);
    EXPECT_EQ(database.FindSpaceObject(3)->type, 3);
    for (const std::int32_t id : {1, 2})
    {
        const ShipPartsParams* debris = database.FindShipParts(id);
        ASSERT_NE(debris, nullptr) << id;
        EXPECT_NE(database.FindSpaceObject(debris->objects[0]), nullptr) << id;
    }
    const TargetCursorParams* cursor = database.FindTargetCursor(1);
    ASSERT_NE(cursor, nullptr);
    EXPECT_NE(database.FindQuad(cursor->hitPointsQuadId), nullptr);
    EXPECT_NE(database.FindQuad(cursor->shieldQuadId), nullptr);
    // SetUp emptied the cache just before loading, so this counts the meshes of this one load.
    EXPECT_GE(MeshCache::Parameters().GetCount(), 12u);
    EXPECT_EQ(database.GetAgeLimit("fra"), 12);
}

TEST_F(DemoSetTexts, TheCampaignHasOneChapterWhoseKeysAreTranslated)
{
    CampaignList campaigns;
    campaigns.Load();
    ASSERT_EQ(campaigns.Count(), 1);
    const Campaign* campaign = campaigns.Get(0);
    // The list that was read and the number stored beside it are separate values, so both are
    // compared with 1.
    ASSERT_EQ(campaign->ChapterCount(), 1);
    EXPECT_EQ(campaign->chaptersCount, 1);
    const QuestVideos* quest = campaigns.FindQuestVideos(1);
    ASSERT_NE(quest, nullptr);
    // The quest's text keys are built from its number: id 1 gives Q_1 for one key and QDSC_1 for
    // the other.
    const std::string questId = std::to_string(quest->id);
    const Chapter* chapter = campaign->GetChapter(0);
    for (const std::string& key : {std::string(campaign->name.CStr()), std::string(chapter->name.CStr()),
                                   std::string(chapter->descr.CStr()), "Q_" + questId, "QDSC_" + questId})
        EXPECT_TRUE(table.HasKey(key.c_str())) << key;
}

TEST_F(DemoSetTexts, EveryDialogLineHasItsTextAndTransmissionsTheirTimes)
{
    DialogPlayer dialogs;
    // Needs the table the fixture has filled, since the lines take their texts from it.
    ASSERT_TRUE(dialogs.LoadTexts(GetResourceManager(), table));
    EXPECT_TRUE(dialogs.GetErrors().empty());
    const DialogLines* briefing = dialogs.FindLines("D_1");
    ASSERT_NE(briefing, nullptr);
    ASSERT_EQ(briefing->size(), 3u);
    // Compares the end of the last line with the start of the first, so a briefing whose times
    // were all left at zero fails.
    EXPECT_GT(briefing->back().end, briefing->front().start);
    EXPECT_GT(briefing->front().speaker, 0);
    // Broadcasts by voice 1, and the ten takes of the player's own pilot.
    const DialogLines* broadcast = dialogs.FindLines("translateMSG_SHIP_AMMO_50_1");
    ASSERT_NE(broadcast, nullptr);
    EXPECT_EQ(broadcast->size(), 1u);
    // The table's key is the name of the lines with one more number at its end, here 1 for the
    // single line.
    EXPECT_TRUE(table.HasKey("translateMSG_SHIP_AMMO_50_1_1"));
    const DialogLines* engaged = dialogs.FindLines("translateMSG_PILOT_TARGET_ENGAGED_10");
    ASSERT_NE(engaged, nullptr);
    EXPECT_EQ(engaged->size(), 10u);
    // The voice numbers of one folder never repeat.
    EXPECT_NE(engaged->front().voice, engaged->back().voice);
    for (const DialogLines* lines : {briefing, broadcast, engaged})
    {
        for (const DialogLine& line : *lines)
            EXPECT_FALSE(line.text.IsEmpty());
    }
}

TEST_F(DemoSetTest, BothLogicFilesLoadWithTheirStartNodeActive)
{
    for (const std::int32_t number : {1, 30})
    {
        LogicGraph graph;
        ASSERT_TRUE(graph.Load(number, false, 0)) << number;
        // Fatal, since calling front() on an empty list is undefined.
        ASSERT_FALSE(graph.nodes.empty()) << number;
        EXPECT_EQ(graph.nodes.front()->state, LogicNode::kActive) << number;
        // Every node an action names is in the graph.
        for (const auto& node : graph.nodes)
        {
            for (const LogicCommand& action : node->actions)
            {
                // The first integer slot is a node's number only for the actions this test picks
                // out; for others it may mean something else.
                if (action.NamesNode())
                {
                    EXPECT_NE(graph.FindNode(action.param_int[0]), nullptr) << number;
                }
            }
        }
    }
}

TEST_F(DemoSetTest, TheEditorDefinesEveryTypeTheMissionsUseWithItsParameters)
{
    LogicDefinitionTable conditions;
    LogicDefinitionTable actions;
    ASSERT_TRUE(conditions.Load(String("Parameters/Editor-Logic-Conditions.tml")));
    ASSERT_TRUE(actions.Load(String("Parameters/Editor-Logic-Actions.tml")));
    for (const std::int32_t number : {1, 30})
    {
        LogicGraph graph;
        ASSERT_TRUE(graph.Load(number, false, 0));
        for (const auto& node : graph.nodes)
        {
            // Looks up the types in use, so a type the missions never use is not missed here if
            // the editor knows it or not.
            for (const LogicCommand& condition : node->conditions)
                EXPECT_TRUE(conditions.Contains(condition.type)) << condition.type;
            for (const LogicCommand& action : node->actions)
                EXPECT_TRUE(actions.Contains(action.type)) << action.type;
        }
    }
    // A timer condition: an integer timer, then a float in slot 1.
    EXPECT_EQ(conditions.GetParamCount(1), 2);
    // Slots count from 0, so the timer is slot 0 and the float slot 1.
    EXPECT_EQ(conditions.GetParamType(1, 0), LogicDefinition::Parameter::kInteger);
    EXPECT_EQ(conditions.GetParamType(1, 1), LogicDefinition::Parameter::kFloat);
    // The quest status takes its choices from a list.
    const LogicValueList* statuses = actions.FindList(actions.GetParamList(34, 1));
    // Resolved in two steps: type 34 names a list for its slot 1, and entry 1 of that list must
    // read as given. STREQ compares the characters, not the pointers.
    EXPECT_STREQ(LogicDefinitionTable::GetListText(statuses, 1), "Complete");
    // Slots a type leaves out are there but cannot be edited.
    EXPECT_EQ(actions.GetParamCount(20), 8);
    // Type 0 marks a slot that is left out, yet it still counts among the eight above.
    EXPECT_EQ(actions.GetParamType(20, 0), 0);
}

TEST_F(DemoSetParameters, MissionFilesPlaceKnownShipsUnderALitSolarSystem)
{
    for (const char* path : {"Parameters/xpack0.bml", "Parameters/xpack1.bml"})
    {
        const MissionFile mission(path);
        ASSERT_TRUE(mission.IsLoaded()) << path;
        // A backdrop and a sun at least, the light and all eight parties.
        EXPECT_GE(mission.Elements("SOLARSYSTEM2").size(), 2u) << path;
        EXPECT_EQ(mission.Elements("ATMOSPHERE").size(), 1u) << path;
        EXPECT_EQ(mission.Elements("CONFIGPARTY").size(), 8u) << path;
        // Makes sure the loop below has ships to check.
        EXPECT_FALSE(mission.Elements("SHIP").empty()) << path;
        for (const DataElement* element : mission.Elements("SHIP"))
        {
            ElementAttributes ship(element);
            // paramID names the record in the database, while ID is the ship's own number in the
            // mission and serves here to name the culprit.
            EXPECT_NE(database.FindShip(ship.GetInt("paramID")), nullptr) << path << " ship " << ship.GetInt("ID");
        }
    }
}

// The game reads the raider fleet and, once it wakes, its ships from the
// same file.
TEST_F(DemoSetParameters, TheRaiderFleetReadsItsShipsFromTheFirstMissionFile)
{
    const MissionFile mission("Parameters/xpack1.bml");
    const std::vector<const DataElement*> fleets = mission.Elements("FLEET");
    ASSERT_EQ(fleets.size(), 1u);
    // The fleet manager is handed no database, so the shared one is loaded beside the fixture's
    // own.
    ParameterDatabase::Instance().Load(false);
    FleetManager& manager = FleetManager::Instance();
    ElementAttributes attributes(fleets.front());
    // A reference to the manager's fleet: do not use it after the Clear at the end.
    Fleet& fleet = manager.ReadFleet(attributes, false);
    EXPECT_EQ(fleet.GetState(), Fleet::kInactive);
    EXPECT_EQ(fleet.GetShipFileNumber(), 1);
    EXPECT_FLOAT_EQ(fleet.GetMaxHitPoints(), fleet.GetHitPoints());
    EXPECT_GT(fleet.GetHitPoints(), 0.0f);
    fleet.SetInactiveTime(0.0f);
    fleet.LoadShips(true);
    EXPECT_EQ(fleet.GetPlacementCount(), 3u);
    // The cast drops the fraction, so hit points of 250.7 would call for a value of 250.
    EXPECT_EQ(fleet.GetValue(), static_cast<std::int32_t>(fleet.GetHitPoints()));
    // Both are shared by the whole process and would carry this fleet and its parameters into
    // later tests. The fleets go first, while the parameters still exist.
    manager.Clear();
    ParameterDatabase::Destroy();
}

TEST_F(DemoSetParameters, TheFirstMissionsPlayerFleetAndShipFileFitTogether)
{
    const MissionFile mission("Parameters/xpack1.bml");
    ASSERT_TRUE(mission.IsLoaded());
    const std::vector<const DataElement*> players = mission.Elements("PLAYERSHIP");
    ASSERT_EQ(players.size(), 1u);
    ElementAttributes player(players.front());
    const std::int32_t playerShip = player.GetInt("shipID");
    EXPECT_NE(database.FindQuad(player.GetInt("mapQuadID")), nullptr);

    // The ships in the sector at the start (tier 0), and those of each tier.
    std::map<std::int32_t, std::vector<std::int32_t>> shipsByTier;
    for (const DataElement* element : mission.Elements("SHIP"))
    {
        ElementAttributes ship(element);
        // The map's operator[] makes an empty list for a tier seen for the first time, then the
        // ship's number is added to it.
        shipsByTier[ship.GetInt("tierID")].push_back(ship.GetInt("ID"));
    }
    // If no ship has tier 0 the list is created empty, the search ends at its end, and the check
    // fails as it should.
    EXPECT_NE(std::find(shipsByTier[0].begin(), shipsByTier[0].end(), playerShip), shipsByTier[0].end());

    const std::vector<const DataElement*> fleets = mission.Elements("FLEET");
    ASSERT_FALSE(fleets.empty());
    for (const DataElement* element : fleets)
    {
        ElementAttributes fleet(element);
        const std::int32_t tier = fleet.GetInt("tierID");
        // Tier 0 is in the sector from the start, so a fleet of that tier would have its ships
        // there before it wakes.
        EXPECT_NE(tier, 0);
        // The number matches the 1 in the name of the file opened above, which is why the fleet's
        // ships are looked for among this file's tiers.
        EXPECT_EQ(fleet.GetInt("loadFileID"), 1);
        // A tier without ships yields a new empty list here, so the check fails with the fleet's
        // number instead of throwing.
        EXPECT_FALSE(shipsByTier[tier].empty()) << "fleet " << fleet.GetInt("ID");
        EXPECT_NE(database.FindQuad(fleet.GetInt("mapQuadID")), nullptr);
    }
}

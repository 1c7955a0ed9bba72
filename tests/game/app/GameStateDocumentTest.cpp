/*
 * Exercises writing a game's state as a document of named elements and reading it back, in two
 * encodings. The tests either let the document write the state themselves or build elements by
 * hand through WriteDocument, then read the bytes into process-wide singletons and compare. Those
 * singletons outlive a test, so the fixture clears them before and after it, and the round trips
 * clear them between writing and reading, or an old value could pass for a restored one. The flag
 * handed to the read separates a full saved state from a mission file, and several cases turn on
 * that difference.
 */
#include "game/app/Game.h"
#include "game/app/GameStateDocument.h"
#include "game/app/HudMessages.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/GameEntity.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/ShipRegistry.h"
#include "game/world/WorldObjects.h"

#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyBox.h"
#include "vfs/DataFormat.h"

#include "support/DocumentRoundTrip.h"
#include "support/RecordingPlayerHost.h"
#include "support/ShipScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
// A document of the elements the function writes, in the encoding's form.
std::string WriteDocument(std::int32_t encoding, const DocumentRoundTrip::Writing& write)
{
    // The helper takes a bool instead of an encoding: PT_TML gives true and any other value false,
    // so callers pass just PT_BML or PT_TML.
    return DocumentRoundTrip(encoding == PT_TML).Write(write);
}

// Copies by size, so zero bytes inside the data survive, and the string stays usable after the
// stream is gone.
std::string BytesOf(MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.GetData()), stream.Size());
}

// Gives the names as one flat list in document order. Comparing the whole list makes a missing, an
// extra or a moved element fail.
std::vector<std::string> ElementNames(const std::string& bytes, std::int32_t encoding)
{
    return DocumentRoundTrip(encoding == PT_TML).Read(bytes);
}

// Handles integer values; an empty list writes an element without values, which the test of
// missing values relies on. Floats and vectors need the writer's own calls.
void Element(DataWriter& writer, const char* name, const std::vector<std::pair<const char*, std::int32_t>>& values)
{
    writer.BeginElement(name);
    writer.PushDepth();
    for (const auto& [key, value] : values)
        writer.WriteI32(key, value);
    writer.EndElement();
}

// The mission's singletons the document reads into start empty and end
// empty; ships are built from the ship scene's records.
class GameStateDocumentTest : public ShipScene
{
protected:
    static constexpr std::int32_t kCarrierRecord = 2;

    void SetUp() override
    {
        ShipScene::SetUp();
        // The mission files that later tests write, such as Parameters/xpack5.bml, go into this
        // folder.
        std::filesystem::create_directories(folder_.PathOf("Parameters"));
        // A SHIP element is built from the record its paramID names, so the records must be read
        // before a document is.
        ReadRecords({ShipRecord(kShip, {{"shieldID", kShield}}), ShipRecord(kCarrierRecord, {})});
        ResetWorld();
    }

    // Undoes SetUp in reverse: the world's ships go first, while the scene they were built in
    // still stands.
    void TearDown() override
    {
        ResetWorld();
        ShipScene::TearDown();
    }

    static void ResetWorld()
    {
        ShipRegistry::Instance().Clear();
        // Assigns a fresh value to the existing object instead of replacing it, so a reference
        // taken earlier stays valid. The round-trip test goes on using its "relations" after this
        // call.
        PartyRelations::Instance() = PartyRelations();
        WorldObjects::Instance().ClearShipVectors();
        HudMessages::Instance().Clear();
        FleetManager::Instance().Clear();
    }

    // The ASSERT ends just this helper when the read fails; the calling test runs on to its own
    // checks.
    void Read(const std::string& bytes, std::int32_t encoding, bool fullState)
    {
        MemoryStream stream;
        stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
        ASSERT_TRUE(document.ReadStream(stream, encoding, fullState));
    }

    Game game;
    // Stands after "game" because members are built in the order of declaration and this one is
    // bound to it. It is given no player, so tests of the player's elements build a document of
    // their own.
    GameStateDocument document{game, &surroundings};
};
} // namespace

// Nearly every field gets a number of its own, so a value that lands in the wrong field shows up
// as well as a lost one.
TEST_F(GameStateDocumentTest, StateWrittenInItsOrderReadsBackInBothEncodings)
{
    for (const std::int32_t encoding : {PT_BML, PT_TML})
    {
        SCOPED_TRACE(encoding);
        game.chapter = 4;
        game.chapterToSave = 3;
        game.fleetToSaveChapter = 7;
        // The checks on ship 10 below show the order of the arguments: record, ship ID, party,
        // then the position, whose z of 7 must come back.
        Ship& carrier = MakeShip(kCarrierRecord, 10, 1, {5, 6, 7, 0});
        carrier.AddStorage(3);
        MakeShip(kShip, 11, 2);
        ShipRegistry::Instance().AddWatched(11);
        // No ship 12 exists: a destroyed ship is kept as an ID alone, unlike the watched ship 11,
        // which is also in the registry.
        ShipRegistry::Instance().AddDestroyed(12, true);
        PartyRelations& relations = PartyRelations::Instance();
        relations.SetRelation(0, 4, PartyRelations::kHostile);
        relations.SetRelation(2, 3, 5);
        relations.SetPartyConfig(5, 10, 20, 30, 1);
        WorldObjects::Instance().AddShipVector(1, 10, 20);
        HudMessages::Instance().Add(44, 0, 0, 0, 0xFF00FF00u, 0.0f, false);
        FleetManager::Instance().AddFleet(std::make_unique<Fleet>(9));

        std::unique_ptr<MemoryStream> stream = document.WriteToStream(encoding);
        ASSERT_NE(stream, nullptr);
        const std::string bytes = BytesOf(*stream);
        // Neutral pairs and the diagonal write no PARTY element.
        std::vector<std::string> expected = {"GAME", "FLEET", "SHIP", "SHIP", "SHIP_TO_WATH", "DESTROYED_SHIP", "PARTY", "PARTY"};
        // Eight parties write their configuration although just party 5 was configured; relations,
        // in contrast, are left out when neutral.
        expected.insert(expected.end(), 8, "CONFIGPARTY");
        expected.insert(expected.end(), {"SHIPVECTORS", "SHIPVECTOR", "MESSAGES", "MESSAGE"});
        EXPECT_EQ(ElementNames(bytes, encoding), expected);

        ResetWorld();
        // The game is no singleton, so ResetWorld does not touch it. Its three numbers are zeroed
        // by hand to differ from the 4, 3 and 7 expected below.
        game.chapter = 0;
        game.chapterToSave = 0;
        game.fleetToSaveChapter = 0;
        Read(bytes, encoding, true);

        EXPECT_EQ(game.chapter, 4);
        EXPECT_EQ(game.chapterToSave, 3);
        EXPECT_EQ(game.fleetToSaveChapter, 7);
        const ShipRegistry& registry = ShipRegistry::Instance();
        ASSERT_EQ(registry.GetShips().size(), 2u);
        const Ship* restored = registry.FindShip(10);
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->GetParty(), 1);
        EXPECT_EQ(restored->GetStorage(), 3);
        EXPECT_FLOAT_EQ(restored->GetEntity()->position.z, 7.0f);
        // The tactic is not a saved value: a ship that was read gets the registry's fixed one.
        EXPECT_EQ(restored->GetTactic(), ShipRegistry::kRestoredTactic);
        EXPECT_NE(registry.FindShip(11), nullptr);
        EXPECT_EQ(registry.GetWatchedIds(), std::vector<std::int32_t>{11});
        EXPECT_EQ(registry.GetDestroyedIds(), std::vector<std::int32_t>{12});
        // The relation was set for (0, 4) and is asked for as (4, 0), so the check also covers
        // that a relation holds in both directions.
        EXPECT_EQ(relations.GetRelation(4, 0), PartyRelations::kHostile);
        EXPECT_EQ(relations.GetRelation(3, 2), 5);
        // Red 10, green 20 and blue 30 are 0x0A, 0x14 and 0x1E. Packed with red in the lowest byte
        // and a full 0xFF on top they give 0xFF1E140A.
        EXPECT_EQ(relations.GetPartyColour(5), 0xFF1E140Au);
        EXPECT_TRUE(relations.IsPartyVisible(5));
        ASSERT_NE(WorldObjects::Instance().GetShipVectors().Find(1), nullptr);
        EXPECT_EQ(WorldObjects::Instance().GetShipVectors().Find(1)->lastShipId, 20);
        ASSERT_EQ(HudMessages::Instance().GetMessages().size(), 1u);
        EXPECT_EQ(HudMessages::Instance().GetMessages()[0].number, 44);
        EXPECT_NE(FleetManager::Instance().FindFleet(9), nullptr);
        // The second encoding makes ships 10 and 11 again, so the first round's must be gone.
        ResetWorld();
    }
}

// An unsupported encoding is reported by the return value, null for writing and false for reading.
TEST_F(GameStateDocumentTest, OnlyStreamsOfTheTwoDocumentEncodingsAreWrittenOrRead)
{
    EXPECT_EQ(document.WriteToStream(PT_BINARY), nullptr);
    MemoryStream stream;
    // sizeof counts the closing zero too, so the stream holds five bytes.
    const char bytes[] = "FORM";
    stream.Open(bytes, sizeof(bytes), OpenMode::kRead);
    EXPECT_FALSE(document.ReadStream(stream, PT_BINARY, true));
    // The ending is compared without regard to case.
    EXPECT_EQ(GameStateDocument::EncodingOfPath(String("savegames/save1.TML")), PT_TML);
    EXPECT_EQ(GameStateDocument::EncodingOfPath(String("Parameters/xpack1.bml")), PT_BML);
    // A bare "tml" has no dot and so is no file ending; such a path falls back to PT_BML.
    EXPECT_EQ(GameStateDocument::EncodingOfPath(String("tml")), PT_BML);
}

// The three values start away from their defaults, so keeping one and resetting one can be told
// apart: the chapter stays 6, while the chapter to save falls to 0 and the fleet to -1.
TEST_F(GameStateDocumentTest, GameElementKeepsAMissingChapterAndForgetsAMissingFleet)
{
    game.chapter = 6;
    game.chapterToSave = 2;
    game.fleetToSaveChapter = 9;
    Read(WriteDocument(PT_BML, [](DataWriter& writer) { Element(writer, "GAME", {}); }), PT_BML, true);
    EXPECT_EQ(game.chapter, 6);
    EXPECT_EQ(game.chapterToSave, 0);
    EXPECT_EQ(game.fleetToSaveChapter, -1);
}

TEST_F(GameStateDocumentTest, PartyNumbersOutsideTheTableChangeNothing)
{
    PartyRelations& relations = PartyRelations::Instance();
    // Party 0 gets a colour and is made visible, so an element for party -1 that was wrongly moved
    // to the nearest valid number would show here.
    relations.SetPartyConfig(0, 1, 2, 3, 1);
    // A copy, not a reference; otherwise the table would be compared with itself.
    const PartyRelations before = relations;
    Read(WriteDocument(PT_TML,
                       [](DataWriter& writer) {
                           // Valid numbers run from 0 to 7, so 8 is the first one past the end.
                           Element(writer, "CONFIGPARTY", {{"Party", 8}, {"R", 9}, {"G", 9}, {"B", 9}, {"visible", 0}});
                           Element(writer, "CONFIGPARTY", {{"Party", -1}, {"visible", 0}});
                           // One of the two parties is valid here, yet the whole element must be
                           // dropped. The next element does the same below zero.
                           Element(writer, "PARTY", {{"Party1", 0}, {"Party2", 8}, {"Relation", 1}});
                           Element(writer, "PARTY", {{"Party1", -3}, {"Party2", 1}, {"Relation", 1}});
                       }),
         PT_TML, true);
    for (int a = 0; a < PartyRelations::kPartyCount; ++a)
    {
        EXPECT_EQ(relations.GetPartyColour(a), before.GetPartyColour(a)) << a;
        EXPECT_EQ(relations.IsPartyVisible(a), before.IsPartyVisible(a)) << a;
        for (int b = 0; b < PartyRelations::kPartyCount; ++b)
            EXPECT_EQ(relations.GetRelation(a, b), before.GetRelation(a, b)) << a << "," << b;
    }
}

TEST_F(GameStateDocumentTest, OnlyTierZeroShipsWithARecordAreBuiltAndOtherElementsArePassedOver)
{
    const std::string bytes = WriteDocument(PT_BML, [](DataWriter& writer) {
        Element(writer, "PACK_ID", {{"ID", 3}});
        // This ship has a record and fails by its tier alone; the next one has tier 0 and fails by
        // its record alone.
        Element(writer, "SHIP", {{"tierID", 2}, {"paramID", kShip}, {"ID", 1}});
        Element(writer, "SHIP", {{"tierID", 0}, {"paramID", 999}, {"ID", 2}});
        Element(writer, "SHIP",
                {{"tierID", 0}, {"paramID", kShip}, {"ID", 3}, {"party", 4}, {"pilotVoiceID", 6}, {"immune", 1},
                 {"inHangar", 12}, {"tactic", 1}});
        // Comes after the elements that are passed over, so finding ID 8 proves that the reader
        // went on behind them.
        Element(writer, "DESTROYED_SHIP", {{"destroyedID", 8}});
    });
    Read(bytes, PT_BML, true);
    const ShipRegistry& registry = ShipRegistry::Instance();
    ASSERT_EQ(registry.GetShips().size(), 1u);
    const Ship& ship = *registry.GetShips()[0];
    EXPECT_EQ(ship.GetShipId(), 3);
    EXPECT_EQ(ship.GetParty(), 4);
    EXPECT_EQ(ship.GetTierId(), 0);
    EXPECT_EQ(ship.GetPilotVoiceId(), 6);
    EXPECT_TRUE(ship.IsImmune());
    EXPECT_EQ(ship.GetTactic(), ShipRegistry::kRestoredTactic);
    // The "inHangar" value is taken over as an ID even though the document holds no ship 12.
    EXPECT_EQ(ship.GetDockedAtId(), 12);
    EXPECT_EQ(registry.GetDestroyedIds(), std::vector<std::int32_t>{8});
}

// A saved ship goes on attacking the ship it attacked, when that one came
// back with the save; the player's own target is not kept, and a ship whose
// target was lost since stays idle.
TEST_F(GameStateDocumentTest, RestoredShipsGoOnWithTheAttacksTheyWereSavedIn)
{
    Ship& player = MakeShip(kShip, 1, 0);
    Ship& raider = MakeShip(kShip, 2);
    Ship& idle = MakeShip(kShip, 3);
    Ship& gone = MakeShip(kShip, 4, 0);
    Ship& chaser = MakeShip(kShip, 5);
    player.SetPlayerShip(true);
    // The player is given a target on purpose, so that its absence after the read means it was
    // dropped.
    player.SetOrder(raider.GetEntity()->position, Ship::kOrderAttack, &raider, 0.0f);
    raider.SetOrder(player.GetEntity()->position, Ship::kOrderAttack, &player, 0.0f);
    chaser.SetOrder(gone.GetEntity()->position, Ship::kOrderAttack, &gone, 0.0f);
    const std::string bytes = WriteDocument(PT_BML, [&](DataWriter& writer) {
        // Ship 4 is left out, so the chaser's saved target names an ID that does not exist after
        // the read.
        for (Ship* ship : {&player, &raider, &idle, &chaser})
            ship->WriteState(writer);
    });
    ResetWorld();

    Read(bytes, PT_BML, true);
    ShipRegistry& registry = ShipRegistry::Instance();
    ASSERT_EQ(registry.GetShips().size(), 4u);
    Ship* restoredPlayer = registry.FindShip(1);
    // Resuming is a step of its own after the read. By then the four ships are registered, so a
    // target can be found wherever its element stood in the document.
    registry.ResumeSavedAttacks(restoredPlayer);
    const Ship* restoredRaider = registry.FindShip(2);
    EXPECT_EQ(restoredRaider->GetAiState(), Ship::kAttackState);
    EXPECT_EQ(restoredRaider->GetTarget(), restoredPlayer);
    EXPECT_EQ(restoredPlayer->GetTarget(), nullptr);
    // Three different reasons for not attacking: ship 1 is the player's, ship 3 had no target, and
    // ship 5 lost its own.
    for (const std::int32_t id : {1, 3, 5})
        EXPECT_NE(registry.FindShip(id)->GetAiState(), Ship::kAttackState) << "ship " << id;
}

// The same file is read twice with just the flag changed, so the difference in storage, 0 against
// 4, comes from the flag alone.
TEST_F(GameStateDocumentTest, MissionFileShipsStartWithoutTheirSavedState)
{
    folder_.Write("Parameters/xpack5.bml", WriteDocument(PT_BML, [](DataWriter& writer) {
                      Element(writer, "SHIP", {{"tierID", 0}, {"paramID", kShip}, {"ID", 5}, {"sg_storage", 4}});
                  }));
    ASSERT_TRUE(document.ReadFile(String("Parameters/xpack5.bml"), false));
    ASSERT_NE(ShipRegistry::Instance().FindShip(5), nullptr);
    EXPECT_EQ(ShipRegistry::Instance().FindShip(5)->GetStorage(), 0);

    // Without this the lookup below could find the ship of the first read.
    ShipRegistry::Instance().Clear();
    ASSERT_TRUE(document.ReadFile(String("Parameters/xpack5.bml"), true));
    ASSERT_NE(ShipRegistry::Instance().FindShip(5), nullptr);
    EXPECT_EQ(ShipRegistry::Instance().FindShip(5)->GetStorage(), 4);

    EXPECT_FALSE(document.ReadFile(String("Parameters/xpack6.bml"), false));
}

TEST_F(GameStateDocumentTest, AtmosphereSetsTheSkyButKeepsThePlayersPictureOptions)
{
    Renderer* renderer = PeekStartedRenderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->GetSky(), nullptr);
    game.optionValues.flare = 0.25f;
    const std::string bytes = WriteDocument(PT_TML, [](DataWriter& writer) {
        // Written by hand because Element takes integers and these values are vectors and floats.
        writer.BeginElement("ATMOSPHERE");
        writer.PushDepth();
        writer.WriteVector("Diffuse", {1.0f, 0.5f, 0.25f, 1.0f});
        writer.WriteVector("Ambient", {0.1f, 0.2f, 0.3f, 1.0f});
        writer.WriteVector("SaturationColor", {0.9f, 0.8f, 0.7f, 0.6f});
        writer.WriteFloat("Saturation", 0.4f);
        writer.WriteFloat("SSAO", 0.5f);
        writer.EndElement();
    });
    Read(bytes, PT_TML, false);

    const SkyParameters& sky = renderer->GetSky()->GetParameters();
    // The one "Diffuse" vector feeds both the sun's colour and the sky's sun colour; here y and z
    // are checked, 0.5 and 0.25.
    EXPECT_FLOAT_EQ(sky.sunColor.y, 0.5f);
    EXPECT_FLOAT_EQ(sky.skySunColor.z, 0.25f);
    EXPECT_FLOAT_EQ(sky.skyAmbientColor.z, 0.3f);
    EXPECT_FLOAT_EQ(sky.hdrSMul.x, 0.9f);
    // The fourth component comes from "Saturation", 0.4, and not from the 0.6 written as the
    // fourth part of "SaturationColor".
    EXPECT_FLOAT_EQ(sky.hdrSMul.w, 0.4f);
    EXPECT_FLOAT_EQ(sky.ssaoStrength, 0.5f);
    // The flare follows the option set above, not the document, and the colouring below likewise
    // keeps the options' default.
    EXPECT_FLOAT_EQ(sky.flareStrength, 0.25f);
    EXPECT_FLOAT_EQ(sky.colorize.z, OptionValues::kDefaultCinema.z);
    ASSERT_NE(renderer->skyBox, nullptr);
    ASSERT_EQ(renderer->skyBox->GetFlares().size(), 8u);
    EXPECT_FLOAT_EQ(renderer->skyBox->GetFlares()[7].position, 0.85f);
}

// A missing mission's file is one the game cannot go on without; the menus'
// scene goes on without its own.
TEST_F(GameStateDocumentTest, GameLoadsAMissionFileOnlyWhenItExists)
{
    folder_.Write("Parameters/xpack3.bml", WriteDocument(PT_BML, [](DataWriter& writer) {
                      Element(writer, "PARTY", {{"Party1", 0}, {"Party2", 6}, {"Relation", 1}});
                  }));
    // The mission number becomes part of the file name: 3 reads Parameters/xpack3.bml.
    EXPECT_TRUE(game.GetStateSaves().LoadMissionFile(3));
    EXPECT_EQ(PartyRelations::Instance().GetRelation(6, 0), PartyRelations::kHostile);
    EXPECT_TRUE(game.GetStateSaves().GetRefusedFiles().empty());
    // The menus' scene also has no file here, but its absence is not entered in the refused files,
    // unlike that of mission 4 below.
    EXPECT_FALSE(game.GetStateSaves().LoadMissionFile(GameStateSaves::kMenuSceneMission));
    EXPECT_TRUE(game.GetStateSaves().GetRefusedFiles().empty());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(game.GetStateSaves().LoadMissionFile(4));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Mission file [Parameters/xpack4.bml] is missing"),
              std::string::npos);
    ASSERT_EQ(game.GetStateSaves().GetRefusedFiles().size(), 1u);
    EXPECT_STREQ(game.GetStateSaves().GetRefusedFiles()[0].CStr(), "Parameters/xpack4.bml");
    EXPECT_FALSE(game.GetStateSaves().WriteState(nullptr));
}

TEST_F(GameStateDocumentTest, PlayerShipAndStatisticsFollowTheShipsAndRoundTripInBothEncodings)
{
    RecordingPlayerHost host;
    // A world of the test's own, apart from the singleton; the ships still go through the shared
    // registry.
    WorldObjects world;
    for (const std::int32_t encoding : {PT_BML, PT_TML})
    {
        SCOPED_TRACE(encoding);
        Player saved{host, world};
        // Starts at x 40, so the move to x 0 and z -350 after the read can be seen.
        Ship& flown = MakeShip(kShip, 7, 0, {40.0f, 0.0f, 0.0f, 0.0f});
        world.StartMission(flown);
        saved.TakeShip(flown);
        saved.SetCash(1500);
        saved.AddPoints(30);
        saved.GetStats().SetSalvage(12);
        saved.GetStats().SetPlayTime(640.5f);
        saved.GetStats().SetKills(2, 5);
        saved.GetStats().SetKills(9, 1);
        // The document and its stream are temporaries that end with this statement, so the bytes
        // are copied out within it.
        const std::string bytes = BytesOf(*GameStateDocument(game, &surroundings, &saved).WriteToStream(encoding));
        // The player lets go of its ship before ResetWorld clears the registry; the end of the
        // loop keeps the same order.
        saved.Release();
        world.Reset();

        std::vector<std::string> expected = {"GAME", "SHIP", "PLAYERSHIP", "PLAYERSTATS", "PLAYERKILLS", "PLAYERKILLS"};
        expected.insert(expected.end(), 8, "CONFIGPARTY");
        // The two containers are written even when empty, while fleets, watched ships and
        // relations leave no trace.
        expected.insert(expected.end(), {"SHIPVECTORS", "MESSAGES"});
        EXPECT_EQ(ElementNames(bytes, encoding), expected);

        ResetWorld();
        Player restored{host, world};
        GameStateDocument reader{game, &surroundings, &restored};
        MemoryStream stream;
        stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
        ASSERT_TRUE(reader.ReadStream(stream, encoding, true));

        EXPECT_EQ(restored.GetShipId(), 7);
        EXPECT_EQ(restored.GetCash(), 1500);
        EXPECT_EQ(restored.GetPoints(), 30);
        EXPECT_EQ(restored.GetStats().GetSalvage(), 12);
        EXPECT_FLOAT_EQ(restored.GetStats().GetPlayTime(), 640.5f);
        EXPECT_EQ(restored.GetStats().GetKillCounts(), (std::map<std::int32_t, std::int32_t>{{2, 5}, {9, 1}}));
        // The ship read before the player's element waits 350 units out,
        // facing the origin.
        const Ship* ship = ShipRegistry::Instance().FindShip(7);
        ASSERT_NE(ship, nullptr);
        EXPECT_FLOAT_EQ(ship->GetEntity()->position.z, -350.0f);
        EXPECT_FLOAT_EQ(ship->GetEntity()->position.x, 0.0f);
        restored.Release();
        ResetWorld();
    }
}

TEST_F(GameStateDocumentTest, MissionFilePlayerLeavesTheShipAndBrokenStatisticsAreIgnored)
{
    RecordingPlayerHost host;
    WorldObjects world;
    Player player{host, world};
    player.SetCash(80);
    // The ship exists before the read, and the document has no SHIP element: PLAYERSHIP finds it
    // by its ID.
    Ship& ship = MakeShip(kShip, 7, 0, {40.0f, 0.0f, 0.0f, 0.0f});
    const std::string bytes = WriteDocument(PT_TML, [](DataWriter& writer) {
        Element(writer, "PLAYERSHIP", {{"shipID", 7}, {"mapQuadID", 3}});
        writer.BeginElement("PLAYERSTATS");
        writer.PushDepth();
        writer.WriteI32("sg_salvageCollected", -4);
        writer.WriteFloat("sg_timePlaying", -1.0f);
        // Of the four entries just the last counts: IDs 0 and -2 are refused, and so is a count of
        // -1.
        Element(writer, "PLAYERKILLS", {{"sg_id", 0}, {"sg_kill", 3}});
        Element(writer, "PLAYERKILLS", {{"sg_id", -2}, {"sg_kill", 3}});
        Element(writer, "PLAYERKILLS", {{"sg_id", 4}, {"sg_kill", -1}});
        Element(writer, "PLAYERKILLS", {{"sg_id", 5}, {"sg_kill", 2}});
        writer.EndElement();
    });
    MemoryStream stream;
    stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
    ASSERT_TRUE(GameStateDocument(game, &surroundings, &player).ReadStream(stream, PT_TML, false));

    EXPECT_EQ(player.GetShipId(), 7);
    EXPECT_EQ(player.GetMapQuad(), 3);
    // Without "sg_cash" the cash stays.
    EXPECT_EQ(player.GetCash(), 80);
    // A mission file's player does not move the ship, whereas the full read in the test before put
    // it 350 units out.
    EXPECT_FLOAT_EQ(ship.GetEntity()->position.x, 40.0f);
    EXPECT_EQ(player.GetStats().GetSalvage(), 0);
    EXPECT_FLOAT_EQ(player.GetStats().GetPlayTime(), 0.0f);
    EXPECT_EQ(player.GetStats().GetKillCounts(), (std::map<std::int32_t, std::int32_t>{{5, 2}}));
    player.Release();
}

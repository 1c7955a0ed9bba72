#include "MissionFilesWriter.h"

#include "DemoRecordIds.h"
#include "DocumentFileWriter.h"

#include "game/world/PartyRelations.h"
#include "vfs/DataFormat.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace
{
    using Elements = std::vector<DocumentElement>;
    using namespace DemoRecordIds;

    constexpr std::int32_t kMissionFileNumber = 1;
    constexpr std::int32_t kRaiderFleetTier = 1;
    // Order 3 hunts, and the ships only follow orders once placed by a
    // mission file.
    constexpr std::int32_t kHuntOrder = 3;
    // The wingmen's pilot voice.
    constexpr std::int32_t kWingmanVoice = 2;

    // The header of the game-state documents, which mission files share.
    DocumentHeader MissionHeader()
    {
        DocumentHeader header;
        header.kind = "CUST";
        header.certificate = std::numeric_limits<std::uint64_t>::max();
        header.author = "sgmgr";
        header.engine = 42;
        return header;
    }

    // The chapter the mission plays; no fleet saves it on arrival.
    DocumentElement Game(std::int32_t chapter)
    {
        DocumentElement game("GAME");
        return game.Int("chapter", chapter).Int("chaptertosave", chapter).Int("fleetIDToSaveChapter", -1);
    }

    // Against the dark sky the picture's exposure stays at its highest, so
    // the sun (its light on the scene and the omni light it carries) is
    // kept soft enough for lit hulls to show their panels, not white.
    constexpr float kSunLight[3] = {0.5f, 0.47f, 0.42f};

    struct Body
    {
        const char* mesh;
        const char* fx;
        float x;
        float z;
        float scale;
        float mapRadius;
        float rotateSpeed;
        std::int32_t mapQuad;
    };

    // Entry 0 follows the camera, entry 1 is the sun, the rest are lit
    // planets and moons at strategic-map positions. All lie within the
    // map's first view of the player's start (0, 0), at the zoom the map
    // opens with; the planet and the moon keep off the raider fleet's way
    // in, so that a jump toward it is never blocked. A planet's or moon's
    // size in the sky is its scale over its distance, the sun's its scale
    // alone.
    void AddSolarSystem(Elements& out, bool withMoon)
    {
        static constexpr Body kBodies[] = {
            {"Models/Planets/Backdrop.mod", "0", 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0},
            {"Models/Planets/Sun.mod", "Particles/sun_glow.prt", 37.5f, -29.25f, 30.0f, 5.0f, 0.0f, kSunMapQuad},
            {"Models/Planets/Planet1.mod", "0", 27.5f, 15.0f, 0.9375f, 3.125f, 2.0f, kPlanetMapQuad},
            {"Models/Planets/Moon1.mod", "0", 33.75f, 18.75f, 0.3175f, 0.95f, 5.0f, kMoonMapQuad},
        };
        const std::size_t count = withMoon ? std::size(kBodies) : std::size(kBodies) - 1;
        for (std::size_t index = 0; index < count; ++index)
        {
            const Body& body = kBodies[index];
            const bool sun = index == 1;
            DocumentElement planet("SOLARSYSTEM2");
            planet.Vector("Diffuse", kSunLight[0], kSunLight[1], kSunLight[2], 1.0f)
                .Vector("Ambient", 0.1f, 0.1f, 0.12f, 1.0f);
            planet.Vector("Specular", 1.0f, 1.0f, 1.0f, 1.0f).Float("LightRange", sun ? 2000.0f : 0.0f);
            planet.Text("mesh", body.mesh).Text("fx", body.fx).Vector("pos", body.x, 0.0f, body.z, 1.0f);
            planet.Float("rotate", 0.0f).Float("rotatespeed", body.rotateSpeed).Float("scale", body.scale);
            planet.Float("mapRadius", body.mapRadius).Int("mapQuadID", body.mapQuad);
            out.push_back(std::move(planet));
        }
    }

    void AddParties(Elements& out)
    {
        out.push_back(DocumentElement("PARTY")
                          .Int("Party1", kPlayerParty)
                          .Int("Party2", 1)
                          .Int("Relation", PartyRelations::kSameSide));
        out.push_back(DocumentElement("PARTY")
                          .Int("Party1", kPlayerParty)
                          .Int("Party2", kEnemyParty)
                          .Int("Relation", PartyRelations::kHostile));
        out.push_back(DocumentElement("PARTY")
                          .Int("Party1", 1)
                          .Int("Party2", kEnemyParty)
                          .Int("Relation", PartyRelations::kHostile));
        // The player's side in blue, the allies in green, the raiders in red;
        // the other parties stay off the map.
        static constexpr std::array<std::array<std::int32_t, 3>, 8> kColours = {{
            {80, 170, 255}, {90, 230, 120}, {255, 70, 50}, {200, 200, 200},
            {200, 200, 200}, {200, 200, 200}, {200, 200, 200}, {200, 200, 200},
        }};
        for (std::int32_t party = 0; party < 8; ++party)
        {
            const auto& colour = kColours[static_cast<std::size_t>(party)];
            out.push_back(DocumentElement("CONFIGPARTY")
                              .Int("Party", party)
                              .Int("R", colour[0])
                              .Int("G", colour[1])
                              .Int("B", colour[2])
                              .Int("visible", party <= kEnemyParty ? 1 : 0));
        }
    }

    DocumentElement Atmosphere()
    {
        DocumentElement atmosphere("ATMOSPHERE");
        atmosphere.Vector("Diffuse", kSunLight[0], kSunLight[1], kSunLight[2], 1.0f)
            .Vector("Specular", 0.9f, 0.9f, 0.9f, 1.0f);
        atmosphere.Vector("Ambient", 0.12f, 0.12f, 0.16f, 1.0f).Vector("Bloom", 0.6f, 0.8f, 1.0f, 0.0f);
        // "Saturation" is how far the picture turns grey: not at all, so
        // hulls, planets and the sun keep their colours.
        atmosphere.Vector("SaturationColor", 1.0f, 1.0f, 1.0f, 1.0f);
        atmosphere.Vector("CinemaEffectClamp", 0.0f, 1.0f, 0.0f, 0.0f);
        atmosphere.Float("Saturation", 0.0f).Float("SSAO", 0.5f);
        return atmosphere;
    }

    struct Placement
    {
        std::int32_t id;
        std::int32_t record;
        std::int32_t party;
        float x;
        float y;
        float z;
        // Degrees about the up axis.
        float heading;
        std::int32_t tier = 0;
        std::int32_t voice = 0;
        std::int32_t immune = 0;
        // The ship in whose hangar it starts, 0 for open space.
        std::int32_t hangar = 0;
    };

    DocumentElement Ship(const Placement& placement)
    {
        DocumentElement ship("SHIP");
        ship.Int("tierID", placement.tier).Int("paramID", placement.record);
        ship.Vector("pos", placement.x, placement.y, placement.z, 1.0f).Float("angleV", 0.0f);
        ship.Float("angleH", placement.heading).Int("party", placement.party).Int("ID", placement.id);
        ship.Int("pilotVoiceID", placement.voice).Int("immune", placement.immune).Int("inHangar", placement.hangar);
        // 0: the SHIP record's own tactic.
        ship.Int("tactic", 0);
        return ship;
    }

    Elements MenuFlyBy()
    {
        Elements elements;
        elements.push_back(Game(0));
        AddSolarSystem(elements, false);
        // The camera looks from the origin along +z at a carrier while two
        // pairs of fighters duel in front of it; nothing can be destroyed.
        // The fly-by brings the fighters of its parties back near the
        // camera once they have flown past the carrier.
        static constexpr Placement kShips[] = {
            {kHomeCarrier, kCarrier, kPlayerParty, -45.0f, -20.0f, 110.0f, 30.0f, 0, 0, 1},
            {3, kPlayerFighter, kFlybyAllies, 8.0f, -4.0f, 10.0f, 0.0f, 0, kWingmanVoice, 1},
            {4, kPlayerFighter, kFlybyAllies, -6.0f, 3.0f, -5.0f, 0.0f, 0, kWingmanVoice, 1},
            {kFirstRaider, kEnemyFighter, kFlybyRaiders, 10.0f, 6.0f, 80.0f, 0.0f, 0, 0, 1},
            {kFirstRaider + 1, kEnemyFighter, kFlybyRaiders, -12.0f, -2.0f, 100.0f, 0.0f, 0, 0, 1},
        };
        for (const Placement& placement : kShips)
            elements.push_back(Ship(placement));
        AddParties(elements);
        elements.push_back(Atmosphere());
        return elements;
    }

    Elements FirstMission()
    {
        Elements elements;
        elements.push_back(Game(1));
        AddSolarSystem(elements, true);

        // The raider fleet waits a little after the briefing, then shows
        // under the quest's marker in the map's first view around the
        // player: near enough to see, beyond the reach of the home
        // defence's warnings around the map's origin.
        DocumentElement fleet("FLEET");
        fleet.Int("ID", kRaiderFleet).Int("loadFileID", kMissionFileNumber).Int("tierID", kRaiderFleetTier);
        fleet.Int("party", kEnemyParty).Float("speed", 4.0f).Vector("pos", -30.0f, 0.0f, 25.0f, 1.0f);
        fleet.Vector("targetpos", 0.0f, 0.0f, 0.0f, 1.0f).Int("targetFleet", 0).Int("homeFleetID", 0);
        fleet.Int("tactic", kHuntOrder).Float("HP", 600.0f).Float("damage", 10.0f).Float("scanerRange", 150.0f);
        fleet.Float("inactiveTime", 20.0f).Int("factoryFleetID", 0).Float("prodTime", 0.0f).Float("prodTimeDec", 0.0f);
        fleet.Int("noOfWaves", 1).Int("RadioType", 1).Int("mapQuadID", kRaiderFleetMapQuad);
        elements.push_back(std::move(fleet));

        // The sector around the carrier: the player's fighter parked in its
        // hangar and a wingman beside it, three raiders waiting to break in.
        static constexpr Placement kShips[] = {
            {kHomeCarrier, kCarrier, kPlayerParty, 0.0f, 0.0f, 0.0f, 0.0f},
            {kPlayerShip, kPlayerFighter, kPlayerParty, 40.0f, 10.0f, 90.0f, 0.0f, 0, kWingmanVoice, 0, kHomeCarrier},
            {3, kPlayerFighter, kPlayerParty, 75.0f, 12.0f, 95.0f, 0.0f, 0, kWingmanVoice},
            // Spread wide enough that each has a target frame of its own
            // in the player's view.
            {kFirstRaider, kEnemyFighter, kEnemyParty, 40.0f, 20.0f, 700.0f, 180.0f},
            {kFirstRaider + 1, kEnemyFighter, kEnemyParty, 160.0f, 45.0f, 720.0f, 180.0f},
            {kFirstRaider + 2, kEnemyFighter, kEnemyParty, -80.0f, -5.0f, 740.0f, 180.0f},
            // The raider fleet's own ships, brought in when it comes near.
            {kFirstFleetShip, kEnemyGunship, kEnemyParty, 0.0f, 0.0f, 0.0f, 0.0f, kRaiderFleetTier},
            {kFirstFleetShip + 1, kEnemyFighter, kEnemyParty, 20.0f, 5.0f, 10.0f, 0.0f, kRaiderFleetTier},
            {kFirstFleetShip + 2, kEnemyFighter, kEnemyParty, -20.0f, 5.0f, 10.0f, 0.0f, kRaiderFleetTier},
        };
        for (const Placement& placement : kShips)
            elements.push_back(Ship(placement));
        // The mission logic asks which of these were destroyed.
        std::vector<std::int32_t> watched = {kHomeCarrier};
        for (std::int32_t index = 0; index < kRaiderCount; ++index)
        {
            watched.push_back(kFirstRaider + index);
            watched.push_back(kFirstFleetShip + index);
        }
        for (const std::int32_t id : watched)
            elements.push_back(DocumentElement("SHIP_TO_WATH").Int("shiptowatchID", id));
        DocumentElement player("PLAYERSHIP");
        player.Int("shipID", kPlayerShip).Vector("pos", 0.0f, 0.0f, 0.0f, 1.0f).Int("mapQuadID", kPlayerMapQuad);
        player.Int("sg_cash", 500).Int("sg_points", 0);
        elements.push_back(std::move(player));
        AddParties(elements);
        elements.push_back(Atmosphere());
        return elements;
    }

    bool WriteMission(const DemoSetFolder& folder, std::string_view relative, const Elements& elements)
    {
        return DocumentFileWriter::Write(folder, relative, PT_BML, MissionHeader(), elements);
    }
}

bool MissionFilesWriter::Write(const DemoSetFolder& folder)
{
    return WriteMission(folder, "Parameters/xpack0.bml", MenuFlyBy()) &&
           WriteMission(folder, "Parameters/xpack1.bml", FirstMission());
}

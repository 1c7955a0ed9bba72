#include "ParameterRecordsWriter.h"

#include "DemoModelList.h"
#include "DemoRecordIds.h"
#include "DocumentFileWriter.h"
#include "LanguageChoice.h"

#include "vfs/DataFormat.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace
{
    using Elements = std::vector<DocumentElement>;

    // Sound IDs of the game's sound table.
    constexpr std::int32_t kSoundLaser = 201;
    constexpr std::int32_t kSoundMissileLaunch = 202;
    constexpr std::int32_t kSoundSmallExplosion = 203;
    constexpr std::int32_t kSoundLargeExplosion = 204;
    constexpr std::int32_t kSoundEngine = 205;
    constexpr std::int32_t kSoundEngineDamaged = 206;
    constexpr std::int32_t kSoundPlayerEngine = 207;
    constexpr std::int32_t kSoundBoostOn = 208;
    constexpr std::int32_t kSoundBoostOff = 209;
    constexpr std::int32_t kSoundJumpOn = 210;
    constexpr std::int32_t kSoundJumpOff = 211;
    constexpr std::int32_t kSoundFlare = 212;
    constexpr std::int32_t kSoundCollect = 213;
    constexpr std::int32_t kSoundMissileFlight = 214;
    constexpr std::int32_t kSoundTurret = 215;
    constexpr std::int32_t kSoundImpact = 216;

    // The gunship's own track, apart from the calm (1-8), battle (11-18)
    // and menu tracks.
    constexpr std::int32_t kMusicGunship = 21;

    // Texture atlases of the HUD and the menus, 512 x 512 each, laid out
    // in 64-pixel cells; the plain white one is stretched.
    constexpr const char* kHudAtlas = "Textures/HUD/hud.dds";
    constexpr const char* kMenuAtlas = "Textures/Interface/menu.dds";
    constexpr const char* kWhiteTexture = "Textures/HUD/white.dds";
    constexpr const char* kPortraits = "Textures/HUD/portraits.dds";
    constexpr const char* kHitFlash = "Textures/HUD/hitflash.dds";
    constexpr const char* kMapGrid = "Textures/HUD/mapgrid.dds";
    constexpr float kAtlasCell = 64.0f / 512.0f;

    DocumentElement Quad(std::int32_t id, float w, float h, const char* texture, float u1, float v1, float u2,
                         float v2, std::int32_t centred = 1, std::int32_t z = 10)
    {
        DocumentElement quad("QUAD");
        quad.Int("ID", id).Int("center", centred).Int("z", z).Float("w", w).Float("h", h);
        quad.Float("u1", u1).Float("u2", u2).Float("v1", v1).Float("v2", v2).Text("texture", texture);
        return quad;
    }

    // A cell of an atlas: column and row, and how many cells it spans.
    DocumentElement AtlasQuad(std::int32_t id, float w, float h, const char* atlas, int column, int row,
                              int columns = 1, int rows = 1, std::int32_t centred = 1)
    {
        return Quad(id, w, h, atlas, column * kAtlasCell, row * kAtlasCell, (column + columns) * kAtlasCell,
                    (row + rows) * kAtlasCell, centred);
    }

    DocumentElement PlainQuad(std::int32_t id, float w, float h, std::int32_t centred = 1, std::int32_t z = 10)
    {
        return Quad(id, w, h, kWhiteTexture, 0.0f, 0.0f, 1.0f, 1.0f, centred, z);
    }

    void AddQuads(Elements& out)
    {
        // The editor's row, sized for its texts.
        out.push_back(PlainQuad(1, 360.0f, 22.0f, 0));
        // Radars: rear and front discs, blips, the centre mark, the target blip.
        out.push_back(AtlasQuad(8, 180.0f, 180.0f, kHudAtlas, 0, 0, 2, 2));
        out.push_back(AtlasQuad(11, 10.0f, 10.0f, kHudAtlas, 2, 0));
        out.push_back(AtlasQuad(12, 16.0f, 16.0f, kHudAtlas, 3, 0));
        out.push_back(AtlasQuad(14, 14.0f, 14.0f, kHudAtlas, 4, 0));
        out.push_back(AtlasQuad(33, 180.0f, 180.0f, kHudAtlas, 0, 0, 2, 2));
        // Mouse cursors and the aim pointer.
        out.push_back(AtlasQuad(32, 32.0f, 32.0f, kHudAtlas, 5, 0, 1, 1, 0));
        out.push_back(AtlasQuad(45, 48.0f, 48.0f, kHudAtlas, 6, 0));
        out.push_back(AtlasQuad(48, 32.0f, 32.0f, kHudAtlas, 5, 0, 1, 1, 0));
        out.push_back(AtlasQuad(49, 32.0f, 32.0f, kHudAtlas, 7, 0, 1, 1, 0));
        // The plain panel behind notices and subtitles, the fog brush and
        // the missile bar.
        out.push_back(PlainQuad(65, 1920.0f, 1080.0f, 0, 2));
        out.push_back(AtlasQuad(71, 64.0f, 64.0f, kHudAtlas, 2, 1));
        out.push_back(PlainQuad(79, 400.0f, 8.0f, 0));
        // Language flags and their highlights; the game puts each
        // language's own picture on them. Buttons draw them from their top
        // left corner, as every button picture.
        for (std::int32_t i = 0; i < 16; ++i)
        {
            out.push_back(PlainQuad(80 + i, LanguageChoice::kFlagWidth, LanguageChoice::kFlagHeight, 0));
            out.push_back(PlainQuad(160 + i, LanguageChoice::kFlagWidth, LanguageChoice::kFlagHeight, 0));
        }
        // Strategic map icons: the player's fighter, carrier, raider, raider
        // fleet. The fighter's fills the crosshair's ring at the map's first
        // zoom, where the map opens on it.
        out.push_back(AtlasQuad(DemoRecordIds::kPlayerMapQuad, 40.0f, 40.0f, kHudAtlas, 0, 2));
        out.push_back(AtlasQuad(101, 32.0f, 32.0f, kHudAtlas, 1, 2));
        out.push_back(AtlasQuad(102, 24.0f, 24.0f, kHudAtlas, 2, 2));
        out.push_back(AtlasQuad(DemoRecordIds::kRaiderFleetMapQuad, 32.0f, 32.0f, kHudAtlas, 3, 2));
        // The map's bodies: sun, planet, moon; and the map panel, a grid
        // as large as the panel at 1280 x 720, drawn behind the icons (a
        // larger depth is further back).
        out.push_back(AtlasQuad(DemoRecordIds::kSunMapQuad, 40.0f, 40.0f, kHudAtlas, 4, 6));
        out.push_back(AtlasQuad(DemoRecordIds::kPlanetMapQuad, 32.0f, 32.0f, kHudAtlas, 5, 6));
        out.push_back(AtlasQuad(DemoRecordIds::kMoonMapQuad, 20.0f, 20.0f, kHudAtlas, 6, 6));
        out.push_back(Quad(DemoRecordIds::kMapPanelQuad, 1100.0f, 860.0f, kMapGrid, 0.0f, 0.0f, 1.0f, 1.0f, 0, 11));
        // Cockpit gauges: left frame, right frame, shield, hull, energy.
        out.push_back(AtlasQuad(120, 64.0f, 192.0f, kHudAtlas, 0, 3, 1, 3, 0));
        out.push_back(AtlasQuad(121, 64.0f, 192.0f, kHudAtlas, 1, 3, 1, 3, 0));
        out.push_back(AtlasQuad(122, 24.0f, 180.0f, kHudAtlas, 2, 3, 1, 3, 0));
        out.push_back(AtlasQuad(123, 180.0f, 16.0f, kHudAtlas, 3, 3, 3, 1, 0));
        out.push_back(AtlasQuad(124, 180.0f, 16.0f, kHudAtlas, 3, 4, 3, 1, 0));
        // Weapon gauges and sights: cannon, missiles, gunship cannon.
        out.push_back(AtlasQuad(130, 24.0f, 180.0f, kHudAtlas, 6, 3, 1, 3, 0));
        out.push_back(AtlasQuad(131, 96.0f, 96.0f, kHudAtlas, 4, 1));
        out.push_back(AtlasQuad(132, 24.0f, 180.0f, kHudAtlas, 7, 3, 1, 3, 0));
        out.push_back(AtlasQuad(133, 96.0f, 96.0f, kHudAtlas, 5, 1));
        // Flare pack.
        out.push_back(AtlasQuad(140, 24.0f, 24.0f, kHudAtlas, 6, 1));
        // Target frames: small and large frame, hit-point and shield bars.
        out.push_back(AtlasQuad(150, 64.0f, 64.0f, kHudAtlas, 0, 6));
        out.push_back(AtlasQuad(151, 48.0f, 6.0f, kHudAtlas, 2, 6, 1, 1, 0));
        out.push_back(AtlasQuad(152, 48.0f, 6.0f, kHudAtlas, 3, 6, 1, 1, 0));
        out.push_back(AtlasQuad(153, 128.0f, 128.0f, kHudAtlas, 0, 6, 2, 2));
        // Barrel light, the full-screen hit flash and the fade.
        out.push_back(AtlasQuad(208, 8.0f, 8.0f, kHudAtlas, 7, 1));
        out.push_back(Quad(210, 1920.0f, 1080.0f, kHitFlash, 0.0f, 0.0f, 1.0f, 1.0f, 0, 1));
        out.push_back(PlainQuad(301, 1920.0f, 1080.0f, 0, 0));
        // Quest markers, new and seen.
        out.push_back(AtlasQuad(321, 32.0f, 32.0f, kHudAtlas, 4, 2));
        out.push_back(AtlasQuad(322, 32.0f, 32.0f, kHudAtlas, 5, 2));
        // Transmission portraits: the commander and the wingman.
        out.push_back(Quad(DemoRecordIds::kCommanderPortraitQuad, 192.0f, 192.0f, kPortraits, 0.0f, 0.0f, 0.5f, 1.0f));
        out.push_back(Quad(DemoRecordIds::kWingmanPortraitQuad, 192.0f, 192.0f, kPortraits, 0.5f, 0.0f, 1.0f, 1.0f));
        // Menu art for the interface files: button (normal, pressed,
        // disabled, highlighted), check box (off, on), slider track and
        // knob, logo and the menu background, then the nine parts of the
        // window frame (corners, edges, middle).
        for (int state = 0; state < 4; ++state)
            out.push_back(AtlasQuad(400 + state, 384.0f, 48.0f, kMenuAtlas, 0, state, 6, 1));
        out.push_back(AtlasQuad(404, 32.0f, 32.0f, kMenuAtlas, 6, 0));
        out.push_back(AtlasQuad(405, 32.0f, 32.0f, kMenuAtlas, 7, 0));
        out.push_back(AtlasQuad(406, 256.0f, 16.0f, kMenuAtlas, 0, 4, 4, 1));
        out.push_back(AtlasQuad(407, 24.0f, 32.0f, kMenuAtlas, 6, 1));
        out.push_back(AtlasQuad(408, 512.0f, 256.0f, kMenuAtlas, 0, 6, 4, 2));
        out.push_back(Quad(409, 1920.0f, 1080.0f, "Textures/Interface/background.dds", 0.0f, 0.0f, 1.0f, 1.0f, 0, 1));
        for (int part = 0; part < 9; ++part)
            out.push_back(AtlasQuad(420 + part, 32.0f, 32.0f, kMenuAtlas, 5 + part % 3, 4 + part / 3, 1, 1, 0));
    }

    void AddEffectCaches(Elements& out)
    {
        struct EffectCache
        {
            std::int32_t id;
            std::int32_t amount;
            const char* fx1;
            const char* fx2;
        };
        static constexpr EffectCache kCaches[] = {
            {1, 16, "Particles/impact.prt", "Particles/impact_sparks.prt"},
            {2, 8, "Particles/explosion_missile.prt", "0"},
            {3, 6, "Particles/explosion_ship.prt", "Particles/explosion_ship_debris.prt"},
            {4, 2, "Particles/explosion_large.prt", "0"},
            {5, 16, "Particles/muzzle.prt", "0"},
            {6, 12, "Particles/exhaust.prt", "0"},
            {7, 12, "Particles/exhaust_boost.prt", "0"},
            {8, 8, "Particles/missile_trail.prt", "0"},
            {9, 8, "Particles/flare.prt", "0"},
            {10, 8, "Particles/Debris.prt", "0"},
            {11, 4, "Particles/beacon.prt", "0"},
            {12, 2, "Particles/hiperjumpEnd.prt", "0"},
            {13, 8, "Particles/steer_puff.prt", "0"},
            {14, 4, "Particles/engine_fire.prt", "0"},
        };
        // The cache makes its entities from fx1, fx2 and fx3 in turn, and an
        // entity of a slot that names no file shows nothing: every slot
        // names an effect, the first again where a record has one or two.
        for (const EffectCache& cache : kCaches)
        {
            const bool second = std::string_view(cache.fx2) != "0";
            DocumentElement element("FX_CACHE");
            element.Int("ID", cache.id).Int("cacheAmount", cache.amount).Text("fx1", cache.fx1);
            element.Text("fx2", second ? cache.fx2 : cache.fx1).Text("fx3", cache.fx1);
            out.push_back(std::move(element));
        }
    }

    void AddExplosions(Elements& out)
    {
        struct Explosion
        {
            std::int32_t id;
            std::int32_t fx;
            std::int32_t sound;
        };
        // Impact, missile, ship, carrier, muzzle flash, broken part.
        static constexpr Explosion kExplosions[] = {
            {1, 1, kSoundImpact},        {2, 2, kSoundSmallExplosion}, {3, 3, kSoundSmallExplosion},
            {4, 4, kSoundLargeExplosion}, {5, 5, 0},                    {6, 14, kSoundSmallExplosion},
        };
        for (const Explosion& explosion : kExplosions)
            out.push_back(DocumentElement("EXPLOSION").Int("ID", explosion.id).Int("fx", explosion.fx).Int(
                "soundID", explosion.sound));
    }

    // The carriers whose SHIP "upgradesFlag" shares this bit sell every part
    // level of the set.
    constexpr std::int32_t kCarrierShop = 1;

    void AddUpgrade(DocumentElement& element, std::int32_t next, std::int32_t cost, std::int32_t level,
                    const char* description, std::int32_t flags = kCarrierShop)
    {
        element.Int("upgradesFlag", flags).Int("nextUpgradeID", next).Int("cost", cost);
        element.Int("level", level).Text("descr", description);
    }

    void AddProjectiles(Elements& out)
    {
        DocumentElement bullet("MISSILE");
        bullet.Int("ID", 1).Int("ExplID", 1).Int("tactic", 100).Int("fx", 0).Int("useArmor", 1).Int("SND", 0);
        bullet.Float("dam", 12.0f).Float("speed", 400.0f).Float("time", 1.5f).Float("scale", 1.0f);
        bullet.Float("rotate_speed", 0.0f).Float("idle", 0.0f).Float("energyCost", 1.0f).Text("mesh",
                                                                                             "Models/Bullet.mod");
        out.push_back(std::move(bullet));

        DocumentElement missile("MISSILE");
        missile.Int("ID", 2).Int("ExplID", 2).Int("tactic", 101).Int("fx", 8).Int("useArmor", 1);
        missile.Int("SND", kSoundMissileFlight).Float("dam", 80.0f).Float("speed", 120.0f).Float("time", 6.0f);
        missile.Float("scale", 1.0f).Float("rotate_speed", 2.5f).Float("idle", 0.3f).Float("energyCost", 0.0f);
        missile.Text("mesh", "Models/Missile.mod");
        out.push_back(std::move(missile));

        // What a launched flare flies with.
        DocumentElement flareShot("MISSILE");
        flareShot.Int("ID", 3).Int("ExplID", 0).Int("tactic", 102).Int("fx", 9).Int("useArmor", 0).Int("SND", 0);
        flareShot.Float("dam", 0.0f).Float("speed", 30.0f).Float("time", 4.0f).Float("scale", 1.0f);
        flareShot.Float("rotate_speed", 0.0f).Float("idle", 0.0f).Float("energyCost", 0.0f).Text("mesh", "0");
        out.push_back(std::move(flareShot));

        DocumentElement flare("FLARE");
        flare.Int("ID", 3).Int("tactic", 102).Int("fx", 9).Float("speed", 30.0f).Float("time", 4.0f);
        flare.Float("rotate_speed", 0.0f).Int("pack_size", 2).Int("HUD_quad_ID", 140);
        out.push_back(std::move(flare));

        // The fighter's launcher and the larger one the carrier sells.
        for (const auto& [id, next, cost, level, shots] : {std::tuple{1, 2, 0, 1, 8}, std::tuple{2, 0, 300, 2, 12}})
        {
            DocumentElement launcher("FLARECANNON");
            AddUpgrade(launcher, next, cost, level, "translateUpgradeFlares");
            launcher.Int("ID", id).Int("flareID", 3).Int("soundID", kSoundFlare).Float("firedelay", 0.5f);
            launcher.Float("reloaddelay", 0.0f).Int("maxshots", shots).Int("barrelscount", 1);
            out.push_back(std::move(launcher));
        }
    }

    struct CannonRecipe
    {
        std::int32_t id;
        const char* name;
        std::int32_t missile;
        // The magazine, and what one pull of the trigger fires of it.
        std::int32_t shots;
        std::int32_t burst;
        std::int32_t barrels;
        std::int32_t flag;
        std::int32_t ammo;
        std::int32_t targetQuad;
        std::int32_t ammoQuad;
        std::int32_t sound;
        float fireDelay;
        // Rounds that come back, every reload delay; a delay of 0 never
        // reloads.
        std::int32_t reloadAmount;
        float reloadDelay;
        const char* turretModel;
        std::int32_t next;
        std::int32_t cost;
        std::int32_t level;
        // Degrees off the nose within which the gun counts as aimed: the
        // aim assist and the missile lock look no wider.
        float accuracy;
    };

    DocumentElement Cannon(const CannonRecipe& recipe)
    {
        DocumentElement cannon("CANNON");
        cannon.Text("turretmodel", recipe.turretModel);
        AddUpgrade(cannon, recipe.next, recipe.cost, recipe.level, "translateUpgradeCannon");
        cannon.Text("name", recipe.name).Int("ID", recipe.id).Int("cursorID", 1).Int("MID", recipe.missile);
        cannon.Int("shots", recipe.burst).Int("maxshots", recipe.shots).Int("barrelscount", recipe.barrels);
        cannon.Int("firstbarrel", 1).Int("reloadamount", recipe.reloadAmount).Int("fireExpID", 5).Int("immune", 0);
        cannon.Int("wingSoundID", 0).Int("flag", recipe.flag).Int("ammo", recipe.ammo).Int("targetQuadID", recipe.targetQuad);
        cannon.Int("ammoQuadID", recipe.ammoQuad).Int("soundID", recipe.sound).Int("Armor", 0).Float("hitRadius", 2.0f);
        cannon.Float("firedelay", recipe.fireDelay).Float("reloaddelay", recipe.reloadDelay);
        cannon.Float("angle_accuracy", recipe.accuracy).Float("up_angle", 80.0f).Float("rotate_speed", 1.5f);
        cannon.Float("scale", 1.0f);
        cannon.Float("targetingTime", 1.0f);
        const bool turret = recipe.turretModel[0] != '0';
        cannon.Text("barrelmodel", turret ? "Models/TurretBarrel.mod" : "0");
        cannon.Text("basemodel", turret ? "Models/TurretBase.mod" : "0");
        cannon.Int("explosion_destroyed", turret ? 6 : 0).Int("destroyedFX", turret ? 14 : 0).Int("frame", 0);
        // A gun without hit points never fires: the fixed guns get theirs
        // too, though only a turret can be shot off its ship.
        cannon.Int("HP", turret ? 150 : 100).Text("destroyedMesh", turret ? "Models/TurretWreck.mod" : "0");
        return cannon;
    }

    void AddCannons(Elements& out)
    {
        static constexpr CannonRecipe kCannons[] = {
            // The player's twin laser and its better form, the homing missile
            // rack. The laser recharges, two rounds every 0.8 s, slower than it
            // fires at any frame rate: a long burst empties it, yet it is never
            // out for good, so the fighter keeps a gun once the missiles, which
            // never come back in flight, are spent.
            {1, "translateCannonLaser", 1, 200, 2, 2, 1, 0, 131, 130, kSoundLaser, 0.12f, 2, 0.8f, "0", 5, 0, 1, 5.0f},
            {5, "translateCannonLaserMk2", 1, 300, 2, 2, 1, 0, 131, 130, kSoundLaser, 0.09f, 3, 0.8f, "0", 0, 800, 2,
             5.0f},
            {2, "translateCannonMissiles", 2, 12, 1, 1, 1, 2, 133, 132, kSoundMissileLaunch, 1.0f, 3, 0.0f, "0", 0, 0,
             1, 12.0f},
            // The raiders' laser, fixed in the nose, fires while its ship
            // closes in within 8 degrees of its mark: the short passes of an
            // attack must outrun the fighter's shield regeneration, or a pilot
            // who stops is never shot down, yet leave one who flies and shoots
            // time to win. The carrier's autonomous turret aims itself and
            // fires seldom: it defends the carrier, the player wins the fight.
            {3, "translateCannonRaiderLaser", 1, 400, 1, 1, 1, 0, 0, 0, kSoundLaser, 0.4f, 100, 0.0f, "0", 0, 0, 1,
             8.0f},
            {4, "translateCannonTurret", 1, 1000, 2, 2, 3, 0, 0, 0, kSoundTurret, 1.2f, 250, 0.0f, "Models/Turret.mod",
             0, 0, 1, 2.0f},
        };
        for (const CannonRecipe& recipe : kCannons)
            out.push_back(Cannon(recipe));
    }

    struct EnginesSpec
    {
        std::int32_t id;
        float maxSpeed;
        float maxPower;
        float rotateSpeed;
        std::int32_t part1;
        std::int32_t part2;
        std::int32_t exhausts;
        std::int32_t next = 0;
        std::int32_t cost = 0;
        std::int32_t level = 1;
    };

    void AddEngines(Elements& out)
    {
        constexpr float kJumpRange = 500.0f;
        static constexpr EnginesSpec kEngines[] = {
            // The fighter's engines and the faster ones the carrier sells.
            {1, 60.0f, 100.0f, 1.8f, 0, 0, 2, 5},         {2, 55.0f, 80.0f, 1.6f, 0, 0, 1},
            {3, 12.0f, 400.0f, 0.25f, 1, 2, 2},           {4, 35.0f, 150.0f, 0.9f, 0, 0, 2},
            {5, 70.0f, 130.0f, 2.0f, 0, 0, 2, 0, 700, 2},
        };
        for (const EnginesSpec& recipe : kEngines)
        {
            DocumentElement engines("ENGINES");
            AddUpgrade(engines, recipe.next, recipe.cost, recipe.level, "translateUpgradeEngines");
            engines.Int("ID", recipe.id).Int("cursorID", 1).Int("Armor", 0).Float("maxSpeed", recipe.maxSpeed);
            engines.Int("alwaysPlaySND", 0).Int("SND", kSoundEngine).Int("SND_dmg", kSoundEngineDamaged);
            engines.Int("SND4Player", kSoundPlayerEngine).Int("SND_B_on", kSoundBoostOn);
            engines.Int("SND_B_off", kSoundBoostOff);
            engines.Int("SND_H_on", kSoundJumpOn).Int("SND_H_off", kSoundJumpOff).Int("immune", 0);
            engines.Float("maxPower", recipe.maxPower).Float("dampTime", 1.5f).Float("reg", recipe.maxPower / 10.0f);
            // The jump range is the full power over the jump's drain: every
            // engine reaches the range it declares.
            engines.Float("boostDrain", 20.0f).Float("hiperjumpDrain", recipe.maxPower / kJumpRange);
            engines.Float("rotateSpeed", recipe.rotateSpeed);
            engines.Float("boostSpeedMul", 2.0f).Float("boostTime", 3.0f).Float("hiperjumpRange", kJumpRange);
            engines.Int("Part1", recipe.part1).Int("Part2", recipe.part2);
            for (int effect = 1; effect <= 2; ++effect)
            {
                const std::string number = std::to_string(effect);
                engines.Int("FX" + number, effect <= recipe.exhausts ? 6 : 0);
                engines.Int("bFX" + number, effect <= recipe.exhausts ? 7 : 0);
            }
            engines.Int("dirFX_Left", 13).Int("dirFX_Right", 13).Int("dirFX_Up", 13).Int("dirFX_Down", 13);
            out.push_back(std::move(engines));
        }
    }

    void AddShieldsAndScanners(Elements& out)
    {
        DocumentElement fighterShield("SHIELD");
        AddUpgrade(fighterShield, 3, 0, 1, "translateUpgradeShield");
        out.push_back(std::move(fighterShield.Int("ID", 1).Float("maxPower", 100.0f).Float("reg", 5.0f)));
        DocumentElement carrierShield("SHIELD");
        AddUpgrade(carrierShield, 0, 0, 1, "0");
        out.push_back(std::move(carrierShield.Int("ID", 2).Float("maxPower", 2000.0f).Float("reg", 20.0f)));
        DocumentElement strongerShield("SHIELD");
        AddUpgrade(strongerShield, 0, 600, 2, "translateUpgradeShieldMk2");
        out.push_back(std::move(strongerShield.Int("ID", 3).Float("maxPower", 160.0f).Float("reg", 8.0f)));

        DocumentElement fighterScanner("SCANER");
        AddUpgrade(fighterScanner, 3, 0, 1, "translateUpgradeScanner");
        out.push_back(std::move(fighterScanner.Int("ID", 1).Float("range", 800.0f)));
        DocumentElement widerScanner("SCANER");
        AddUpgrade(widerScanner, 0, 400, 2, "translateUpgradeScanner");
        out.push_back(std::move(widerScanner.Int("ID", 3).Float("range", 1500.0f)));
        DocumentElement carrierScanner("SCANER");
        AddUpgrade(carrierScanner, 0, 0, 1, "0");
        out.push_back(std::move(carrierScanner.Int("ID", 2).Float("range", 2000.0f)));
    }

    void AddShipElementsAndDebris(Elements& out)
    {
        for (std::int32_t id = 1; id <= 2; ++id)
        {
            DocumentElement pod("SHIP_ELEMENT");
            pod.Int("ID", id).Int("HP", 400).Int("FX", 6).Int("destroyedFX", 14).Int("explosionID", 6);
            pod.Int("partsID", 2).Float("scale", 1.0f).Text("mesh", "Models/CarrierEngine.mod");
            pod.Text("destroyed_mesh", "Models/CarrierEngineWreck.mod");
            out.push_back(std::move(pod));
        }
        struct Debris
        {
            std::int32_t id;
            float speedMax;
            std::int32_t partsMax;
        };
        static constexpr Debris kDebris[] = {{1, 15.0f, 4}, {2, 8.0f, 8}};
        for (const Debris& debris : kDebris)
        {
            DocumentElement parts("SHIPPARTS");
            parts.Int("ID", debris.id).Vector("position", 0.0f, 0.0f, 0.0f).Float("speed_min", 2.0f);
            parts.Float("speed_max", debris.speedMax).Float("dist", 2.0f).Float("speed_roll_min", 0.5f);
            parts.Float("speed_roll_max", 3.0f).Float("speed_turn_min", 0.5f).Float("speed_turn_max", 2.0f);
            parts.Int("parts_min", 2).Int("parts_max", debris.partsMax).Int("obj0", 4).Int("obj1", 5);
            out.push_back(std::move(parts));
        }
    }

    void AddSpaceObjects(Elements& out)
    {
        struct SpaceObjectRecipe
        {
            std::int32_t id;
            const char* mesh;
            std::int32_t type;
            std::int32_t count;
            std::int32_t fx;
            float hitPoints;
            float regeneration;
            float radius;
        };
        // A drifting rock, the salvage and ammunition pickups (their pools
        // are the kinds 2 and 3 the mission logic asks for), two debris
        // pieces and the fighter's wreck.
        static constexpr SpaceObjectRecipe kObjects[] = {
            {1, "Models/Rock.mod", 1, 4, 0, 300.0f, 0.0f, 6.0f},
            {2, "Models/Salvage.mod", 2, 4, 11, 1.0f, 0.0f, 2.0f},
            {3, "Models/AmmoCrate.mod", 3, 4, 11, 1.0f, 0.0f, 2.0f},
            {4, "Models/DebrisA.mod", 1, 16, 10, 1.0f, -0.2f, 1.0f},
            {5, "Models/DebrisB.mod", 1, 16, 10, 1.0f, -0.2f, 1.0f},
            {6, "Models/FighterWreck.mod", 1, 4, 10, 20.0f, -1.0f, 3.0f},
        };
        for (const SpaceObjectRecipe& recipe : kObjects)
        {
            DocumentElement object("SPACEOBJ");
            object.Text("mesh", recipe.mesh).Int("ID", recipe.id).Int("cursorID", 1).Int("explID", 1);
            object.Int("fxID", recipe.fx).Int("immune", 0).Int("type", recipe.type).Int("count", recipe.count);
            object.Float("HP", recipe.hitPoints).Float("HP_reg", recipe.regeneration).Float("scale", 1.0f);
            object.Float("collision_radius", recipe.radius);
            out.push_back(std::move(object));
        }
    }

    void AddTargetCursors(Elements& out)
    {
        struct CursorSpec
        {
            std::int32_t id;
            std::int32_t frame;
            float barY;
        };
        static constexpr CursorSpec kCursors[] = {{1, 150, 0.6f}, {2, 153, 0.55f}};
        for (const CursorSpec& recipe : kCursors)
        {
            DocumentElement cursor("T_CURSOR");
            cursor.Int("ID", recipe.id).Int("quadID", recipe.frame).Int("HPquadID", 151).Int("SHquadID", 152);
            cursor.Int("vertical", 0).Float("offsetX_HP", -0.4f).Float("offsetY_HP", recipe.barY);
            cursor.Float("offsetX_SH", -0.4f).Float("offsetY_SH", recipe.barY + 0.1f).Float("offsetX_dist", 0.0f);
            cursor.Float("offsetY_dist", -0.65f);
            out.push_back(std::move(cursor));
        }
    }

    struct ShipRecipe
    {
        std::int32_t id;
        const char* name;
        const char* mesh;
        float hitPoints;
        float scale;
        float radius;
        std::int32_t explosion;
        std::int32_t engines;
        std::int32_t shipClass;
        std::int32_t hangar;
        std::int32_t shield;
        std::int32_t scanner;
        std::int32_t cannon1;
        std::int32_t cannon2;
        std::int32_t flares;
        std::int32_t mapQuad;
        std::int32_t cursor;
        std::int32_t wreck;
        std::int32_t stats;
        std::int32_t points;
        std::int32_t canDock;
        float cameraBack;
        float cameraUp;
    };

    DocumentElement Ship(const ShipRecipe& recipe)
    {
        DocumentElement ship("SHIP");
        // A carrier keeps the shop; other ships sell nothing.
        AddUpgrade(ship, 0, 0, 1, "0", recipe.hangar > 0 ? kCarrierShop : 0);
        ship.Text("mesh", recipe.mesh).Text("FX", "0").Int("ID", recipe.id).Int("cursorID", recipe.cursor);
        ship.Int("explID", recipe.explosion).Int("fxID", 0).Int("immune", 0).Int("type", 0).Int("count", 0);
        ship.Float("HP", recipe.hitPoints).Float("HP_reg", 0.0f).Float("scale", recipe.scale);
        ship.Float("collision_radius", recipe.radius).Text("name", recipe.name).Int("reputationPoints", recipe.points);
        ship.Float("rollspeed", 1.5f).Int("mapQuad", recipe.mapQuad).Int("enginesID", recipe.engines);
        ship.Int("class", recipe.shipClass).Int("hangar", recipe.hangar).Int("HUD_quad_ID", 120).Int("wreckID", recipe.wreck);
        ship.Int("Armor", recipe.hangar > 0 ? 30 : 10).Int("ArmorTop", recipe.hangar > 0 ? 30 : 10);
        ship.Int("achievementNum", 0).Int("achievementKills", 0);
        ship.Int("shipsOnBoard", recipe.hangar > 0 ? 4 : 0);
        ship.Int("shipsOnBoardID", recipe.hangar > 0 ? DemoRecordIds::kPlayerFighter : 0);
        // The carrier keeps its fighters aboard (no squadron flies): the
        // raiders are the player's fight, not its escort's.
        ship.Int("squadronSize", recipe.hangar > 0 ? 2 : 0).Int("squadronsFlyingNo", 0);
        ship.Int("cannonsCount", (recipe.cannon1 > 0 ? 1 : 0) + (recipe.cannon2 > 0 ? 1 : 0)).Int("tactic", 1);
        ship.Int("evade", 3).Int("musicID", recipe.id == DemoRecordIds::kEnemyGunship ? kMusicGunship : 0);
        ship.Int("shieldID", recipe.shield).Int("scanerID", recipe.scanner).Int("castShadows", 1);
        ship.Int("showInStats", recipe.stats).Int("collectSoundID", kSoundCollect).Int("drop_ID", 2);
        ship.Float("drop_chance", 0.3f).Float("finalExplChance", 0.5f).Int("storage", 0);
        ship.Int("canDock", recipe.canDock).Int("testcollision", 1).Int("researchCenter", 0);
        // A carrier's frames run between its closed (0) and open hangar
        // doors; the others take their flight pose over frames 0-30.
        if (recipe.hangar > 0)
            ship.Vector("anim", 0.0f, 0.0f, 0.0f, static_cast<float>(DemoModelList::kCarrierDoorsOpenFrame));
        else
            ship.Vector("anim", 0.0f, 30.0f, 60.0f, 0.0f);
        ship.Vector("camOffset", recipe.cameraBack, recipe.cameraUp, 0.0f);
        ship.Float("angle_range_1", 25.0f).Float("angle_range_2", 25.0f);
        ship.Int("cannonID1", recipe.cannon1).Int("cannonID2", recipe.cannon2).Int("flare_cannonID", recipe.flares);
        ship.Float("pickup_range", 10.0f).Float("rope_hook_dist", 0.0f).Float("rope_len", 0.0f);
        ship.Float("takeoff_timeout", 3.0f).Float("LODDist", 600.0f).Float("destroy_timeout", 4.0f);
        ship.Int("explosion_destroyed", recipe.explosion).Int("explosion_collision", 1);
        ship.Text("interior", recipe.hangar > 0 ? "Models/CarrierHangar.mod" : "0");
        ship.Text("nameplate", "0").Text("ropes", "0");
        return ship;
    }

    void AddShips(Elements& out)
    {
        using namespace DemoRecordIds;
        static constexpr ShipRecipe kShips[] = {
            {kPlayerFighter, "translateShipFalcon", "Models/Fighter.mod", 300.0f, 1.0f, 3.0f, 3, 1, 0, 0, 1, 1, 1, 2,
             1, 100, 1, 6, 1, 10, 1, 12.0f, 3.0f},
            {kEnemyFighter, "translateShipRaider", "Models/Raider.mod", 160.0f, 1.0f, 3.0f, 3, 2, 0, 0, 0, 1, 3, 0,
             0, 102, 1, 6, 2, 25, 0, 12.0f, 3.0f},
            {kCarrier, "translateShipBastion", "Models/Carrier.mod", 5000.0f, 1.0f, 60.0f, 4, 3, 2, 1, 2, 2, 4, 0,
             0, 101, 2, 0, 3, 200, 0, 150.0f, 40.0f},
            {kEnemyGunship, "translateShipMarauder", "Models/Gunship.mod", 900.0f, 1.0f, 8.0f, 3, 4, 0, 0, 1, 1, 3,
             2, 1, 103, 2, 6, 4, 60, 0, 25.0f, 6.0f},
        };
        for (const ShipRecipe& recipe : kShips)
            out.push_back(Ship(recipe));
    }

    void AddMeshCache(Elements& out)
    {
        // The models every mission shows at once are loaded up front (priority
        // 0, while the intro plays); the rest follow once the menus are in.
        // The loading screen waits for the list's entry 11, the player's
        // fighter, before it builds the menus.
        struct Preload
        {
            const char* mesh;
            std::int32_t priority;
        };
        static constexpr Preload kPreloads[] = {
            {"Models/Turret.mod", 2},  {"Models/TurretBase.mod", 2}, {"Models/TurretBarrel.mod", 2},
            {"Models/CarrierEngine.mod", 2}, {"Models/DebrisA.mod", 2}, {"Models/DebrisB.mod", 2},
            {"Models/Salvage.mod", 2}, {"Models/AmmoCrate.mod", 2},  {"Models/Rock.mod", 2},
            {"Models/FighterWreck.mod", 2}, {"Models/Raider.mod", 0},  {"Models/Fighter.mod", 0},
            {"Models/Carrier.mod", 0}, {"Models/Gunship.mod", 0},    {"Models/Bullet.mod", 0},
            {"Models/Missile.mod", 0},
        };
        for (const Preload& preload : kPreloads)
            out.push_back(DocumentElement("MESH_CACHE").Text("mesh", preload.mesh).Int("priority", preload.priority));
    }
}

bool ParameterRecordsWriter::Write(const DemoSetFolder& folder)
{
    Elements elements;
    AddQuads(elements);
    AddEffectCaches(elements);
    AddExplosions(elements);
    AddProjectiles(elements);
    AddCannons(elements);
    AddEngines(elements);
    AddShieldsAndScanners(elements);
    AddShipElementsAndDebris(elements);
    AddSpaceObjects(elements);
    AddTargetCursors(elements);
    AddShips(elements);
    AddMeshCache(elements);
    elements.push_back(DocumentElement("PS3AGELIMIT").Int("ID", 1).Text("countrycode", "*").Int("agelimit", 12));
    return DocumentFileWriter::Write(folder, "Parameters/Parameters1.bml", PT_BML, DocumentHeader{}, elements);
}

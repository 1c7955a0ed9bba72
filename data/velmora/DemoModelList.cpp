/*
 * Builds the demo set's models in memory from boxes and faceted spheres placed by hand. The small
 * helpers at the top make shapes and parts, and Model turns them into a finished DemoModel with
 * the points and frame count shared by the whole set. One function per larger ship or part
 * supplies the numbers, Simple and Globe cover models of a single part, and All gathers the
 * results into one list. Nothing is kept between calls, so each call of All builds the list anew.
 * Positions are in the model's own space, and parts of one model fit together only through
 * matching numbers.
 */
#include "DemoModelList.h"

#include "game/world/Bullet.h"

#include <string>
#include <utility>

namespace
{
    using Point = LowPolyMesh::Point;
    using Kind = DemoModelShape::Kind;

    // The metal and wreck textures are shared by several models, so another picture for one of
    // them shows on doors, turrets and debris alike.
    constexpr const char* kFighterTexture = "Ships/Fighter.dds";
    constexpr const char* kRaiderTexture = "Ships/Raider.dds";
    constexpr const char* kCarrierTexture = "Ships/Carrier.dds";
    constexpr const char* kGunshipTexture = "Ships/Gunship.dds";
    constexpr const char* kMetalTexture = "Ships/Metal.dds";
    constexpr const char* kWreckTexture = "Ships/Wreck.dds";
    constexpr const char* kGlowTexture = "Ships/Glow.dds";
    constexpr const char* kCrateTexture = "Ships/Crate.dds";
    constexpr const char* kRockTexture = "Planets/Rock.dds";
    // Leaves 24 units to the far plane at 1024 and 250 to the bodies at 750; a new value has to
    // stay between the two.
    constexpr float kBackdropRadius = 1000.0f;

    // The second argument is half the size: {0.6, 0.4, 2.2} gives a box 1.2 wide, 0.8 high and 4.4
    // long around its centre.
    DemoModelShape Box(Point centre, Point half)
    {
        return {Kind::Box, centre, half};
    }

    DemoModelShape Sphere(Point centre, float radius, std::uint32_t facets = 8, Kind kind = Kind::Sphere)
    {
        // Only the first size value carries the radius, the other two stay zero. The kind is
        // passed through so that the sky can use the same helper.
        return {kind, centre, {radius, 0.0f, 0.0f}, facets};
    }

    DemoModelPart Part(std::string name, std::string texture, std::vector<DemoModelShape> shapes)
    {
        // The glow flag is left at its default of false; Glowing sets it later on the finished
        // model.
        return {std::move(name), std::move(texture), std::move(shapes)};
    }

    // Takes a finished model by value, marks every part and hands it back, so it can be wrapped
    // around Simple or Globe in the list.
    DemoModel Glowing(DemoModel model)
    {
        for (DemoModelPart& part : model.parts)
            part.glows = true;
        return model;
    }

    // The common last step of the models here: it stores the pieces and adds what they all share.
    // Motions stay empty, and a model with moving parts, such as the carrier, fills them in
    // afterwards.
    DemoModel Model(std::string path, std::vector<DemoModelPart> parts, std::vector<DemoModelDummy> dummies)
    {
        DemoModel model;
        model.path = std::move(path);
        model.parts = std::move(parts);
        model.dummies = std::move(dummies);
        // Ships run their pose up to frame 30 and back; a still frame
        // range costs nothing.
        model.lastFrame = 60;
        // Put in front, so CENTER is the first dummy even of a model that lists none. Callers must
        // not list it themselves, or the model would have it twice.
        model.dummies.insert(model.dummies.begin(), {"CENTER", {0.0f, 0.0f, 0.0f}});
        return model;
    }

    // The player's fighter: two cannons (the twin laser with its two
    // barrel ends, the missile rack) and two exhausts.
    DemoModel Fighter()
    {
        // The points follow from the boxes. The hull ends at z 2.2 and -2.2, so CANNON1 lies on
        // the nose and the exhausts 0.1 behind the stern. The wings' front edge is at -0.5 + 0.8 =
        // 0.3, and the barrel ends stand 0.1 ahead of it. Moving a box means moving its points
        // too.
        return Model("Models/Fighter.mod",
                     {Part("Hull", kFighterTexture,
                           {Box({0, 0, 0}, {0.6f, 0.4f, 2.2f}), Box({0, 0.45f, 0.7f}, {0.35f, 0.2f, 0.6f})}),
                      Part("Wings", kFighterTexture,
                           {Box({0, 0, -0.5f}, {2.4f, 0.1f, 0.8f}), Box({-2.3f, 0.3f, -0.6f}, {0.1f, 0.4f, 0.6f}),
                            Box({2.3f, 0.3f, -0.6f}, {0.1f, 0.4f, 0.6f})})},
                     {{"DOCK", {0, -0.5f, 0}},
                      {"CANNON1", {0, 0, 2.2f}},
                      {"CANNON2", {0, -0.4f, 0.5f}},
                      {"END1", {-1.5f, 0, 0.4f}},
                      {"END2", {1.5f, 0, 0.4f}},
                      {"ENGINE1", {-0.35f, 0, -2.3f}},
                      {"ENGINE2", {0.35f, 0, -2.3f}}});
    }

    // The raiders' fighter: one cannon, one exhaust.
    DemoModel Raider()
    {
        // The hull is centred at z 0.3 and so runs from -1.5 to 2.1, which gives the cannon's and
        // the exhaust's places. Each wing spans 0.5 to 2.3 sideways: it touches the hull and
        // reaches 0.1 into the pod, leaving no gap.
        return Model("Models/Raider.mod",
                     {Part("Hull", kRaiderTexture,
                           {Box({0, 0, 0.3f}, {0.5f, 0.5f, 1.8f}), Box({-1.4f, 0, -0.6f}, {0.9f, 0.1f, 1.0f}),
                            Box({1.4f, 0, -0.6f}, {0.9f, 0.1f, 1.0f})}),
                      Part("Pods", kRaiderTexture,
                           {Box({-2.4f, 0, -0.2f}, {0.2f, 0.6f, 1.2f}), Box({2.4f, 0, -0.2f}, {0.2f, 0.6f, 1.2f})})},
                     {{"DOCK", {0, -0.6f, 0}},
                      {"CANNON1", {0, 0, 2.1f}},
                      {"END1", {0, -0.2f, 2.1f}},
                      {"ENGINE1", {0, 0, -1.6f}}});
    }

    // The raiders' gunship: a laser and missiles, two exhausts.
    DemoModel Gunship()
    {
        // The sponsons start at x 1.8, just where the hull's side ends, and reach back to z -4.0,
        // so the exhausts at -4.1 sit behind them and not behind the hull, which goes on to -5.5.
        return Model("Models/Gunship.mod",
                     {Part("Hull", kGunshipTexture,
                           {Box({0, 0, 0}, {1.8f, 1.2f, 5.5f}), Box({0, 1.4f, -1.0f}, {1.0f, 0.4f, 2.0f})}),
                      Part("Sponsons", kGunshipTexture,
                           {Box({-2.8f, -0.3f, -1.0f}, {1.0f, 0.6f, 3.0f}),
                            Box({2.8f, -0.3f, -1.0f}, {1.0f, 0.6f, 3.0f})})},
                     {{"DOCK", {0, -1.2f, 0}},
                      {"CANNON1", {0, 0, 5.5f}},
                      {"CANNON2", {0, -1.2f, 2.0f}},
                      {"END1", {-0.8f, 0, 5.6f}},
                      {"END2", {0.8f, 0, 5.6f}},
                      {"ENGINE1", {-2.8f, -0.3f, -4.1f}},
                      {"ENGINE2", {2.8f, -0.3f, -4.1f}}});
    }

    // The carrier: its hangar opens downwards, two doors sliding apart
    // over frames 0-30; fighters leave from six launch points below the
    // doors and park on four places in the open bay, clear below the hull's
    // plating where the hangar's view sees them; the turret stands on the
    // back and the two engine pods hang at the stern.
    DemoModel Carrier()
    {
        // The hull's underside is at y -7, its back at 7 and its stern at z -50. DOCK therefore
        // lies on the underside in the middle of the doors, and CANNON1 on the back. An engine pod
        // of half length 5 centred on an ENGINE point reaches from -57 to -47, three units into
        // the hull.
        std::vector<DemoModelDummy> dummies = {{"DOCK", {0, -7.0f, 30.0f}},
                                               {"WEAKAREA", {0, -7.0f, 30.0f}},
                                               {"WAY4", {0, -20.0f, 30.0f}},
                                               {"CANNON1", {0, 7.0f, 10.0f}},
                                               {"ENGINE1", {-6.0f, 0, -52.0f}},
                                               {"ENGINE2", {6.0f, 0, -52.0f}}};
        // A grid of two by two, named from 1: PARK1 is at x -4, z 26 and PARK4 at x 4, z 34. The
        // formula fits four places only; a fifth would fall on PARK3.
        for (int place = 0; place < DemoModelList::kCarrierParkingPlaces; ++place)
            dummies.push_back({"PARK" + std::to_string(place + 1),
                               {place % 2 == 0 ? -4.0f : 4.0f, -10.4f, place < 2 ? 26.0f : 34.0f}});
        // Two rows of three, at x -6, 0 and 6: point 4 becomes LAUNCH5 with 4 % 3 = 1, so x 0 and
        // z 34. A seventh point would fall on LAUNCH4.
        for (int point = 0; point < DemoModelList::kCarrierLaunchPoints; ++point)
            dummies.push_back({"LAUNCH" + std::to_string(point + 1),
                               {-6.0f + 6.0f * static_cast<float>(point % 3), -12.0f, point < 3 ? 26.0f : 34.0f}});
        // The door parts' names are repeated in the motions below and must stay the same in both
        // places.
        DemoModel model = Model(
            "Models/Carrier.mod",
            {Part("Hull", kCarrierTexture,
                  {Box({0, 0, 0}, {10.0f, 7.0f, 50.0f}), Box({0, 9.0f, -20.0f}, {4.0f, 2.0f, 8.0f}),
                   Box({0, 2.0f, 52.0f}, {6.0f, 3.0f, 2.0f})}),
             Part("DoorLeft", kMetalTexture, {Box({-4.0f, -7.2f, 30.0f}, {4.0f, 0.2f, 8.0f})}),
             Part("DoorRight", kMetalTexture, {Box({4.0f, -7.2f, 30.0f}, {4.0f, 0.2f, 8.0f})})},
            std::move(dummies));
        const std::int32_t open = DemoModelList::kCarrierDoorsOpenFrame;
        // Closed, the doors meet at x 0 and cover 8 units to each side. Sliding each outwards by
        // its full width of 8 clears an opening 16 wide, from frame 30 on.
        model.motions = {{"DoorLeft", 0, open, {-8.0f, 0, 0}}, {"DoorRight", 0, open, {8.0f, 0, 0}}};
        return model;
    }

    // What is shown of the hangar while its doors stand open.
    DemoModel CarrierHangar()
    {
        // Uses the carrier's coordinates, so it fits when drawn at the same place. The deck at y
        // -2 and the walls down to -6 stay above the underside at -7, and the outer faces at x 7.8
        // stay inside the door opening, which ends at 8.
        return Model("Models/CarrierHangar.mod",
                     {Part("Deck", kMetalTexture,
                           {Box({0, -2.0f, 30.0f}, {7.5f, 0.2f, 7.5f}), Box({-7.6f, -4.0f, 30.0f}, {0.2f, 2.0f, 7.5f}),
                            Box({7.6f, -4.0f, 30.0f}, {0.2f, 2.0f, 7.5f})})},
                     {});
    }

    // The length is a half length, measured from the pod's centre. The exhaust lies 0.2 behind the
    // end: at z -5.2 for the whole pod of 5.0, at -3.7 for the wreck of 3.5.
    DemoModel CarrierEngine(const char* path, const char* texture, float length)
    {
        return Model(path, {Part("Pod", texture, {Box({0, 0, 0}, {2.5f, 2.5f, length})})},
                     {{"ENGINE1", {0, 0, -length - 0.2f}}});
    }

    // The head stands on y 0, its origin at the foot. BARREL lies at z 1.2, just inside the front
    // face at 1.4, so that barrels starting there show no gap.
    DemoModel Turret()
    {
        return Model("Models/Turret.mod",
                     {Part("Head", kMetalTexture, {Box({0, 0.6f, 0}, {1.2f, 0.6f, 1.4f})})},
                     {{"BARREL", {0, 0.7f, 1.2f}}});
    }

    // The barrels run from z 0 to 3, so the origin is at their rear end and a rotation about it
    // swings the muzzles. The END points stand 0.1 ahead of them.
    DemoModel TurretBarrel()
    {
        return Model("Models/TurretBarrel.mod",
                     {Part("Barrels", kMetalTexture,
                           {Box({-0.4f, 0, 1.5f}, {0.12f, 0.12f, 1.5f}), Box({0.4f, 0, 1.5f}, {0.12f, 0.12f, 1.5f})})},
                     {{"END1", {-0.4f, 0, 3.1f}}, {"END2", {0.4f, 0, 3.1f}}});
    }

    // For models of one part and one texture; their only dummy is the CENTER that Model adds.
    DemoModel Simple(const char* path, const char* texture, std::vector<DemoModelShape> shapes)
    {
        return Model(path, {Part("Body", texture, std::move(shapes))}, {});
    }

    DemoModel Missile()
    {
        // Two thin boxes crossed at the tail make four fins. The exhaust lies 0.05 behind the
        // body's end at z -0.8.
        return Model("Models/Missile.mod",
                     {Part("Body", kMetalTexture,
                           {Box({0, 0, 0}, {0.1f, 0.1f, 0.8f}), Box({0, 0, -0.6f}, {0.3f, 0.02f, 0.15f}),
                            Box({0, 0, -0.6f}, {0.02f, 0.3f, 0.15f})})},
                     {{"ENGINE1", {0, 0, -0.85f}}});
    }

    // One sphere around the origin, so a scale applied to the model changes its size without
    // moving it.
    DemoModel Globe(const char* path, const char* texture, Kind kind, float radius, std::uint32_t facets)
    {
        return Model(path, {Part("Body", texture, {Sphere({0, 0, 0}, radius, facets, kind)})}, {});
    }
}

std::vector<DemoModel> DemoModelList::All()
{
    // The bolt's box has its centre half a length behind the origin and is half a length deep each
    // way, so it runs from minus the full length to 0. Planets get 16 facets and the smaller
    // bodies 12, while the rock keeps the default 8 for a rougher shape. Paths are kept letter for
    // letter, the ending of "Planet3.MOD" included, because some file systems tell upper from
    // lower case.
    std::vector<DemoModel> models = {
        Fighter(),
        Raider(),
        Gunship(),
        Carrier(),
        CarrierHangar(),
        CarrierEngine("Models/CarrierEngine.mod", kMetalTexture, 5.0f),
        CarrierEngine("Models/CarrierEngineWreck.mod", kWreckTexture, 3.5f),
        Turret(),
        Simple("Models/TurretBase.mod", kMetalTexture, {Box({0, 0.2f, 0}, {1.5f, 0.2f, 1.5f})}),
        TurretBarrel(),
        Simple("Models/TurretWreck.mod", kWreckTexture,
               {Box({0, 0.3f, 0}, {1.1f, 0.3f, 1.2f}), Box({0.5f, 0.5f, 1.0f}, {0.12f, 0.12f, 0.8f})}),
        // The bolt reaches back from its head, so that the game can stretch
        // it over the path of a frame.
        Glowing(Simple("Models/Bullet.mod", kGlowTexture,
                       {Box({0, 0, -0.5f * Bullet::kBoltModelLength}, {0.1f, 0.1f, 0.5f * Bullet::kBoltModelLength})})),
        Missile(),
        Simple("Models/Rock.mod", kRockTexture, {Sphere({0, 0, 0}, 5.5f)}),
        Simple("Models/Salvage.mod", kWreckTexture,
               {Box({0, 0, 0}, {0.8f, 0.5f, 1.0f}), Box({0.6f, 0.4f, 0.2f}, {0.3f, 0.3f, 0.3f})}),
        Simple("Models/AmmoCrate.mod", kCrateTexture, {Box({0, 0, 0}, {0.9f, 0.9f, 0.9f})}),
        Simple("Models/DebrisA.mod", kWreckTexture, {Box({0, 0, 0}, {0.7f, 0.15f, 0.5f})}),
        Simple("Models/DebrisB.mod", kWreckTexture,
               {Box({0, 0, 0}, {0.3f, 0.3f, 0.8f}), Box({0.3f, 0, 0.6f}, {0.4f, 0.1f, 0.2f})}),
        Simple("Models/FighterWreck.mod", kWreckTexture,
               {Box({0, 0, 0}, {0.6f, 0.4f, 1.8f}), Box({-1.2f, -0.2f, -0.5f}, {1.1f, 0.1f, 0.7f})}),
        // The sky: stars all around, the sun, the planets and moons, and
        // the broken moon a mission puts in place of the third. Unit spheres
        // the missions scale. The stars follow the camera, so they must lie
        // inside the game camera's far plane (1024) and behind the bodies,
        // which stand 750 units away.
        Glowing(Globe("Models/Planets/Backdrop.mod", "Planets/Backdrop.dds", Kind::Sky, kBackdropRadius, 12)),
        Glowing(Globe("Models/Planets/Sun.mod", "Planets/Sun.dds", Kind::Sphere, 1.0f, 12)),
        Globe("Models/Planets/Planet1.mod", "Planets/Planet1.dds", Kind::Sphere, 1.0f, 16),
        Globe("Models/Planets/Moon1.mod", "Planets/Moon1.dds", Kind::Sphere, 1.0f, 12),
        Globe("Models/Planets/Planet3.MOD", "Planets/Planet3.dds", Kind::Sphere, 1.0f, 16),
    };
    return models;
}

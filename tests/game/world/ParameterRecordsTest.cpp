/*
 * Checks how parameter elements become typed records in a ParameterDatabase. Each parameterized
 * test lists elements in memory, the fixture encodes them as chunk or XML bytes and reads them
 * back into its own database, and the expectations then look records up by kind and ID. Since that
 * database is a fixture member, reads within one test add up unless it is cleared, which the tests
 * of the bounds rely on. A file that breaks a bound must leave the records kept so far untouched.
 */
#include "support/ParameterFileWriter.h"

#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecordReaders.h"
#include "game/world/Transform.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Compared with EXPECT_NEAR only, so expected angles need not match the reader's rounding to the
// last bit.
constexpr float kRecordPi = 3.14159265f;

// Copies by pointer and length, giving a string that gtest can compare with a u"" literal.
std::u16string RecordWideText(const WString& text)
{
    return std::u16string(text.CStr(), text.Length());
}

// Every record kind read from one element, in both encodings.
class ParameterRecords : public ::testing::TestWithParam<bool>
{
protected:
    // The test parameter goes to both the writer and the reader, so the two agree on the encoding.
    // The encoded bytes are gone once this returns, so the strings the tests check afterwards must
    // be held by the database itself.
    const ParameterDatabase& Read(const std::vector<ParameterElement>& elements)
    {
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(elements, GetParam());
        database.ReadBytes(bytes.data(), bytes.size(), GetParam(), false);
        return database;
    }

    ParameterDatabase database;
};
} // namespace

// Runs every TEST_P of the fixture twice, with false named Chunk and true named Xml in the test
// output.
INSTANTIATE_TEST_SUITE_P(Encodings, ParameterRecords, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Xml" : "Chunk"; });

// Lengths are multiplied by the record's scale while reading: with scale 2, a collision radius of
// 3 becomes 6, a hook distance of 4 becomes 8 and a rope length of 5 becomes 10. Angles are given
// in degrees and kept in radians.
TEST_P(ParameterRecords, ShipReadsItsBlocksScalesAndTurnsDegrees)
{
    // The second SHIP has little more than an ID and a scale; it stays in the fixture's database
    // and is looked up at the end to check the defaults.
    const ShipParams* ship = Read({{"SHIP",
                                    {{"ID", 7},
                                     {"mesh", std::string("Models/hull.mod")},
                                     {"FX", std::string("0")},
                                     {"scale", 2.0f},
                                     {"collision_radius", 3.0f},
                                     {"rope_hook_dist", 4.0f},
                                     {"rope_len", 5.0f},
                                     {"name", std::string("translateHull")},
                                     {"descr", std::string("translateHullText")},
                                     {"cost", 900},
                                     {"class", 2},
                                     {"canDock", 3},
                                     {"angle_range_1", 90.0f},
                                     {"angle_range_8", 180.0f},
                                     {"cannonID3", 12},
                                     {"camOffset", Vec4Value{1, 2, 3, 4}},
                                     {"interior", std::string("Models/cabin.mod")}}},
                                   {"SHIP", {{"ID", 8}, {"scale", 2.0f}}}})
                                 .FindShip(7);
    ASSERT_NE(ship, nullptr);
    EXPECT_STREQ(ship->object.mesh, "Models/hull.mod");
    // The text "0" stands for no text at all, so the pointer is null rather than a string holding
    // one digit.
    EXPECT_EQ(ship->object.fx, nullptr);
    EXPECT_EQ(ship->object.collisionRadius, 6.0f);
    EXPECT_EQ(ship->ropeHookDistance, 8.0f);
    EXPECT_EQ(ship->ropeLength, 10.0f);
    // No translator is installed here, so the key itself becomes the shown text.
    EXPECT_EQ(RecordWideText(ship->name.name), u"translateHull");
    EXPECT_TRUE(ship->name.hasName);
    EXPECT_EQ(RecordWideText(ship->upgrade.description), u"translateHullText");
    EXPECT_EQ(ship->upgrade.cost, 900);
    EXPECT_EQ(ship->shipClass, 2);
    // The flag was given as 3, so a value other than 1 counts as true as well.
    EXPECT_TRUE(ship->canDock);
    // Attribute numbers start at one and array indices at zero: angle_range_1 lands in entry 0 and
    // angle_range_8 in entry 7, while entry 1, for which nothing was given, stays zero.
    EXPECT_NEAR(ship->angleRanges[0], kRecordPi / 2.0f, 1e-6f);
    EXPECT_NEAR(ship->angleRanges[7], kRecordPi, 1e-6f);
    EXPECT_EQ(ship->angleRanges[1], 0.0f);
    // The same shift by one applies here, from cannonID3 to index 2.
    EXPECT_EQ(ship->cannonIds[2], 12);
    EXPECT_EQ(ship->cameraOffset.z, 3.0f);
    EXPECT_STREQ(ship->interior, "Models/cabin.mod");

    // Nothing given: zero radius whatever the scale, zero vectors, no name.
    const ShipParams* bare = database.FindShip(8);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->object.collisionRadius, 0.0f);
    EXPECT_EQ(bare->animation.y, 0.0f);
    EXPECT_EQ(bare->object.mesh, nullptr);
    EXPECT_FALSE(bare->name.hasName);
    EXPECT_TRUE(bare->name.name.IsEmpty());
}

// The element gives a range of 999, yet the record keeps 0, so code that uses this field can't
// count on the file's value. The angles are turned to radians, while the delay is kept as given.
TEST_P(ParameterRecords, CannonTurnsItsAnglesAndLeavesTheRangeUnread)
{
    const CannonParams* cannon = Read({{"CANNON",
                                        {{"ID", 3},
                                         {"turretmodel", std::string("Models/turret.mod")},
                                         {"MID", 40},
                                         {"range", 999.0f},
                                         {"angle_accuracy", 180.0f},
                                         {"up_angle", 45.0f},
                                         {"firedelay", 0.25f},
                                         {"HP", 120},
                                         {"name", std::string("0")}}}})
                                     .FindCannon(3);
    ASSERT_NE(cannon, nullptr);
    EXPECT_STREQ(cannon->turretModel, "Models/turret.mod");
    EXPECT_EQ(cannon->missileId, 40);
    EXPECT_EQ(cannon->range, 0.0f);
    // The literal is cut to five decimals and is about 0.0000027 short of pi, which is why the
    // tolerance is 1e-5 here and not the 1e-6 of the next check.
    EXPECT_NEAR(cannon->angleAccuracy, 3.14159f, 1e-5f);
    EXPECT_NEAR(cannon->upAngle, kRecordPi / 4.0f, 1e-6f);
    EXPECT_EQ(cannon->fireDelay, 0.25f);
    EXPECT_EQ(cannon->hitPoints, 120);
    // A name of "0" counts as no name, just as it does for file names.
    EXPECT_FALSE(cannon->name.hasName);
}

// Only values above zero count. Part1, Part3 and Part10 give a part count of 3, and FX4 with -1
// adds nothing to the effect count.
TEST_P(ParameterRecords, EnginesCountValuesAboveZeroAndFindTheFirstBoostEffect)
{
    const EnginesParams* engines = Read({{"ENGINES",
                                          {{"ID", 2},
                                           {"bFX2", 5},
                                           {"Part1", 4},
                                           {"Part3", 6},
                                           {"Part10", 9},
                                           {"FX4", -1},
                                           {"maxSpeed", 80.0f},
                                           {"dirFX_Down", 11}}},
                                         {"ENGINES", {{"ID", 3}}}})
                                       .FindEngines(2);
    ASSERT_NE(engines, nullptr);
    EXPECT_EQ(engines->boostEffectCount, 1);
    // This is the one-based number of the slot, taken from bFX2, and neither its value 5 nor its
    // array index 1.
    EXPECT_EQ(engines->firstBoostEffect, 2);
    EXPECT_EQ(engines->partCount, 3);
    EXPECT_EQ(engines->parts[9], 9);
    EXPECT_EQ(engines->effectCount, 0);
    EXPECT_EQ(engines->maxSpeed, 80.0f);
    EXPECT_EQ(engines->steerDownEffect, 11);
    // Slot numbers start at one, which leaves 0 free to mean that no boost effect was given.
    EXPECT_EQ(database.FindEngines(3)->firstBoostEffect, 0);
}

// Reads one document that mixes many kinds, so each element must reach the reader for its own name
// and be found again through the lookup for its kind.
TEST_P(ParameterRecords, SmallRecordsReadEveryKindOfField)
{
    Read({{"MISSILE", {{"ID", 1}, {"useArmor", -1}, {"dam", 5.0f}, {"mesh", std::string("0")}}},
          {"MISSILE", {{"ID", 2}, {"useArmor", 1}}},
          {"FLARE", {{"ID", 3}, {"pack_size", 6}}},
          {"FLARECANNON", {{"ID", 4}, {"flareID", 2}, {"level", 3}}},
          {"EXPLOSION", {{"ID", 5}, {"fx", 8}, {"soundID", 9}}},
          {"SPACEOBJ", {{"ID", 6}, {"FX", std::string("fire.prt")}, {"type", 3}, {"HP_reg", -0.5f}}},
          {"SHIELD", {{"ID", 7}, {"reg", 1.5f}}},
          {"SCANER", {{"ID", 8}, {"range", 900.0f}}},
          {"SHIP_ELEMENT", {{"ID", 9}, {"partsID", 10}, {"destroyed_mesh", std::string("Models/broken.mod")}}},
          {"SHIPPARTS", {{"ID", 10}, {"obj0", 6}, {"obj7", 16}, {"position", Vec4Value{1, 2, 3, 0}}}},
          {"FX_CACHE", {{"ID", 11}, {"cacheAmount", 4}, {"fx2", std::string("sparks.prt")}}},
          {"T_CURSOR", {{"ID", 12}, {"SHquadID", 30}, {"offsetY_dist", 0.125f}}},
          {"QUAD", {{"ID", 13}, {"v2", 0.75f}, {"texture", std::string("hud.dds")}}},
          {"MESH_CACHE", {{"mesh", std::string("Models/a.mod")}, {"priority", 2}}},
          {"UNKNOWN", {{"ID", 14}}}});

    // A flag of -1 reads as false, while 1 in the second missile reads as true, so the test is not
    // simply for a value other than zero.
    EXPECT_FALSE(database.FindMissile(1)->useArmor);
    EXPECT_EQ(database.FindMissile(1)->damage, 5.0f);
    EXPECT_EQ(database.FindMissile(1)->mesh, nullptr);
    EXPECT_TRUE(database.FindMissile(2)->useArmor);
    EXPECT_EQ(database.FindFlare(3)->packSize, 6);
    EXPECT_EQ(database.FindFlareCannon(4)->flareId, 2);
    EXPECT_EQ(database.FindFlareCannon(4)->upgrade.level, 3);
    EXPECT_EQ(database.FindExplosion(5)->soundId, 9);
    // The element does give an FX text, but the record's pointer stays null.
    EXPECT_EQ(database.FindSpaceObject(6)->fx, nullptr);
    EXPECT_EQ(database.FindSpaceObject(6)->type, 3);
    EXPECT_EQ(database.FindSpaceObject(6)->hitPointsRegeneration, -0.5f);
    EXPECT_EQ(database.FindShield(7)->regeneration, 1.5f);
    EXPECT_EQ(database.FindScanner(8)->range, 900.0f);
    EXPECT_STREQ(database.FindShipElement(9)->destroyedMesh, "Models/broken.mod");
    // The obj attributes count from zero, unlike Part and cannonID, so obj0 and obj7 keep their
    // numbers as indices.
    EXPECT_EQ(database.FindShipParts(10)->objects[0], 6);
    EXPECT_EQ(database.FindShipParts(10)->objects[7], 16);
    EXPECT_EQ(database.FindShipParts(10)->position.y, 2.0f);
    EXPECT_STREQ(database.FindFxCache(11)->fx2, "sparks.prt");
    EXPECT_EQ(database.FindFxCache(11)->fx1, nullptr);
    EXPECT_EQ(database.FindTargetCursor(12)->shieldQuadId, 30);
    EXPECT_EQ(database.FindTargetCursor(12)->distanceOffsetY, 0.125f);
    EXPECT_EQ(database.FindQuad(13)->v2, 0.75f);
    EXPECT_STREQ(database.FindQuad(13)->texture, "hud.dds");
    // Fifteen elements were given. The thirteen looked up above make up the count; MESH_CACHE and
    // UNKNOWN add nothing to it, and an unknown name doesn't stop the file from being read.
    EXPECT_EQ(database.GetRecordCount(), 13u);
}

// Two ships may share a statistics index. The lookup then returns the one given first, here ID 1,
// and an index no ship has gives null.
TEST_P(ParameterRecords, StatsIndexFindsTheFirstShipInTheList)
{
    Read({{"SHIP", {{"ID", 1}, {"showInStats", 2}}}, {"SHIP", {{"ID", 2}, {"showInStats", 2}}}});
    EXPECT_EQ(database.FindShipByStatsIndex(2)->object.id, 1);
    EXPECT_EQ(database.FindShipByStatsIndex(3), nullptr);
}

TEST_P(ParameterRecords, ShownTextsGoThroughTheTranslator)
{
    // Knows a single key and hands back others unchanged, so the test sees both a translated and
    // an untranslated text.
    SetRecordTextTranslator([](const char* key) {
        WString text;
        text.AssignAscii(std::string(key) == "translateHull" ? "Falcon" : key);
        return text;
    });
    const ShipParams* ship =
        Read({{"SHIP", {{"ID", 7}, {"name", std::string("translateHull")}, {"descr", std::string("translateNone")}}}})
            .FindShip(7);
    // The translator is shared by all reads, so it is removed before the assertion below can leave
    // the test early. The texts must have been translated while reading, as they are checked only
    // after this.
    SetRecordTextTranslator(nullptr);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(RecordWideText(ship->name.name), u"Falcon");
    EXPECT_EQ(RecordWideText(ship->upgrade.description), u"translateNone");
}

// Counts of entities the game makes from a record are bounded: a file past
// a bound is refused whole, with an error, before any of its records is
// kept; at the bound it reads.
TEST_P(ParameterRecords, CountsPastTheirBoundsRefuseTheWholeFile)
{
    // Each case pairs one element past a bound with the message expected for it. In the last case
    // shipsOnBoard is within its bound, so squadronSize alone causes the refusal.
    const struct
    {
        ParameterElement element;
        const char* error;
    } cases[] = {
        {{"FX_CACHE", {{"ID", 9}, {"cacheAmount", 536870912}}}, "FX_CACHE 9 gives cacheAmount 536870912, more than 1024"},
        {{"SHIP", {{"ID", 4}, {"shipsOnBoard", 1025}}}, "SHIP 4 gives shipsOnBoard 1025, more than 1024"},
        {{"SHIP", {{"ID", 5}, {"shipsOnBoard", 2}, {"squadronSize", 2147483647}}},
         "SHIP 5 gives squadronSize 2147483647, more than 1024"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.error);
        // Starts from an empty database, so the count of zero below shows that nothing from this
        // file was kept.
        database.Clear();
        ::testing::internal::CaptureStderr();
        // The bad element comes last, after two good ones, so a reader that stored records as it
        // went would leave those two behind.
        Read({{"QUAD", {{"ID", 1}}}, {"SHIP", {{"ID", 3}}}, test.element});
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(std::string("Parameter file [(memory)] refused: ") +
                                                                 test.error),
                  std::string::npos);
        EXPECT_EQ(database.GetRecordCount(), 0u);
    }
    // The database is still empty after the last refused file, so these two records, with values
    // exactly at their bounds, are the whole count.
    Read({{"FX_CACHE", {{"ID", 9}, {"cacheAmount", FxCacheParams::kMaxCacheAmount}}},
          {"SHIP", {{"ID", 4}, {"shipsOnBoard", ShipParams::kMaxShipsOnBoard}, {"squadronSize", 4}}}});
    EXPECT_EQ(database.GetRecordCount(), 2u);
}

// Every cached effect is made at start-up, so their sum over every file
// read is bounded too; a negative amount makes none and lowers nothing.
TEST_P(ParameterRecords, CachedEffectsOfAllFilesTogetherAreBounded)
{
    // Gives IDs from 0 up in each file, so files made by separate calls repeat each other's IDs.
    const auto caches = [](std::int32_t records, std::int32_t amount) {
        std::vector<ParameterElement> elements;
        for (std::int32_t id = 0; id < records; ++id)
            elements.push_back({"FX_CACHE", {{"ID", id}, {"cacheAmount", amount}}});
        return elements;
    };
    // With the limits 8192 and 1024 that the messages name, this is 8 records, which fill the sum
    // exactly.
    constexpr std::int32_t kFullRecords = FxCacheParams::kMaxCachedEffects / FxCacheParams::kMaxCacheAmount;
    Read(caches(kFullRecords, FxCacheParams::kMaxCacheAmount));
    ASSERT_EQ(database.CountCachedEffects(), FxCacheParams::kMaxCachedEffects);

    // The sum already stands at 8192. One more gives 8193. In the second case -5000 counts as
    // zero, so the sum is 8192 + 2 = 8194; added as it stands, it would bring the sum down to 3194
    // and let the file through.
    const struct
    {
        const char* what;
        std::vector<ParameterElement> file;
        const char* error;
    } cases[] = {
        {"one more in a later file", caches(1, 1), "FX_CACHE records ask for 8193 cached effects in all, more than 8192"},
        {"a negative amount before it",
         {{"FX_CACHE", {{"ID", 1}, {"cacheAmount", -5000}}}, {"FX_CACHE", {{"ID", 2}, {"cacheAmount", 2}}}},
         "FX_CACHE records ask for 8194 cached effects in all, more than 8192"},
    };
    // The database isn't cleared between cases: a refused file must leave the eight records and
    // their sum as they were, or the next message would show another total.
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        ::testing::internal::CaptureStderr();
        Read(test.file);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(std::string("Parameter file [(memory)] refused: ") +
                                                                 test.error),
                  std::string::npos);
        EXPECT_EQ(database.GetRecordCount(), static_cast<std::size_t>(kFullRecords));
    }
    // Records that make nothing still read.
    Read(caches(3, 0));
    // The IDs 0 to 2 are already in use, yet the count grows from 8 to 11, so a repeated ID adds a
    // record and doesn't replace one.
    EXPECT_EQ(database.GetRecordCount(), static_cast<std::size_t>(kFullRecords + 3));
}

TEST(ParameterRecordConversions, DegreesTurnInSinglePrecision)
{
    // Compared exactly, so the conversion has to multiply in this order with these float
    // constants. Dividing by 180 or working in double could differ in the last bit.
    EXPECT_EQ(DegreesToRadians(180.0f), 180.0f * 3.1415927f * 0.0055555557f);
    EXPECT_EQ(DegreesToRadians(0.0f), 0.0f);
}

/*
 * Checks how parameter records get from files into the database's tables and are found again by
 * ID. The fixture's tests mostly write numbered documents into a folder, run Load and then query
 * the tables and the list of refused files, while the plain tests pass bytes to ReadBytes or query
 * an empty database. Load fills the tables and the refused list afresh, but the set of skipped
 * pack IDs outlives it, so the order of loads matters. Mod packs go through the shared resource
 * manager and have to be unregistered again.
 */
#include "support/OneEntryPack.h"
#include "support/ParameterFolderTest.h"

#include "game/world/ParameterDatabase.h"

#include "vfs/Pack.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The hit points serve as a mark: where several records share an ID, they tell which one a lookup
// returned.
ParameterElement ShipElement(std::int32_t id, float hitPoints)
{
    return {"SHIP", {{"ID", id}, {"HP", hitPoints}}};
}

ParameterElement QuadElement(std::int32_t id)
{
    return {"QUAD", {{"ID", id}, {"w", 0.5f}}};
}

// GoogleTest builds a new fixture for each test, so tables and skipped pack IDs do not carry over
// as they would with the shared Instance().
class ParameterDatabaseFiles : public ParameterFolderTest
{
protected:
    ParameterDatabase database;
};
} // namespace

TEST_F(ParameterDatabaseFiles, ReadsTheNumberedFilesInOrderAndTheFirstOfTwoIdsWins)
{
    PutDocument("Parameters/Parameters1.bml", {ShipElement(7, 10.0f), ShipElement(7, 11.0f)});
    PutDocument("Parameters/Parameters2.bml", {ShipElement(7, 30.0f), ShipElement(8, 31.0f)});
    database.Load(false);

    // Duplicates stay in the table, hence four ships and not two. Index 2 is the first record of
    // the second file, which proves the reading order, while FindShip(7) stops at the first match
    // and gives 10, not 11 or 30.
    ASSERT_EQ(database.GetShips().size(), 4u);
    EXPECT_EQ(database.GetShips()[2]->object.hitPoints, 30.0f);
    EXPECT_EQ(database.FindShip(7)->object.hitPoints, 10.0f);
    EXPECT_EQ(database.FindShip(8)->object.hitPoints, 31.0f);
    EXPECT_EQ(database.FindShip(9), nullptr);
    EXPECT_TRUE(database.GetRefusedFiles().empty());
}

// A number missing below a file of the game's own is a file gone from its
// folder: it is named, and kept for the game to stop on, as a refused one
// is, while the files around it are read. A mod's pack may add a higher
// number, and a file skipped by an earlier one is no gap.
TEST_F(ParameterDatabaseFiles, ANumberMissingBelowOneOfTheGamesOwnIsNamedForTheGameToStopOn)
{
    // Only a number below one of the game's own files counts as a gap. With own file 1 and a
    // packed 5, the absent 2 to 4 go unmentioned; with own file 2 and a packed 1, the pack fills
    // the gap.
    const struct
    {
        const char* what;
        std::vector<std::int32_t> own;
        // A pack's file of that number, or 0.
        std::int32_t packed;
        std::vector<std::string> refused;
        // Compared with the whole of stderr, so one message too many fails the case as well.
        std::string said;
    } cases[] = {
        {"the first gone",
         {2},
         0,
         {"Parameters/Parameters1.bml"},
         "Parameter file [Parameters/Parameters1.bml] is missing, though [Parameters/Parameters2.bml] after it is "
         "there\n"},
        {"one in the middle gone",
         {1, 2, 4},
         0,
         {"Parameters/Parameters3.bml"},
         "Parameter file [Parameters/Parameters3.bml] is missing, though [Parameters/Parameters4.bml] after it is "
         "there\n"},
        {"a mod's higher number", {1}, 5, {}, ""},
        {"a gone file a mod brings", {2}, 1, {}, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Files left from the case before would fill the gaps this one needs.
        std::filesystem::remove_all(folder.PathOf("Parameters"));
        for (const std::int32_t number : c.own)
            PutDocument("Parameters/Parameters" + std::to_string(number) + ".bml", {ShipElement(number, 1.0f)});
        ResourceManager& files = GetResourceManager();
        if (c.packed != 0)
        {
            // Each ship's ID is the number of its file, so finding the ship later shows that the
            // file was read.
            const std::vector<std::uint8_t> bytes = WriteParameterDocument({ShipElement(c.packed, 1.0f)}, false);
            // A fatal failure inside a helper returns from the helper alone; this macro makes it
            // end the test too.
            ASSERT_NO_FATAL_FAILURE(RegisterOneEntryPack(
                files, folder.PathOf(""), ("Parameters/Parameters" + std::to_string(c.packed) + ".bml").c_str(),
                std::string(bytes.begin(), bytes.end())));
        }
        // Gaps have to be reported in both modes. The full load comes last because a quads-only
        // load leaves the ship table empty, and the lookups below need the ships.
        for (const bool quadsOnly : {true, false})
        {
            ::testing::internal::CaptureStderr();
            database.Load(quadsOnly);
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
            std::vector<std::string> refused;
            for (const String& file : database.GetRefusedFiles())
                refused.emplace_back(file.CStr());
            EXPECT_EQ(refused, c.refused);
        }
        // The manager outlives the loop's turn, and a pack left registered would go on supplying
        // its file to the next case.
        if (c.packed != 0)
            files.UnregisterPack(String("root://mod.mod"));
        for (const std::int32_t number : c.own)
            EXPECT_NE(database.FindShip(number), nullptr) << number;
        if (c.packed != 0)
            EXPECT_NE(database.FindShip(c.packed), nullptr);
    }
}

// Without a single parameter file the screens and ships have nothing to be
// drawn with: the first file is named missing, for the game to stop on.
TEST_F(ParameterDatabaseFiles, NoFileAtAllNamesTheFirstMissing)
{
    for (const bool quadsOnly : {true, false})
    {
        ::testing::internal::CaptureStderr();
        database.Load(quadsOnly);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Parameter file [Parameters/Parameters1.bml] is missing\n");
        // Still one name after the second load, so Load replaces the list and does not append to
        // it.
        ASSERT_EQ(database.GetRefusedFiles().size(), 1u);
        EXPECT_STREQ(database.GetRefusedFiles()[0].CStr(), "Parameters/Parameters1.bml");
    }
    // One good load is enough to clear the names kept by the failed ones.
    PutDocument("Parameters/Parameters1.bml", {ShipElement(2, 2.0f)});
    database.Load(false);
    EXPECT_TRUE(database.GetRefusedFiles().empty());
}

TEST_F(ParameterDatabaseFiles, APackIdSkipsALaterFileForThisAndEveryLaterLoad)
{
    // A PID is the number of a parameter file to pass over. 3 lies ahead and is skipped in this
    // very load; 1 is the file being read, so its skip takes effect only from the next load.
    PutDocument("Parameters/Parameters1.bml",
                {{"PACK_ID", {{"PID", 3}}}, {"PACK_ID", {{"PID", 1}}}, ShipElement(1, 1.0f)});
    PutDocument("Parameters/Parameters2.bml", {ShipElement(2, 2.0f)});
    PutDocument("Parameters/Parameters3.bml", {ShipElement(3, 3.0f)});
    database.Load(false);
    EXPECT_TRUE(database.IsPackSkipped(3));
    EXPECT_NE(database.FindShip(2), nullptr);
    EXPECT_EQ(database.FindShip(3), nullptr);
    // The file that skipped itself was read once; the next load passes it.
    EXPECT_NE(database.FindShip(1), nullptr);
    // The tables are emptied but the skips are kept, so ship 1 disappears although its file is
    // still in the folder.
    database.Load(false);
    EXPECT_EQ(database.FindShip(1), nullptr);
    EXPECT_NE(database.FindShip(2), nullptr);
}

TEST_F(ParameterDatabaseFiles, QuadsOnlyThenFullLoadHoldsEachQuadOnce)
{
    // The IDs leave a gap on purpose: the maximum has to be 12, the highest ID, and not 2, the
    // number of quads.
    PutDocument("Parameters/Parameters1.bml", {QuadElement(4), ShipElement(1, 1.0f), QuadElement(12)});
    database.Load(true);
    EXPECT_EQ(database.GetQuads().size(), 2u);
    EXPECT_TRUE(database.GetShips().empty());
    database.Load(false);
    // Four quads here would mean that the second load had added to the first one's table instead
    // of replacing it.
    EXPECT_EQ(database.GetQuads().size(), 2u);
    EXPECT_EQ(database.GetShips().size(), 1u);
    EXPECT_EQ(database.GetMaxQuadId(), 12);
    EXPECT_EQ(database.FindQuad(4)->w, 0.5f);
}

TEST_F(ParameterDatabaseFiles, AFileNamedTmlIsReadAsXmlAndOthersInTheChunkForm)
{
    // Both documents are written as XML, so only the file name decides whether they can be read.
    // The upper-case ending shows that .TML is accepted as well as .tml, while the .bml one is
    // taken for the chunk form and adds no ship.
    PutDocument("Parameters/Extra.TML", {ShipElement(5, 5.0f)}, true);
    PutDocument("Parameters/Wrong.bml", {ShipElement(6, 6.0f)}, true);
    database.ReadRecords("Parameters/Extra.TML");
    database.ReadRecords("Parameters/Wrong.bml");
    // A file that does not exist and a null name must both return quietly and leave ship 5 in
    // place.
    database.ReadRecords("Parameters/Missing.bml");
    database.ReadFile(nullptr, false);
    EXPECT_NE(database.FindShip(5), nullptr);
    EXPECT_EQ(database.FindShip(6), nullptr);
}

TEST(ParameterDatabase, EmptyTablesAnswerNothing)
{
    ParameterDatabase database;
    EXPECT_EQ(database.GetMaxQuadId(), 0);
    // The maximum is 0 for an empty table, yet ID 0 must not be taken for a quad that exists.
    EXPECT_EQ(database.FindQuad(0), nullptr);
    EXPECT_EQ(database.GetAgeLimit("pl"), 0);
    EXPECT_FALSE(database.IsPackSkipped(1));
}

TEST(ParameterDatabase, QuadIdsBelowOneGiveNoMaximumAndOversizedOnesAreRefused)
{
    ParameterDatabase database;
    const std::vector<std::uint8_t> bytes = WriteParameterDocument(
        {QuadElement(-4), QuadElement(0), QuadElement(ParameterDatabase::kMaxQuadId + 1)}, false);
    database.ReadBytes(bytes.data(), bytes.size(), false, true);
    // The quads -4 and 0 are kept, though neither raises the maximum above 0. The one past
    // kMaxQuadId is dropped without taking the other two with it.
    EXPECT_EQ(database.GetQuads().size(), 2u);
    EXPECT_EQ(database.GetMaxQuadId(), 0);
}

TEST(ParameterDatabase, AgeLimitTakesTheFirstCountryMatchElseTheLastStar)
{
    ParameterDatabase database;
    const std::vector<std::uint8_t> bytes = WriteParameterDocument(
        {{"PS3AGELIMIT", {{"countrycode", std::string("*")}, {"agelimit", 12}}},
         {"PS3AGELIMIT", {{"countrycode", std::string("DE")}, {"agelimit", 16}}},
         {"PS3AGELIMIT", {{"countrycode", std::string("de")}, {"agelimit", 18}}},
         {"PS3AGELIMIT", {{"countrycode", std::string("*")}, {"agelimit", 7}}},
         {"PS3AGELIMIT", {{"agelimit", 3}}}},
        false);
    database.ReadBytes(bytes.data(), bytes.size(), false, false);
    // Case is ignored and the first match wins, so DE with 16 comes before the exact de with 18.
    EXPECT_EQ(database.GetAgeLimit("de"), 16);
    // No record names pl, so a star decides, and the last one does: 7, not 12.
    EXPECT_EQ(database.GetAgeLimit("pl"), 7);
    EXPECT_EQ(database.GetAgeLimit(""), 3);
}

TEST(ParameterDatabase, InstanceIsMadeAgainAfterDestroy)
{
    ParameterDatabase& first = ParameterDatabase::Instance();
    // The form flag has to agree with the third argument of ReadBytes: both are true here, both
    // false in the tests above.
    const std::vector<std::uint8_t> bytes = WriteParameterDocument({QuadElement(3)}, true);
    first.ReadBytes(bytes.data(), bytes.size(), true, true);
    EXPECT_EQ(ParameterDatabase::Instance().GetMaxQuadId(), 3);
    // The reference first dangles from here on, so the new object is fetched through Instance()
    // again.
    ParameterDatabase::Destroy();
    EXPECT_EQ(ParameterDatabase::Instance().GetMaxQuadId(), 0);
    // Leaves no instance behind for tests that run later in the same process.
    ParameterDatabase::Destroy();
}

// A numbered file that does not read whole, or whose counts pass a bound,
// adds none of its records, is named, and is kept for the game to stop on;
// a pack's copy refused so gives way to the game's own file, which is read.
TEST_F(ParameterDatabaseFiles, ARefusedFileAddsNothingAndAPacksRefusedCopyGivesWayToTheGamesOwn)
{
    PutDocument("Parameters/Parameters1.bml", {ShipElement(1, 1.0f)});
    const std::vector<std::uint8_t> second =
        WriteParameterDocument({ShipElement(2, 2.0f), ShipElement(3, 3.0f)}, false);
    // Half the bytes are gone while the header still gives the full length, which is how the cut
    // is noticed.
    Put("Parameters/Parameters2.bml", std::vector<std::uint8_t>(second.begin(), second.begin() + second.size() / 2));
    // Ship 9 stands before the record that breaks the bound, so its absence later shows that
    // records already read from a refused file are not kept.
    const std::vector<std::uint8_t> packed =
        WriteParameterDocument({ShipElement(9, 9.0f), {"FX_CACHE", {{"ID", 4}, {"cacheAmount", 2000}}}}, false);
    Put("data.tvx", packed);
    ResourceManager& files = GetResourceManager();
    {
        Pack pack;
        auto* entry = new PackEntry;
        // The alias equals the path of the game's own file, so the pack's copy is tried in its
        // place.
        entry->SetAlias(String("Parameters/Parameters1.bml"));
        entry->source = String("data.tvx");
        entry->offset = 0;
        // The two sizes are equal and the offset is 0 because data.tvx holds just the document's
        // bytes as they are.
        entry->size = entry->originalSize = packed.size();
        ASSERT_TRUE(pack.AddEntry(entry));
        ASSERT_TRUE(files.WritePackManifest(String("root://mod.mod"), &pack));
        ASSERT_TRUE(files.LoadAndRegisterPack(String("root://mod.mod")));
    }

    ::testing::internal::CaptureStderr();
    database.Load(false);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Done before the checks, since a failing ASSERT would leave the test with the pack still
    // registered.
    files.UnregisterPack(String("root://mod.mod"));
    EXPECT_NE(database.FindShip(1), nullptr);
    EXPECT_EQ(database.FindShip(9), nullptr);
    EXPECT_EQ(database.FindShip(2), nullptr);
    // The pack's refused copy is reported on stderr but not listed, because the game's own file
    // stood in for it. Only the cut file, which had no substitute, is kept for the game to stop
    // on.
    ASSERT_EQ(database.GetRefusedFiles().size(), 1u);
    EXPECT_STREQ(database.GetRefusedFiles()[0].CStr(), "Parameters/Parameters2.bml");
    EXPECT_EQ(said, "Parameter file [Parameters/Parameters1.bml] of pack [root://mod.mod] refused: FX_CACHE 4 gives "
                    "cacheAmount 2000, more than 1024; the game's own file is read in its place\n"
                    "Parameter file [Parameters/Parameters2.bml] refused: it is cut off at byte " +
                        std::to_string(second.size() / 2) + " of the " + std::to_string(second.size()) +
                        " its header gives\n");
}

#include "support/ParameterFolderTest.h"

#include "game/world/ParameterDatabase.h"

#include "vfs/Pack.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

namespace
{
ParameterElement ShipElement(std::int32_t id, float hitPoints)
{
    return {"SHIP", {{"ID", id}, {"HP", hitPoints}}};
}

ParameterElement QuadElement(std::int32_t id)
{
    return {"QUAD", {{"ID", id}, {"w", 0.5f}}};
}

class ParameterDatabaseFiles : public ParameterFolderTest
{
protected:
    ParameterDatabase database;
};
} // namespace

TEST_F(ParameterDatabaseFiles, ReadsTheNumberedFilesInOrderPastAGapAndTheFirstOfTwoIdsWins)
{
    PutDocument("Parameters/Parameters1.bml", {ShipElement(7, 10.0f), ShipElement(7, 11.0f)});
    PutDocument("Parameters/Parameters3.bml", {ShipElement(7, 30.0f), ShipElement(8, 31.0f)});
    database.Load(false);

    ASSERT_EQ(database.GetShips().size(), 4u);
    EXPECT_EQ(database.GetShips()[2]->object.hitPoints, 30.0f);
    EXPECT_EQ(database.FindShip(7)->object.hitPoints, 10.0f);
    EXPECT_EQ(database.FindShip(8)->object.hitPoints, 31.0f);
    EXPECT_EQ(database.FindShip(9), nullptr);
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
        ASSERT_EQ(database.GetRefusedFiles().size(), 1u);
        EXPECT_STREQ(database.GetRefusedFiles()[0].CStr(), "Parameters/Parameters1.bml");
    }
    PutDocument("Parameters/Parameters2.bml", {ShipElement(2, 2.0f)});
    database.Load(false);
    EXPECT_TRUE(database.GetRefusedFiles().empty());
}

TEST_F(ParameterDatabaseFiles, APackIdSkipsALaterFileForThisAndEveryLaterLoad)
{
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
    database.Load(false);
    EXPECT_EQ(database.FindShip(1), nullptr);
    EXPECT_NE(database.FindShip(2), nullptr);
}

TEST_F(ParameterDatabaseFiles, QuadsOnlyThenFullLoadHoldsEachQuadOnce)
{
    PutDocument("Parameters/Parameters1.bml", {QuadElement(4), ShipElement(1, 1.0f), QuadElement(12)});
    database.Load(true);
    EXPECT_EQ(database.GetQuads().size(), 2u);
    EXPECT_TRUE(database.GetShips().empty());
    database.Load(false);
    EXPECT_EQ(database.GetQuads().size(), 2u);
    EXPECT_EQ(database.GetShips().size(), 1u);
    EXPECT_EQ(database.GetMaxQuadId(), 12);
    EXPECT_EQ(database.FindQuad(4)->w, 0.5f);
}

TEST_F(ParameterDatabaseFiles, AFileNamedTmlIsReadAsXmlAndOthersInTheChunkForm)
{
    PutDocument("Parameters/Extra.TML", {ShipElement(5, 5.0f)}, true);
    PutDocument("Parameters/Wrong.bml", {ShipElement(6, 6.0f)}, true);
    database.ReadRecords("Parameters/Extra.TML");
    database.ReadRecords("Parameters/Wrong.bml");
    database.ReadRecords("Parameters/Missing.bml");
    database.ReadFile(nullptr, false);
    EXPECT_NE(database.FindShip(5), nullptr);
    EXPECT_EQ(database.FindShip(6), nullptr);
}

TEST(ParameterDatabase, EmptyTablesAnswerNothing)
{
    ParameterDatabase database;
    EXPECT_EQ(database.GetMaxQuadId(), 0);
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
    EXPECT_EQ(database.GetAgeLimit("de"), 16);
    EXPECT_EQ(database.GetAgeLimit("pl"), 7);
    EXPECT_EQ(database.GetAgeLimit(""), 3);
}

TEST(ParameterDatabase, InstanceIsMadeAgainAfterDestroy)
{
    ParameterDatabase& first = ParameterDatabase::Instance();
    const std::vector<std::uint8_t> bytes = WriteParameterDocument({QuadElement(3)}, true);
    first.ReadBytes(bytes.data(), bytes.size(), true, true);
    EXPECT_EQ(ParameterDatabase::Instance().GetMaxQuadId(), 3);
    ParameterDatabase::Destroy();
    EXPECT_EQ(ParameterDatabase::Instance().GetMaxQuadId(), 0);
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
    Put("Parameters/Parameters2.bml", std::vector<std::uint8_t>(second.begin(), second.begin() + second.size() / 2));
    const std::vector<std::uint8_t> packed =
        WriteParameterDocument({ShipElement(9, 9.0f), {"FX_CACHE", {{"ID", 4}, {"cacheAmount", 2000}}}}, false);
    Put("data.tvx", packed);
    ResourceManager& files = GetResourceManager();
    {
        Pack pack;
        auto* entry = new PackEntry;
        entry->SetAlias(String("Parameters/Parameters1.bml"));
        entry->source = String("data.tvx");
        entry->offset = 0;
        entry->size = entry->originalSize = packed.size();
        ASSERT_TRUE(pack.AddEntry(entry));
        ASSERT_TRUE(files.WritePackManifest(String("root://mod.mod"), &pack));
        ASSERT_TRUE(files.LoadAndRegisterPack(String("root://mod.mod")));
    }

    ::testing::internal::CaptureStderr();
    database.Load(false);
    const std::string said = ::testing::internal::GetCapturedStderr();
    files.UnregisterPack(String("root://mod.mod"));
    EXPECT_NE(database.FindShip(1), nullptr);
    EXPECT_EQ(database.FindShip(9), nullptr);
    EXPECT_EQ(database.FindShip(2), nullptr);
    ASSERT_EQ(database.GetRefusedFiles().size(), 1u);
    EXPECT_STREQ(database.GetRefusedFiles()[0].CStr(), "Parameters/Parameters2.bml");
    EXPECT_EQ(said, "Parameter file [Parameters/Parameters1.bml] of pack [root://mod.mod] refused: FX_CACHE 4 gives "
                    "cacheAmount 2000, more than 1024; the game's own file is read in its place\n"
                    "Parameter file [Parameters/Parameters2.bml] refused: it is cut off at byte " +
                        std::to_string(second.size() / 2) + " of the " + std::to_string(second.size()) +
                        " its header gives\n");
}

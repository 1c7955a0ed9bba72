/*
 * Checks the table of relations between eight parties, together with each party's colour and
 * visibility, first in memory and then through a saved document. Relations are asked for as a bit
 * mask in which bit n stands for party n. Numbers outside the table must neither change nor reveal
 * anything.
 */
#include "game/world/PartyRelations.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "support/DocumentRoundTrip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The flag is false for writing and reading alike, so the two must be changed together.
std::string WritePartyDocument(const PartyRelations& relations)
{
    return DocumentRoundTrip(false).Write([&relations](DataWriter& writer) { relations.Write(writer); });
}

// Reads the document's elements into relations the way the game state is
// read; returns the element names in order.
std::vector<std::string> ReadPartyDocument(const std::string& bytes, PartyRelations& relations)
{
    return DocumentRoundTrip(false).Read(bytes, [&relations](const std::string& name, ElementAttributes& attributes) {
        // Any other name is handed to the CONFIGPARTY reader, so the test checks the returned
        // names as well.
        if (name == "PARTY")
            relations.ReadParty(attributes);
        else
            relations.ReadConfigParty(attributes);
    });
}
} // namespace

TEST(PartyRelations, FreshTableHoldsOnlyTheSameSideOnItsDiagonal)
{
    const PartyRelations relations;
    // Party 3 is bit 3, so the mask is 1 << 3 = 0x08, and the neutral mask 0xF7 holds the seven
    // other parties.
    EXPECT_EQ(relations.PartiesWithRelation(3, PartyRelations::kSameSide), 0x08);
    EXPECT_EQ(relations.PartiesWithRelation(3, PartyRelations::kNeutral), 0xF7);
    EXPECT_EQ(relations.PartiesWithRelation(3, PartyRelations::kHostile), 0x00);
    // Eight is the first number past the table, and its mask is empty.
    EXPECT_EQ(relations.PartiesWithRelation(8, PartyRelations::kSameSide), 0x00);
    EXPECT_EQ(relations.GetPartyColour(0), 0u);
    EXPECT_FALSE(relations.IsPartyVisible(0));
}

TEST(PartyRelations, RelationsAreSymmetricAndPartiesOutsideTheTableChangeNothing)
{
    PartyRelations relations;
    relations.SetRelation(0, 4, PartyRelations::kHostile);
    EXPECT_EQ(relations.GetRelation(4, 0), PartyRelations::kHostile);
    EXPECT_EQ(relations.PartiesWithRelation(4, PartyRelations::kHostile), 0x01);

    relations.SetRelation(0, 9, PartyRelations::kHostile);
    relations.SetRelation(-1, 2, PartyRelations::kHostile);
    // Only bit 4 is set, from the first call; the calls with 9 and -1 left no trace in any row.
    EXPECT_EQ(relations.PartiesWithRelation(0, PartyRelations::kHostile), 0x10);
    EXPECT_EQ(relations.GetRelation(9, 0), PartyRelations::kNeutral);

    relations.SetPartyConfig(2, 255, 128, 0, 1);
    relations.SetPartyConfig(9, 1, 2, 3, 1);
    // The first component goes into the lowest byte: 255, 128 and 0 become FF, 80 and 00 from the
    // bottom up, with FF on top.
    EXPECT_EQ(relations.GetPartyColour(2), 0xFF0080FFu);
    EXPECT_TRUE(relations.IsPartyVisible(2));
    EXPECT_EQ(relations.GetPartyColour(9), PartyRelations::kUnknownPartyColour);
    EXPECT_FALSE(relations.IsPartyVisible(9));
    relations.SetPartyConfig(2, 1, 1, 1, 0);
    EXPECT_FALSE(relations.IsPartyVisible(2));
}

TEST(PartyRelations, DocumentCarriesTheUpperTriangleAndEveryPartysLook)
{
    PartyRelations saved;
    saved.SetRelation(0, 4, PartyRelations::kHostile);
    saved.SetPartyConfig(5, 10, 20, 30, 1);
    const std::string bytes = WritePartyDocument(saved);

    PartyRelations restored;
    // Set before reading, to show what the document leaves alone.
    restored.SetRelation(1, 2, PartyRelations::kHostile);
    const std::vector<std::string> names = ReadPartyDocument(bytes, restored);
    // One PARTY element for the relations, then one CONFIGPARTY for each of the eight parties.
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names[0], "PARTY");
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_EQ(names[i], "CONFIGPARTY");
    EXPECT_EQ(restored.GetRelation(4, 0), PartyRelations::kHostile);
    EXPECT_EQ(restored.GetPartyColour(5), 0xFF1E140Au);
    EXPECT_TRUE(restored.IsPartyVisible(5));
    // This party was never configured and had colour 0 in the saved table. Reading its three zero
    // components sets the top byte, so it doesn't come back as 0.
    EXPECT_EQ(restored.GetPartyColour(0), 0xFF000000u);
    // A neutral pair is not written, so the one read into keeps its value.
    EXPECT_EQ(restored.GetRelation(1, 2), PartyRelations::kHostile);
}

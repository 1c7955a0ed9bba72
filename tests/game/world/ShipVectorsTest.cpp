/*
 * Checks that the map from vector IDs to ranges of ship IDs survives writing and reading in both
 * encodings. ShipVectors writes one enclosing element with a child per vector, and the reader
 * helper passes the children one by one to Read, which adds to whatever the map already holds.
 */
#include "game/world/ShipVectors.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "support/DocumentRoundTrip.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
std::string WriteVectors(const ShipVectors& vectors, bool xml)
{
    return DocumentRoundTrip(xml).Write([&vectors](DataWriter& writer) { vectors.Write(writer); });
}

// Reads the document the way the game state is read: a vector per
// "SHIPVECTOR"; returns the element names in order.
std::vector<std::string> ReadVectors(const std::string& bytes, bool xml, ShipVectors& vectors)
{
    return DocumentRoundTrip(xml).Read(bytes, [&vectors](const std::string& name, ElementAttributes& attributes) {
        if (name == "SHIPVECTOR")
            vectors.Read(attributes);
    });
}

using Range = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

std::vector<Range> RangesOf(const ShipVectors& vectors, const std::vector<std::int32_t>& ids)
{
    std::vector<Range> ranges;
    for (const std::int32_t id : ids)
    {
        // An ID that is not found is left out, so a missing vector makes the list shorter and the
        // comparison fails.
        if (const ShipVectors::Vector* vector = vectors.Find(id))
            ranges.emplace_back(id, vector->firstShipId, vector->lastShipId);
    }
    return ranges;
}
} // namespace

TEST(ShipVectors, RangesRoundTripInAscendingOrderInBothEncodings)
{
    ShipVectors saved;
    saved.Add(9, 100, 120);
    // A negative ID and a range whose first ship lies above its last are stored unchanged, neither
    // rejected nor swapped.
    saved.Add(-2, 5, 3);
    saved.Add(4, 7, 7);
    // A vector of a known ID is replaced.
    saved.Add(9, 101, 110);
    ASSERT_EQ(saved.GetCount(), 3u);
    for (const bool xml : {false, true})
    {
        ShipVectors restored;
        // ID 4 is already taken before reading. The document's 7 to 7 has to replace 1 to 1, and
        // the count has to stay at 3.
        restored.Add(4, 1, 1);
        const std::vector<std::string> names = ReadVectors(WriteVectors(saved, xml), xml, restored);
        EXPECT_EQ(names, (std::vector<std::string>{"SHIPVECTORS", "SHIPVECTOR", "SHIPVECTOR", "SHIPVECTOR"})) << xml;
        EXPECT_EQ(RangesOf(restored, {-2, 4, 9}), (std::vector<Range>{{-2, 5, 3}, {4, 7, 7}, {9, 101, 110}})) << xml;
        EXPECT_EQ(restored.GetCount(), 3u);
    }
}

TEST(ShipVectors, AnEmptyMapWritesAnEmptyElementAndClearForgetsEverything)
{
    ShipVectors vectors;
    ShipVectors restored;
    // The enclosing element is written even for an empty map.
    EXPECT_EQ(ReadVectors(WriteVectors(vectors, false), false, restored), std::vector<std::string>{"SHIPVECTORS"});
    vectors.Add(1, 2, 3);
    vectors.Clear();
    EXPECT_EQ(vectors.Find(1), nullptr);
    EXPECT_EQ(vectors.GetCount(), 0u);
}

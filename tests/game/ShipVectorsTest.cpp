/*
 * Checks that ShipVectors, a map from an ID to a range of ship IDs, survives being saved and
 * loaded in both the binary and the XML encoding. WriteVectors puts the map into a document in
 * memory and returns its bytes, ReadVectors walks such a document into another map and notes the
 * elements it meets, and RangesOf turns the result into a list that can be compared.
 */
#include "game/world/ShipVectors.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
std::unique_ptr<DataCodec> MakeCodec(bool xml)
{
    if (xml)
        return std::make_unique<XmlDataCodec>();
    return std::make_unique<BinaryDataCodec>();
}

std::string WriteVectors(const ShipVectors& vectors, bool xml)
{
    auto* stream = new MemoryStream;
    stream->Open(nullptr, 0, OpenMode::kWrite);
    DataWriter writer(stream, MakeCodec(xml));
    writer.BeginDocument("GAME", 1, "tests", "2026-01-01", 1, 1, 1);
    vectors.Write(writer);
    writer.Close(false);
    // Copied out before the delete below, which frees the memory that GetData points to.
    std::string bytes(static_cast<const char*>(stream->GetData()), stream->Size());
    delete stream;
    return bytes;
}

// Reads the document the way the game state is read: a vector per
// "SHIPVECTOR"; returns the element names in order.
std::vector<std::string> ReadVectors(const std::string& bytes, bool xml, ShipVectors& vectors)
{
    MemoryStream stream;
    stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
    DataReader reader(&stream, MakeCodec(xml));
    std::vector<std::string> names;
    bool more = reader.Next();
    while (more)
    {
        // Nodes other than elements carry no name to note, so the reader just steps past them.
        if (reader.GetNodeType() != DataPullNode::kElement)
        {
            more = reader.Next();
            continue;
        }
        const std::string name = reader.GetName()->GetName().CStr();
        names.push_back(name);
        ElementAttributes attributes(&reader);
        // Reading the vector already moves the reader on through its attributes. Another Next here
        // would skip a node, so it is called for the other elements alone.
        if (name == "SHIPVECTOR")
            vectors.Read(attributes);
        else
            more = reader.Next();
    }
    return names;
}

using Range = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

std::vector<Range> RangesOf(const ShipVectors& vectors, const std::vector<std::int32_t>& ids)
{
    std::vector<Range> ranges;
    for (const std::int32_t id : ids)
    {
        // An ID without a vector is left out, so a missing one shows up as a shorter list. The
        // order is that of the ids asked for.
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
    // The first ship ID is above the last and the vector's own ID is negative; both must come back
    // unchanged, with no swap or clamp.
    saved.Add(-2, 5, 3);
    saved.Add(4, 7, 7);
    // A vector of a known ID is replaced.
    saved.Add(9, 101, 110);
    ASSERT_EQ(saved.GetCount(), 3u);
    for (const bool xml : {false, true})
    {
        ShipVectors restored;
        // An entry for ID 4 is there before the read. It ends up as 7 to 7 and the count stays 3,
        // so reading replaces a known ID as Add does.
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
    EXPECT_EQ(ReadVectors(WriteVectors(vectors, false), false, restored), std::vector<std::string>{"SHIPVECTORS"});
    vectors.Add(1, 2, 3);
    vectors.Clear();
    EXPECT_EQ(vectors.Find(1), nullptr);
    EXPECT_EQ(vectors.GetCount(), 0u);
}

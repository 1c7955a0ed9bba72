/*
 * Checks attribute lookup by name over its two sources, a pull reader standing on an element and
 * an element of a tree, and then two small resource tables. In reader mode the attributes are read
 * into a cache of limited size, which moves the reader past them; later lookups are answered from
 * that cache. Tree mode asks the element itself, and the two modes differ in some answers, such as
 * the vector given for a missing name. ReaderAt puts the reader on the wanted element before
 * ElementAttributes takes it over.
 */
#include "core/BinaryDataCodec.h"
#include "core/DataElement.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "core/MemoryStream.h"
#include "core/ResourceExtensionTable.h"
#include "core/ResourceKind.h"
#include "core/XmlDataCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    // A pull reader over a text, moved to the first element named name.
    struct ReaderAt
    {
        // Copies the bytes into text before opening the stream on them, so a temporary string may
        // be passed. The members are declared in the order text, stream, reader and are destroyed
        // in reverse, so the reader goes before what it reads from.
        ReaderAt(const std::string& bytes, std::unique_ptr<DataCodec> codec, const char* name) : text(bytes)
        {
            stream.Open(text.data(), text.size(), OpenMode::kRead);
            reader = std::make_unique<DataReader>(&stream, std::move(codec));
            while (reader->Next())
            {
                if (reader->GetNodeType() == DataPullNode::kElement &&
                    std::strcmp(reader->GetName()->GetName().CStr(), name) == 0)
                    return;
            }
            ADD_FAILURE() << "no element " << name;
        }

        std::string text;
        MemoryStream stream;
        std::unique_ptr<DataReader> reader;
    };

    std::unique_ptr<DataCodec> Xml()
    {
        return std::make_unique<XmlDataCodec>();
    }
}

TEST(ElementAttributes, ReaderModeCachesOnceAndLeavesTheReaderAfterTheAttributes)
{
    ReaderAt at("<FILE><E a='I32: 5' b='FLT: 2.500000' z='STR: 0' zz='STR: 00' one='FLT: 1.0'><Child/></E></FILE>",
                Xml(), "E");
    ElementAttributes attributes(at.reader.get());
    // When this first lookup returns, the reader has passed all five attributes of E and stands on
    // Child. Code that goes on reading must handle that node before calling Next().
    EXPECT_EQ(attributes.GetInt("a"), 5);
    EXPECT_EQ(at.reader->GetNodeType(), DataPullNode::kElement);
    EXPECT_STREQ(at.reader->GetName()->GetName().CStr(), "Child");
    EXPECT_STREQ(attributes.GetElementName().CStr(), "E");

    EXPECT_EQ(attributes.GetFloat("b"), 2.5f);
    EXPECT_STREQ(at.reader->GetName()->GetName().CStr(), "Child");
    EXPECT_EQ(attributes.GetCachedCount(), 5u);
    EXPECT_TRUE(attributes.Has("b"));
    EXPECT_FALSE(attributes.Has("B"));
    // The getters read bits, not values.
    const float one = 1.0f;
    std::int32_t bits = 0;
    std::memcpy(&bits, &one, sizeof(bits));
    EXPECT_EQ(attributes.GetInt("one"), bits);
    // A string of exactly "0" reads as a null pointer, while "00" is ordinary text.
    EXPECT_EQ(attributes.GetString("z"), nullptr);
    const char* interned = attributes.GetString("zz");
    EXPECT_STREQ(interned, "00");
    // Asking twice gives the same pointer, not merely equal text.
    EXPECT_EQ(attributes.GetString("zz"), interned);
    // A number read from XML keeps its whole tagged text.
    EXPECT_STREQ(attributes.GetString("a"), "I32: 5");
    const Vec4Value missing = attributes.GetVector("v");
    EXPECT_EQ(missing.y, 0.0f);
    EXPECT_FALSE(attributes.GetBool("missing"));
    EXPECT_EQ(attributes.GetUInt("missing"), 0u);
}

TEST(ElementAttributes, ReaderModeWithoutAttributesReadsOneNode)
{
    ReaderAt at("<FILE><E/><F/></FILE>", Xml(), "E");
    ElementAttributes attributes(at.reader.get());
    EXPECT_FALSE(attributes.Has("a"));
    // Finding no attributes still costs one step: the reader has left the start of E but has not
    // reached F, which the next Next() brings.
    EXPECT_EQ(at.reader->GetNodeType(), DataPullNode::kNone);
    EXPECT_EQ(attributes.GetCachedCount(), 0u);
    ASSERT_TRUE(at.reader->Next());
    EXPECT_STREQ(at.reader->GetName()->GetName().CStr(), "F");
}

TEST(ElementAttributes, ReaderModeStopsCachingAtItsRoomButReadsOn)
{
    std::string xml = "<FILE><E";
    // a99 is found below and a100 is not, so the cache has room for 100 entries and this makes 120
    // attributes. The 20 that do not fit must still be read past, or the reader would not end on
    // Child.
    for (std::uint32_t i = 0; i < ElementAttributes::kCacheSize + 20; ++i)
        xml += " a" + std::to_string(i) + "='I32: " + std::to_string(i) + "'";
    xml += "><Child/></E></FILE>";
    ReaderAt at(xml, Xml(), "E");
    ElementAttributes attributes(at.reader.get());
    EXPECT_EQ(attributes.GetInt("a99"), 99);
    EXPECT_FALSE(attributes.Has("a100"));
    EXPECT_EQ(attributes.GetCachedCount(), ElementAttributes::kCacheSize);
    EXPECT_STREQ(at.reader->GetName()->GetName().CStr(), "Child");
}

TEST(ElementAttributes, ChunkFormDataStepEndsTheAttributes)
{
    auto* out = new MemoryStream;
    out->Open(nullptr, 0, OpenMode::kWrite);
    DataWriter writer(out, std::make_unique<BinaryDataCodec>());
    const std::uint8_t block[4] = {1, 2, 3, 4};
    writer.BeginDocument("CNFG", 1, "a", "b", 1, 1, 1);
    writer.BeginElementData("D", block, sizeof(block));
    writer.PushDepth();
    writer.WriteI32("n", 3);
    writer.EndElement();
    // Close(false) leaves the stream with the test, which copies the bytes out before deleting it.
    ASSERT_EQ(writer.Close(false), 1);
    const std::string bytes(static_cast<const char*>(out->GetData()), out->Size());
    delete out;

    ReaderAt at(bytes, std::make_unique<BinaryDataCodec>(), "D");
    ElementAttributes attributes(at.reader.get());
    // The data block comes before n in the binary form, and its step is not an attribute, so
    // caching ends there and n is not found although it was written.
    EXPECT_FALSE(attributes.Has("n"));
    EXPECT_EQ(at.reader->GetNodeType(), DataPullNode::kNone);
}

TEST(ElementAttributes, TreeModeReadsTheElement)
{
    DataElement element("E");
    element.AddI32("a", -4);
    element.AddBool("b", true);
    element.AddVector("v", Vec4Value{1, 2, 3, 4});
    element.AddString("s", "text");
    element.AddString("zero", "0");
    ElementAttributes attributes(&element);
    EXPECT_EQ(attributes.GetInt("a"), -4);
    EXPECT_TRUE(attributes.GetBool("b"));
    EXPECT_EQ(attributes.GetVector("v").w, 4.0f);
    // A missing vector has y = 1 in tree mode, but y = 0 in reader mode as tested above.
    const Vec4Value missing = attributes.GetVector("none");
    EXPECT_EQ(missing.x, 0.0f);
    EXPECT_EQ(missing.y, 1.0f);
    EXPECT_STREQ(attributes.GetString("s"), "text");
    EXPECT_EQ(attributes.GetString("zero"), nullptr);
    // A number has no text of its own here, so the answer is empty; the reader over XML gave the
    // whole "I32: 5". A missing name gives null instead.
    EXPECT_STREQ(attributes.GetString("a"), "");
    EXPECT_EQ(attributes.GetString("none"), nullptr);
    EXPECT_FALSE(attributes.Has(nullptr));
}

TEST(ResourceKind, TableAndLookup)
{
    EXPECT_EQ(FindResourceKind("RTT_CONFIG"), 45u);
    // Index 0 means both "not found" and the kind RT_UNKNOWN, so a failed lookup, here for wrong
    // case, cannot be told from that name.
    EXPECT_EQ(FindResourceKind("rtt_config"), 0u);
    EXPECT_EQ(FindResourceKind(nullptr), 0u);
    EXPECT_STREQ(ResourceKindCode(45), "CNFG");
    EXPECT_STREQ(ResourceKindCode(46), "PROJ");
    EXPECT_STREQ(ResourceKindCode(1), "----");
    EXPECT_STREQ(ResourceKindName(0), "RT_UNKNOWN");
    EXPECT_EQ(ResourceKindCode(kResourceKindCount), nullptr);
    for (std::uint32_t index = 0; index < kResourceKindCount; ++index)
    {
        // The round trip also shows that the names are unique: of two kinds sharing a name, at
        // least one would get the other's index.
        EXPECT_EQ(FindResourceKind(ResourceKindName(index)), index);
        EXPECT_EQ(std::strlen(ResourceKindCode(index)), 4u);
    }
}

TEST(ResourceExtensionTable, KeepsCopiesPerKindInOrder)
{
    ResourceExtensionTable table;
    std::string extension = "tml";
    EXPECT_TRUE(table.Add(45, extension.c_str(), "config"));
    EXPECT_TRUE(table.Add(45, "ini", "settings"));
    EXPECT_FALSE(table.Add(kResourceKindCount, "x", "y"));
    // Changes the caller's string after Add; entry 0 still reads "tml" because the table keeps its
    // own copy.
    extension = "changed";
    ASSERT_EQ(table.Count(45), 2u);
    EXPECT_STREQ(table.Get(45, 0)->extension.CStr(), "tml");
    EXPECT_STREQ(table.Get(45, 1)->description.CStr(), "settings");
    EXPECT_EQ(table.Get(45, 2), nullptr);
    EXPECT_EQ(table.Count(kResourceKindCount), 0u);
    table.Clear();
    EXPECT_EQ(table.Count(45), 0u);
}

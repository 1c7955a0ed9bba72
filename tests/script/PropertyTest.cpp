/*
 * Exercises typed script properties whose numeric values live in per-type pools published by a
 * host. The fixture creates the pools before a test body runs, and its helpers count live slots,
 * build throwaway properties and turn one into XML text. The tests follow a value through
 * allocation, slot reuse, type changes, copies and saving, using handles and pool statistics to
 * see where it lives. Text is the exception throughout: it has no pool and no handle. The host is
 * a fixture member, so it outlives the properties declared inside the test bodies.
 */
#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/NameHash.h"
#include "core/XmlDataCodec.h"
#include "script/Property.h"
#include "script/PropertyPoolHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    // The ones sit at indices 0, 5, 10 and 15, so the array reads the same in row order and column
    // order.
    constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    class PropertyTest : public testing::Test
    {
    protected:
        // GoogleTest makes a new fixture object for a test, so live counts and handles start from
        // zero in these tests.
        void SetUp() override { host.CreatePools(4); }

        std::uint32_t Live(std::int32_t type) const
        {
            // PoolFor gives null for a type without a pool, such as PDT_STRING, so this must be
            // called with pooled types.
            return host.GetPools()->PoolFor(type)->GetStatistics().liveObjects;
        }

        static Property Make(std::int32_t type, const char* name = "speed")
        {
            return Property(name, type, PG_COMMON, 0, 0, 0);
        }

        // The XML of the property's element.
        static std::string Saved(const Property& property)
        {
            auto* stream = new MemoryStream;
            // The null buffer and zero size leave the stream with no memory from the caller; the
            // text is read back through GetData and Size.
            stream->Open(nullptr, 0, OpenMode::kWrite);
            DataWriter writer(stream, std::make_unique<XmlDataCodec>());
            writer.BeginDocument("TEST", 0, "", "", 1, 1, 1);
            EXPECT_EQ(property.Save(writer), 0);
            // The stream has to outlast this Close, because its bytes are read and it is deleted
            // below.
            writer.Close(false);
            // The size is passed along, so the text does not depend on a terminating null in the
            // stream.
            std::string text(static_cast<const char*>(stream->GetData()), stream->Size());
            delete stream;
            // Cuts away the document header. If no such element was written, find gives npos and
            // substr throws, which fails the test.
            return text.substr(text.find("<Property"));
        }

        PropertyPoolHost host;
    };
}

TEST(PropertyPoolHost, PublishesItsPoolsWhileItLives)
{
    // Holds only if no host from an earlier test still has its pools published.
    EXPECT_EQ(GetPropertyPools(), nullptr);
    {
        PropertyPoolHost host;
        // Constructing a host is not enough: the pools exist, and are published, from CreatePools
        // on.
        EXPECT_EQ(host.GetPools(), nullptr);
        host.CreatePools(4);
        EXPECT_EQ(host.GetPoolCount(), 4);
        EXPECT_EQ(GetPropertyPools(), host.GetPools());
        EXPECT_EQ(host.GetPools()->PoolFor(PDT_STRING), nullptr);
    }
    EXPECT_EQ(GetPropertyPools(), nullptr);
    // Without pools a property has no value to hand out.
    Property orphan("x", PDT_INTEGER, PG_COMMON, 0, 0, 0);
    // With no pool there is no slot to write to, so the setter is dropped and the getter answers
    // 0.
    orphan.SetInteger(3);
    EXPECT_EQ(orphan.GetInteger(), 0);
    EXPECT_EQ(orphan.GetHandle(), Property::kNoHandle);
}

TEST_F(PropertyTest, NewValuesStartClearedInTheirPools)
{
    Property matrix("turret", PDT_MATRIX, PG_LOCAL, 11, 12, 5);
    // Filled with zeros first, so the identity found afterwards must come from the property's
    // slot.
    float values[16] = {};
    ASSERT_TRUE(matrix.GetMatrix(values));
    EXPECT_EQ(std::vector<float>(values, values + 16), std::vector<float>(kIdentity, kIdentity + 16));
    EXPECT_STREQ(matrix.GetName(), "turret");
    EXPECT_EQ(matrix.GetHash(), HashName64("turret"));
    EXPECT_EQ(matrix.GetGroup(), PG_LOCAL);
    EXPECT_EQ(matrix.GetDescriptorFlag(), 5);
    EXPECT_EQ(matrix.GetDescriptor()->value1, 11);
    EXPECT_EQ(matrix.GetDescriptor()->value2, 12);

    // The nines show that GetVector writes all four floats instead of leaving the array alone.
    float vector[4] = {9, 9, 9, 9};
    ASSERT_TRUE(Make(PDT_VECTOR).GetVector(vector));
    EXPECT_EQ(std::vector<float>(vector, vector + 4), std::vector<float>(4, 0.0f));
    // Handles are counted per pool: the matrix and vector made above do not move the first float
    // away from 0.
    EXPECT_EQ(Make(PDT_FLOAT).GetHandle(), 0);

    const Property text = Make(PDT_STRING);
    EXPECT_EQ(text.GetText(), nullptr);
    EXPECT_EQ(text.GetHandle(), Property::kNoHandle);
    // 12 is a type without a pool, so the property exists but has no value behind it.
    EXPECT_EQ(Make(12).GetValuePointer(), nullptr);
    EXPECT_EQ(Property().GetDescriptor(), nullptr);
}

TEST_F(PropertyTest, HandlesCountSlotsAcrossPagesAndFreedSlotsComeBack)
{
    std::vector<std::unique_ptr<Property>> integers;
    for (int i = 0; i < 3; ++i)
        integers.push_back(std::make_unique<Property>("n", PDT_INTEGER, PG_COMMON, 0, 0, 0));
    // The old property goes before its successor is made. A plain assignment would construct the
    // new one first, while slots 0, 1 and 2 were still taken, and it could not get slot 1 back.
    integers[1].reset();
    integers[1] = std::make_unique<Property>("n", PDT_INTEGER, PG_COMMON, 0, 0, 0);
    EXPECT_EQ(integers[1]->GetHandle(), 1);

    // Fills up to 1025 live integers. Handles run on through 1023 and 1024 while two pages exist,
    // so the numbering does not restart on a new page.
    while (integers.size() < 1025)
        integers.push_back(std::make_unique<Property>("n", PDT_INTEGER, PG_COMMON, 0, 0, 0));
    EXPECT_EQ(integers[1023]->GetHandle(), 1023);
    EXPECT_EQ(integers.back()->GetHandle(), 1024);
    EXPECT_EQ(host.GetPools()->PoolFor(PDT_INTEGER)->GetStatistics().pagesCreated, 2u);
}

TEST_F(PropertyTest, AccessorsOfAnotherTypeChangeNothing)
{
    Property first = Make(PDT_INTEGER);
    Property neighbour = Make(PDT_INTEGER);
    neighbour.SetInteger(42);
    // Sixteen floats into a four-byte slot would run over its neighbours.
    float ones[16];
    std::fill(std::begin(ones), std::end(ones), 1.0f);
    first.SetMatrix(ones);
    first.SetVector(1, 2, 3, 4);
    first.SetFloat(2.5f);
    first.SetText("x");
    EXPECT_EQ(first.GetInteger(), 0);
    EXPECT_EQ(neighbour.GetInteger(), 42);
    EXPECT_EQ(first.GetText(), nullptr);
    float out[16] = {};
    // A getter of the wrong type returns false and leaves the caller's array as it was.
    EXPECT_FALSE(first.GetMatrix(out));
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(first.GetFloat(), 0.0f);

    Property text = Make(PDT_STRING);
    text.SetText("alpha");
    // Null is ignored rather than clearing the text.
    text.SetText(nullptr);
    EXPECT_STREQ(text.GetText(), "alpha");
    EXPECT_EQ(text.GetValuePointer(), text.GetText());
}

TEST_F(PropertyTest, ANewTypeTakesItsValueFromItsOwnPool)
{
    {
        Property property = Make(PDT_INTEGER);
        // Changing the type gives the integer slot back and takes a matrix slot, which starts as
        // identity like that of a new matrix.
        property.SetType(PDT_MATRIX);
        EXPECT_EQ(Live(PDT_INTEGER), 0u);
        EXPECT_EQ(Live(PDT_MATRIX), 1u);
        float values[16] = {};
        ASSERT_TRUE(property.GetMatrix(values));
        EXPECT_EQ(values[15], 1.0f);
        property.SetType(PDT_STRING);
        EXPECT_EQ(property.GetHandle(), Property::kNoHandle);
    }
    // Counted after the property has gone too: the slot returned by the change to a string must
    // not show up as live again.
    EXPECT_EQ(Live(PDT_MATRIX), 0u);
}

TEST_F(PropertyTest, CopiesOwnTheirValues)
{
    Property source = Make(PDT_STRING, "label");
    source.SetText("alpha");
    // Set before copying, to show that the copy gets the descriptor's contents in a descriptor of
    // its own.
    source.GetDescriptor()->SetFloatPair(1.5f, 2.5f);
    source.SetDerived(1);
    Property copy(source);
    copy.SetText("beta");
    EXPECT_STREQ(source.GetText(), "alpha");
    EXPECT_STREQ(copy.GetText(), "beta");
    EXPECT_EQ(copy.GetHash(), source.GetHash());
    EXPECT_NE(copy.GetDescriptor(), source.GetDescriptor());
    EXPECT_EQ(copy.GetDescriptor()->floatB, 2.5f);
    EXPECT_TRUE(copy.IsDerived());

    Property vector = Make(PDT_VECTOR);
    vector.SetVector(1, 2, 3, 4);
    // A live property gives its value back before it takes the copy's.
    Property target = Make(PDT_MATRIX, "target");
    target.SetDescriptorFlag(9);
    // Kept to show that CopyFrom leaves the target with the same descriptor object.
    PropertyDescriptor* own = target.GetDescriptor();
    target.CopyFrom(vector, true);
    EXPECT_EQ(Live(PDT_MATRIX), 0u);
    // The two are the source and the target, so the value was copied into a second slot and not
    // shared.
    EXPECT_EQ(Live(PDT_VECTOR), 2u);
    EXPECT_NE(target.GetHandle(), vector.GetHandle());
    EXPECT_EQ(target.GetDescriptor(), own);
    float values[4] = {};
    ASSERT_TRUE(target.GetVector(values));
    EXPECT_EQ(values[3], 4.0f);
    // Copying onto itself must not release the value or descriptor first. The flag is still 9,
    // although the vector copied before carries 0, so neither call replaced it.
    target.CopyFrom(target, false);
    EXPECT_EQ(target.GetDescriptorFlag(), 9);
}

TEST_F(PropertyTest, SavedElementNamesTheGroupAndTypeUnlessDerived)
{
    Property speed("speed", PDT_FLOAT, PG_SERIALIZABLE, 0, 0, 0);
    speed.SetFloat(2.5f);
    const std::string plain = Saved(speed);
    // Attributes carry a type tag before the value, and floats are written with six decimals: 2.5
    // becomes 2.500000.
    EXPECT_NE(plain.find("value=\"FLT: 2.500000\""), std::string::npos) << plain;
    EXPECT_NE(plain.find("group=\"ENM: PG_SERIALIZABLE\""), std::string::npos) << plain;
    EXPECT_NE(plain.find("dataType=\"ENM: PDT_FLOAT\""), std::string::npos) << plain;
    EXPECT_NE(plain.find("name=\"STR: speed\""), std::string::npos) << plain;
    EXPECT_NE(plain.find("hash=\"U64: " + std::to_string(HashName64("speed")) + "\""), std::string::npos) << plain;

    speed.SetDerived(1);
    const std::string derived = Saved(speed);
    // A derived property drops its group and data type from the element and is marked by this
    // attribute instead.
    EXPECT_NE(derived.find("derived=\"BOL: 1\""), std::string::npos) << derived;
    EXPECT_EQ(derived.find("group="), std::string::npos) << derived;
    EXPECT_EQ(derived.find("dataType="), std::string::npos) << derived;

    // A text not yet set has no value to write.
    EXPECT_EQ(Saved(Make(PDT_STRING)).find("value="), std::string::npos);
    Property nameless;
    EXPECT_EQ(Saved(nameless).find("value="), std::string::npos);
}

TEST(PropertyNames, NameTheTypesAndGroups)
{
    EXPECT_STREQ(PropertyDataTypeName(PDT_MATRIX), "PDT_MATRIX");
    EXPECT_STREQ(PropertyDataTypeName(PDT_UNKNOWN), "PDT_UNKNOWN");
    // A number that is no type yields null, not a placeholder text, so callers have to check
    // before printing.
    EXPECT_EQ(PropertyDataTypeName(6), nullptr);
    EXPECT_STREQ(PropertyGroupName(PG_GLOBAL), "PG_GLOBAL");
    EXPECT_EQ(PropertyGroupName(-1), nullptr);
}

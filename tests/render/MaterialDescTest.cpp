/*
 * Checks that MaterialDesc and MaterialTweak survive saving and loading, hash by content, and
 * handle skinned names, texture renames, copies and export. SaveMeshDocument turns a small tree
 * into bytes in memory; ReadTree loads those bytes whole, while ReadStream pulls them node by
 * node, so both reading routes can be compared on the same input. The two form structs let the
 * same templates run over the binary and the XML classes. The later tests work on descriptions in
 * memory and build what they need themselves, so they do not depend on the order they run in.
 */
#include "render/MaterialDesc.h"

#include "core/BinaryDataCodec.h"
#include "core/BinaryDataDocument.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/BinaryDataElement.h"
#include "core/DataElementReader.h"
#include "core/HashId.h"
#include "core/MemoryStream.h"
#include "core/XmlDataCodec.h"
#include "core/XmlDataDocument.h"
#include "core/XmlDataDocumentNode.h"
#include "core/XmlDataElement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
    // The templates below name these four aliases through their Form parameter, so BinaryForm and
    // XmlForm must keep the same member names.
    struct BinaryForm
    {
        using Document = BinaryDataDocument;
        using Header = BinaryDataDocumentNode;
        using Element = BinaryDataElement;
        using Codec = BinaryDataCodec;
    };

    struct XmlForm
    {
        using Document = XmlDataDocument;
        using Header = XmlDataDocumentNode;
        using Element = XmlDataElement;
        using Codec = XmlDataCodec;
    };

    // A model document whose "Mesh" element holds what fill writes, then an
    // element "After"; returned as the saved bytes.
    template <typename Form, typename Fill>
    std::string SaveMeshDocument(Fill fill)
    {
        // The nodes are handed to their parent through AppendChild; the plain pointers kept here
        // serve only to fill them before the save.
        typename Form::Document document;
        auto* header = new typename Form::Header("MODL", 99u, "author", "modified", 3u, 4u, 5u);
        document.AppendChild(header);
        auto* mesh = new typename Form::Element("Mesh");
        header->AppendChild(mesh);
        // Runs before "After" is appended, so whatever it adds comes ahead of that marker.
        // ReadStream relies on this order.
        fill(*mesh);
        mesh->AppendChild(new typename Form::Element("After"));
        MemoryStream stream;
        // Opened without a caller's buffer; the written bytes are fetched from the stream itself
        // after the save.
        stream.Open(nullptr, 0, OpenMode::kWrite);
        EXPECT_EQ(document.Save(&stream), 1);
        // The explicit size keeps zero bytes, which would cut a binary document short if it were
        // taken as a C string. The copy also outlives the local stream.
        return std::string(static_cast<const char*>(stream.GetData()), stream.Size());
    }

    // Reads the saved document's "Material" element as a tree.
    template <typename Form>
    MaterialDesc ReadTree(const std::string& bytes, bool skinned, const TextureRenameList& renames = {})
    {
        typename Form::Document document;
        MemoryStream stream;
        stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
        EXPECT_EQ(document.Load(&stream), 1);
        MaterialDesc desc;
        // The document's first child is the header and the header's first child is "Mesh", as
        // SaveMeshDocument builds them.
        const DataNode* mesh = document.GetFirstChild()->GetFirstChild();
        const DataNode* material = mesh != nullptr ? mesh->FindChild("Material") : nullptr;
        // An ASSERT cannot be used in a function that returns a value, so a missing element is
        // recorded as a failure and the default description is returned.
        EXPECT_NE(material, nullptr);
        if (material != nullptr)
            desc.ReadElement(*const_cast<DataNode*>(material)->AsElement(), renames, skinned);
        return desc;
    }

    // Pulls the saved document up to the "Material" element and reads it;
    // the reader must be left where the next element, "After", is found.
    template <typename Form>
    MaterialDesc ReadStream(const std::string& bytes)
    {
        // The stream reads from the caller's string, which must stay alive until this function
        // returns.
        MemoryStream stream;
        stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
        DataReader reader(&stream, std::make_unique<typename Form::Codec>());
        // The node type is tested first, so a name is only looked at on an element. The loop also
        // ends when the document runs out.
        while (reader.Next() && !(reader.GetNodeType() == DataPullNode::kElement &&
                                  std::strcmp(reader.GetName()->GetName().CStr(), "Material") == 0))
        {
        }
        MaterialDesc desc;
        DataElementReader material(reader);
        desc.Read(material);
        EXPECT_TRUE(material.HasNode());
        // The type is tested before Next, because the reader may already stand on the next element
        // and stepping first would skip it. Had Read stopped inside "Material", a leftover "Tweak"
        // would be found here instead of "After".
        while (reader.GetNodeType() != DataPullNode::kElement && reader.Next())
        {
        }
        EXPECT_STREQ(reader.GetName()->GetName().CStr(), "After");
        return desc;
    }

    // Gives SetValue four consecutive words whatever the type, for example 11, 12, 13 and 14 for
    // first = 11, so that a swapped or lost word shows up in a comparison.
    MaterialTweak ValueTweak(const char* name, std::int32_t type, std::uint32_t first)
    {
        const std::uint32_t words[4] = {first, first + 1, first + 2, first + 3};
        MaterialTweak tweak;
        EXPECT_TRUE(tweak.SetValue(name, type, words));
        return tweak;
    }

    // The parameter is a reference to an array of four, so a braced list can be passed directly
    // and SetValue gets four floats even for a type that holds one.
    MaterialTweak FloatTweak(const char* name, std::int32_t type, const float (&values)[4])
    {
        MaterialTweak tweak;
        EXPECT_TRUE(tweak.SetValue(name, type, values));
        return tweak;
    }

    // Integer tweaks of words that are no number as floats, which the XML
    // form's decimal "Data" cannot carry.
    MaterialDesc RichDesc()
    {
        // The name already carries the HS suffix, so reading it back as skinned must give exactly
        // this spelling. The distance 0.25 has an exact binary form and can be compared with ==.
        MaterialDesc desc("HullHS.efo", 3, 0.25f);
        desc.SetNameId(0x1122334455667788ull);
        // Slots 0, 2 and 15 are filled with gaps between them, so a name restored to the wrong
        // slot is noticed; ExpectRoundTrip checks that slot 1 stays empty.
        desc.SetTextureName(0, "ships/hull_d.dds");
        desc.SetTextureName(2, "system://noise.dds");
        desc.SetTextureName(15, "ships/hull_n.dds");
        desc.GetTweaks().push_back(FloatTweak("Gloss", MaterialTweakType::kFloat, {0.75f, 0, 0, 0}));
        desc.GetTweaks().push_back(FloatTweak("Tint", MaterialTweakType::kFloat4, {0.5f, 1.25f, -2.0f, 8.0f}));
        desc.GetTweaks().push_back(ValueTweak("Mode", MaterialTweakType::kInt4, 0xFFFFFFF0u));
        desc.GetTweaks().push_back(ValueTweak("Count", MaterialTweakType::kInt, 11));
        // Pushed last, so the four value tweaks keep indices 0 to 3 when this one is left out of
        // the saved form.
        MaterialTweak texture;
        EXPECT_TRUE(texture.SetTexture("Diffuse", MaterialTweakType::kTexture2D, {}));
        desc.GetTweaks().push_back(texture);
        // Must follow the pushes above: they go straight into the list, so the hash has to be
        // taken once the content is complete.
        desc.ComputeHash();
        return desc;
    }

    // Writes RichDesc in one form, reads it back by both routes and compares each result with the
    // original. The tree is told that the mesh is skinned; the pulled description is not, so it
    // gets its HS name and matching hash from MakeSkinned.
    template <typename Form>
    void ExpectRoundTrip()
    {
        const MaterialDesc original = RichDesc();
        const std::string bytes = SaveMeshDocument<Form>([&](DataElement& mesh) { original.Write(mesh); });
        // Skinned is derived again from the mesh, never stored.
        const MaterialDesc tree = ReadTree<Form>(bytes, true);
        MaterialDesc pulled = ReadStream<Form>(bytes);
        pulled.MakeSkinned();
        // The cast gives both entries the same pointer type; without it the braced list would mix
        // const and non-const pointers and its element type could not be deduced.
        for (const MaterialDesc* read : {&tree, static_cast<const MaterialDesc*>(&pulled)})
        {
            EXPECT_EQ(read->GetHash(), original.GetHash());
            EXPECT_STREQ(read->GetEffectName().CStr(), "HullHS.efo");
            EXPECT_EQ(read->GetNameId(), original.GetNameId());
            EXPECT_EQ(read->GetShellCount(), 3);
            EXPECT_EQ(read->GetShellDistance(), 0.25f);
            EXPECT_STREQ(read->GetTextureName(2).CStr(), "system://noise.dds");
            EXPECT_TRUE(read->GetTextureName(1).IsEmpty());
            // The texture tweak stays in memory.
            ASSERT_EQ(read->GetTweaks().size(), 4u);
            EXPECT_EQ(read->GetTweaks()[1].nameHash, HashIdString("Tint"));
            for (std::size_t tweak = 0; tweak < 4; ++tweak)
            {
                EXPECT_EQ(read->GetTweaks()[tweak].type, original.GetTweaks()[tweak].type);
                // Compared as integer words, because some of these bit patterns are NaN as floats
                // and would not even equal themselves.
                for (int word = 0; word < 4; ++word)
                    EXPECT_EQ(read->GetTweaks()[tweak].data[word], original.GetTweaks()[tweak].data[word])
                        << "tweak " << tweak << ", word " << word;
            }
        }
    }
}

TEST(MaterialDesc, RoundTripsThroughBothDocumentFormsWithItsHash)
{
    // A fatal failure inside the helper only leaves the helper, so the XML form is still tried
    // when the binary one fails.
    ExpectRoundTrip<BinaryForm>();
    ExpectRoundTrip<XmlForm>();
}

// An element with neither attributes nor children must read as a default description, by either
// route. Only the effect name depends on the skinned flag.
TEST(MaterialDesc, AnEmptyElementGivesTheDefaults)
{
    const std::string bytes =
        SaveMeshDocument<XmlForm>([](DataElement& mesh) { mesh.AppendChild(new XmlDataElement("Material")); });
    const MaterialDesc plain = ReadTree<XmlForm>(bytes, false);
    const MaterialDesc skinned = ReadTree<XmlForm>(bytes, true);
    const MaterialDesc pulled = ReadStream<XmlForm>(bytes);
    EXPECT_STREQ(plain.GetEffectName().CStr(), "Default.efo");
    EXPECT_STREQ(skinned.GetEffectName().CStr(), "DefaultHS.efo");
    EXPECT_STREQ(pulled.GetEffectName().CStr(), "Default.efo");
    for (const MaterialDesc* desc : {&plain, &skinned, &pulled})
    {
        EXPECT_EQ(desc->GetShellCount(), 1);
        EXPECT_EQ(desc->GetShellDistance(), 0.0f);
        EXPECT_EQ(desc->GetNameId(), 0u);
        EXPECT_TRUE(desc->GetTweaks().empty());
        for (std::uint32_t slot = 0; slot < MaterialDesc::kTextureSlots; ++slot)
            EXPECT_TRUE(desc->GetTextureName(slot).IsEmpty());
    }
    // A newly constructed description already carries its hash, so no ComputeHash is needed. The
    // skinned result is left out here because its effect name differs.
    EXPECT_EQ(plain.GetHash(), MaterialDesc().GetHash());
    EXPECT_EQ(pulled.GetHash(), plain.GetHash());
}

// The stored name carries neither the HS suffix nor the in-memory extension: "Hull.shd" reads as
// "Hull.efo", or as "HullHS.efo" when the mesh is skinned. The table then checks the opposite
// direction.
TEST(MaterialDesc, StoredEffectNamesDropTheSkinnedVariant)
{
    const std::string bytes = SaveMeshDocument<BinaryForm>([](DataElement& mesh) {
        auto* material = new BinaryDataElement("Material");
        material->AddString("ShaderName", "Hull.shd");
        mesh.AppendChild(material);
    });
    const MaterialDesc skinned = ReadTree<BinaryForm>(bytes, true);
    EXPECT_STREQ(skinned.GetEffectName().CStr(), "HullHS.efo");
    EXPECT_STREQ(ReadTree<BinaryForm>(bytes, false).GetEffectName().CStr(), "Hull.efo");
    EXPECT_STREQ(ReadStream<BinaryForm>(bytes).GetEffectName().CStr(), "Hull.efo");

    struct Case
    {
        const char* inMemory;
        const char* stored;
    };
    // The suffix and the extension are recognised in either case. Effect source text in place of a
    // file name is stored as the default, and a name of only three characters leaves nothing
    // before the extension.
    const Case cases[] = {
        {"HullHS.efo", "Hull.shd"},
        {"Hullhs.EFO", "Hull.shd"},
        {"Hull.efo", "Hull.shd"},
        {"<?XML version=\"1.0\"?><Effect/>", "Default.shd"},
        {"abc", ".shd"},
    };
    for (const Case& test : cases)
    {
        // A fresh parent for each case, so FindChild cannot return the element written by an
        // earlier one.
        BinaryDataElement parent("Mesh");
        MaterialDesc(test.inMemory, 1, 0.0f).Write(parent);
        const DataAttribute* stored = parent.FindChild("Material")->AsElement()->FindAttribute("ShaderName");
        // Fatal, since the next line dereferences the attribute.
        ASSERT_NE(stored, nullptr);
        EXPECT_STREQ(stored->GetString(), test.stored) << test.inMemory;
    }
}

// The shell count and distance are written even at their defaults, while an unset name id and
// empty texture slots leave no attribute behind.
TEST(MaterialDesc, WritesOnlyWhatIsSet)
{
    XmlDataElement parent("Mesh");
    MaterialDesc desc;
    desc.SetTextureName(3, "a.dds");
    MaterialTweak texture;
    // Without this tweak the check for zero children would pass trivially.
    texture.SetTexture("Diffuse", MaterialTweakType::kTexture2D, {});
    desc.GetTweaks().push_back(texture);
    desc.Write(parent);
    const DataElement* material = parent.FindChild("Material")->AsElement();
    ASSERT_NE(material, nullptr);
    // The parent is an XML element, and the child that Write creates must be of the same flavour.
    EXPECT_EQ(material->GetFlavour(), DataFlavour::kXml);
    EXPECT_EQ(material->FindAttribute("NameMD5"), nullptr);
    EXPECT_NE(material->FindAttribute("NumShells"), nullptr);
    EXPECT_NE(material->FindAttribute("ShellsDistance"), nullptr);
    EXPECT_NE(material->FindAttribute("Tex3Name"), nullptr);
    EXPECT_EQ(material->FindAttribute("Tex0Name"), nullptr);
    EXPECT_EQ(material->GetChildCount(), 0u) << "texture tweaks are never written";
}

TEST(MaterialDesc, TweaksOfOtherKindsAreDroppedAndNamesMayBeGivenAsText)
{
    const std::string bytes = SaveMeshDocument<XmlForm>([](DataElement& mesh) {
        auto* material = new XmlDataElement("Material");
        mesh.AppendChild(material);
        // Of these types 1 and 6 are kept, while 22 and 0 are dropped. Together with the tweak of
        // type 9 below, three of the five elements remain.
        const std::uint32_t kinds[] = {1, 22, 6, 0};
        for (const std::uint32_t kind : kinds)
        {
            auto* tweak = new XmlDataElement("Tweak");
            tweak->AddString("Name", "Gloss");
            tweak->AddU32("Type", kind);
            tweak->AddVector("Data", Vec4Value{1, 2, 3, 4});
            material->AppendChild(tweak);
        }
        auto* named = new XmlDataElement("Tweak");
        // The hash stands before the text on purpose, because the order decides what the stream
        // reader ends up with. This tweak has no "Data" and is kept all the same.
        named->AddU64("NameMD5", 42);
        named->AddString("Name", "Ignored");
        named->AddU32("Type", 9);
        material->AppendChild(named);
    });
    const MaterialDesc tree = ReadTree<XmlForm>(bytes, false);
    const MaterialDesc pulled = ReadStream<XmlForm>(bytes);
    ASSERT_EQ(tree.GetTweaks().size(), 3u);
    EXPECT_EQ(tree.GetTweaks()[0].nameHash, HashIdString("Gloss"));
    EXPECT_EQ(tree.GetTweaks()[0].type, 1);
    EXPECT_EQ(tree.GetTweaks()[1].type, 6);
    const float two = 2.0f;
    // The data are integer words, so the second one is compared with the bit pattern of 2.0f
    // rather than with its value.
    EXPECT_EQ(std::memcmp(&tree.GetTweaks()[1].data[1], &two, sizeof(two)), 0);
    // The tree takes the hash over the text; the stream takes the later one.
    EXPECT_EQ(tree.GetTweaks()[2].nameHash, 42u);
    ASSERT_EQ(pulled.GetTweaks().size(), 3u);
    EXPECT_EQ(pulled.GetTweaks()[2].nameHash, HashIdString("Ignored"));
}

TEST(MaterialDesc, HashFollowsContentNotSpelling)
{
    // Builds the same starting description each time, applies one change and hashes afterwards, so
    // a difference from base can only come from that change.
    const auto hashOf = [](auto change) {
        MaterialDesc desc("Ship.efo", 1, 0.0f);
        desc.SetTextureName(0, "Ships/Hull.dds");
        change(desc);
        desc.ComputeHash();
        return desc.GetHash();
    };
    const std::uint64_t base = hashOf([](MaterialDesc&) {});
    struct Case
    {
        const char* what;
        bool same;
        std::uint64_t hash;
    };
    // The first path holds two backslashes once the escapes are resolved, and still has to match
    // the single slash of the original. The effect name case replaces the whole description, so it
    // must set the texture again.
    const Case cases[] = {
        {"texture path case and slashes", true,
         hashOf([](MaterialDesc& d) { d.SetTextureName(0, "ships\\\\HULL.dds"); })},
        {"effect name case", true, hashOf([](MaterialDesc& d) { d = MaterialDesc("SHIP.efo", 1, 0.0f),
                                                                d.SetTextureName(0, "Ships/Hull.dds"); })},
        {"a texture tweak", true,
         hashOf([](MaterialDesc& d) {
             MaterialTweak texture;
             texture.SetTexture("Diffuse", MaterialTweakType::kTextureCube, {});
             d.GetTweaks().push_back(texture);
         })},
        {"the texture in another slot", false,
         hashOf([](MaterialDesc& d) {
             // Clears slot 0 and puts the same path into slot 1, so that only the position
             // differs.
             d.SetTextureName(0, "");
             d.SetTextureName(1, "Ships/Hull.dds");
         })},
        {"a value tweak", false,
         hashOf([](MaterialDesc& d) { d.GetTweaks().push_back(ValueTweak("Gloss", MaterialTweakType::kFloat, 1)); })},
        {"the name id", false, hashOf([](MaterialDesc& d) { d.SetNameId(1); })},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.hash == base, test.same) << test.what;

    // An empty slot counts by its position: moving the one empty slot
    // between two otherwise equal descriptions changes the hash.
    MaterialDesc first;
    MaterialDesc second;
    for (std::uint32_t slot = 0; slot < MaterialDesc::kTextureSlots; ++slot)
    {
        // Both descriptions hold the same number of equal names in the same order; a hash that
        // skipped empty slots would not tell them apart.
        first.SetTextureName(slot, slot == 4 ? "" : "t.dds");
        second.SetTextureName(slot, slot == 5 ? "" : "t.dds");
    }
    first.ComputeHash();
    second.ComputeHash();
    EXPECT_NE(first.GetHash(), second.GetHash());
}

TEST(MaterialDesc, MakeSkinnedKeepsASkinnedNameButRehashes)
{
    struct Case
    {
        const char* name;
        const char* skinned;
    };
    // HS counts as a suffix only with something before it, so "HS.efo" becomes "HSHS.efo". A name
    // already skinned keeps its spelling, even as "Hullhs.EFO", and an empty name gains both
    // suffix and extension.
    const Case cases[] = {
        {"Hull.efo", "HullHS.efo"}, {"HullHS.efo", "HullHS.efo"}, {"Hullhs.EFO", "Hullhs.EFO"},
        {"HS.efo", "HSHS.efo"},     {".efo", "HS.efo"},           {"", "HS.efo"},
    };
    for (const Case& test : cases)
    {
        MaterialDesc desc(test.name, 1, 0.0f);
        desc.MakeSkinned();
        EXPECT_STREQ(desc.GetEffectName().CStr(), test.skinned) << test.name;
        // The constructor hashes the final name directly, which gives the value MakeSkinned has to
        // reach.
        EXPECT_EQ(desc.GetHash(), MaterialDesc(test.skinned, 1, 0.0f).GetHash()) << test.name;
    }
    // The name is skinned from the start, so MakeSkinned has nothing to rename and the texture set
    // in between must account for the new hash.
    MaterialDesc desc("HullHS.efo", 1, 0.0f);
    const std::uint64_t before = desc.GetHash();
    desc.SetTextureName(0, "a.dds");
    desc.MakeSkinned();
    EXPECT_NE(desc.GetHash(), before);
}

TEST(MaterialDesc, RenamesMatchPathsLooselyAndApplyInOrder)
{
    MaterialDesc desc;
    desc.SetTextureName(0, "Ships\\Hull.dds");
    desc.SetTextureName(1, "deck.dds");
    desc.SetTextureName(2, "keep.dds");
    // Slot 0 goes through two entries: "Ships\Hull.dds" matches the first and becomes
    // "red/Hull.dds", which the second turns into "blue/hull.dds". An empty replacement clears the
    // slot, as for "deck.dds".
    const TextureRenameList renames = {
        {String("ships/HULL.DDS"), String("red/Hull.dds")},
        {String("red/hull.dds"), String("blue/hull.dds")},
        {String("deck.dds"), String()},
    };
    desc.ApplyTextureRenames(renames);
    EXPECT_STREQ(desc.GetTextureName(0).CStr(), "blue/hull.dds");
    EXPECT_TRUE(desc.GetTextureName(1).IsEmpty());
    EXPECT_STREQ(desc.GetTextureName(2).CStr(), "keep.dds");
    MaterialDesc expected;
    expected.SetTextureName(0, "blue/hull.dds");
    expected.SetTextureName(2, "keep.dds");
    expected.ComputeHash();
    // No ComputeHash is called on desc, so ApplyTextureRenames has to bring the hash up to date
    // itself.
    EXPECT_EQ(desc.GetHash(), expected.GetHash());
}

TEST(MaterialDesc, CopiesResolveTheirParametersAgain)
{
    MaterialDesc desc = RichDesc();
    // Serves only as a pointer that is not null; it is never dereferenced here.
    auto* resolved = reinterpret_cast<EffectParameter*>(&desc);
    desc.GetTweaks()[0].parameter = resolved;
    desc.GetTweaks()[0].alphaParameter = resolved;
    // A copy must start with null parameter pointers, yet its content and hash stay the same.
    const MaterialDesc copy(desc);
    EXPECT_EQ(copy.GetTweaks()[0].parameter, nullptr);
    EXPECT_EQ(copy.GetTweaks()[0].alphaParameter, nullptr);
    EXPECT_EQ(copy.GetHash(), desc.GetHash());
    MaterialDesc dropped(desc);
    dropped.DropTextureTweaks();
    EXPECT_EQ(dropped.GetTweaks().size(), 4u);
    // Dropping the texture tweak takes the list from five to four but leaves the hash alone, since
    // texture tweaks do not count towards it.
    EXPECT_EQ(dropped.GetHash(), desc.GetHash());
}

TEST(MaterialDesc, ExportsEachTweakOncePerPart)
{
    const MaterialDesc desc = RichDesc();
    std::vector<MaterialTweakOverride> list;
    desc.ExportTweaks(list, 7);
    // The second export under key 7 adds nothing, so the list stays at five; key 8 then adds five
    // more. Unlike Write, the export includes the texture tweak.
    desc.ExportTweaks(list, 7);
    ASSERT_EQ(list.size(), 5u);
    desc.ExportTweaks(list, 8);
    ASSERT_EQ(list.size(), 10u);
    // Serials rise strictly over the whole list, across the boundary between the two parts as
    // well.
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_GT(list[i].serial, list[i - 1].serial);
    EXPECT_GE(list[0].serial, 2);
    EXPECT_EQ(list[0].materialNameId, desc.GetNameId());
    // Index 3 is "Count", whose words start at 11; index 4 is the texture tweak, whose first data
    // word is zero.
    EXPECT_EQ(list[3].data[0], 11u);
    EXPECT_EQ(list[4].type, MaterialTweakType::kTexture2D);
    EXPECT_EQ(list[4].data[0], 0u);
    EXPECT_EQ(list[5].partKey, 8u);
}

TEST(MaterialTweak, ValuesAndScaling)
{
    MaterialTweak tweak;
    const float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    // Type 5 is not accepted as a value type, and SetValue reports that by returning false.
    EXPECT_FALSE(tweak.SetValue("Gloss", 5, values));
    ASSERT_TRUE(tweak.SetValue("Gloss", MaterialTweakType::kFloat4, values));
    tweak.Scale(2.0f);
    float scaled[4];
    std::memcpy(scaled, tweak.data, sizeof(scaled));
    EXPECT_EQ(scaled[3], 8.0f);
    // The same float bits are now stored as an integer tweak, which Scale must leave untouched.
    ASSERT_TRUE(tweak.SetValue("Count", MaterialTweakType::kInt, values));
    const std::uint32_t before = tweak.data[0];
    tweak.Scale(2.0f);
    EXPECT_EQ(tweak.data[0], before);
    // A type that is no texture is refused, yet the alpha name hash is still taken from the given
    // name with "ExtAlpha" appended.
    EXPECT_FALSE(tweak.SetTexture("Diffuse", MaterialTweakType::kFloat, {}));
    EXPECT_EQ(tweak.alphaNameHash, HashIdString("DiffuseExtAlpha"));
}

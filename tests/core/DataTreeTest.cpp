/*
 * Checks the rules of the in-memory data tree: who owns a node, how sibling links, attributes and
 * data blocks behave, and in which order a visitor sees the nodes. A successful append or add
 * hands the object to its parent, a refused one leaves it with the caller, and a removal by
 * pointer gives it back; the tests choose stack objects, unique_ptr or plain new to match. Two
 * tests read the process-wide counters of MemoryManager and so compare differences, not totals.
 * The last test builds very deep chains and runs them on a small stack.
 */
#include "core/BinaryDataAttribute.h"
#include "core/BinaryDataDocument.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/BinaryDataElement.h"
#include "core/BinaryDataText.h"
#include "core/DataDocument.h"
#include "core/DataDocumentNode.h"
#include "core/DataElement.h"
#include "core/DataText.h"
#include "core/DataVisitor.h"
#include "core/MemoryManager.h"
#include "core/XmlDataDocument.h"
#include "core/XmlDataDocumentNode.h"
#include "core/XmlDataElement.h"
#include "core/XmlDataText.h"

#include "support/DocumentStreams.h"
#include "support/SmallStack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // A plain document: the tree rules without any form of load and save.
    class PlainDocument : public DataDocument
    {
    public:
        int Load(Stream*) override { return 0; }
        int Save(Stream*) override { return 0; }
        int Visit(DataNode&, int) override { return 0; }
    };

    // The caller owns the header until a document accepts it. The kind, the 7 and the final 3 come
    // back through GetKind, GetCertificate and GetEngine in the document test.
    DataDocumentNode* MakeHeader()
    {
        return new DataDocumentNode("CNFG", 7, "me", "today", 1, 2, 3);
    }

    // Follows the sibling links both ways and checks them against the
    // parent's child order.
    std::vector<std::string> ChildNames(const DataNode& parent)
    {
        std::vector<std::string> names;
        const DataNode* previous = nullptr;
        for (const DataNode* child = parent.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        {
            EXPECT_EQ(child->GetParent(), &parent);
            EXPECT_EQ(child->GetPreviousSibling(), previous);
            names.emplace_back(child->GetName().CStr());
            previous = child;
        }
        // After the loop previous is the last node reached, or null for a parent without children,
        // so this check holds for an empty list too. The checks are EXPECTs, so a broken link is
        // reported and the names are still returned.
        EXPECT_EQ(previous, parent.GetLastChild());
        EXPECT_EQ(names.size(), parent.GetChildCount());
        return names;
    }

    using Names = std::vector<std::string>;
}

TEST(DataTree, AppendRefusesOtherFlavourDuplicatesParentedNodesAndCycles)
{
    DataElement root("root");
    auto* a = new DataElement("a");
    ASSERT_TRUE(root.AppendChild(a));
    EXPECT_FALSE(root.AppendChild(a));
    EXPECT_FALSE(root.AppendChild(nullptr));

    // The refused node lives on the stack: had root taken it, root would later free memory that
    // never came from new. The null parent shows that the refusal left no trace on it.
    BinaryDataElement binary("b");
    EXPECT_FALSE(root.AppendChild(&binary));
    EXPECT_EQ(binary.GetParent(), nullptr);
    EXPECT_EQ(binary.GetFlavour(), DataFlavour::kBinary);

    // Appending a node another parent owns would leave it with two owners.
    DataElement other("other");
    EXPECT_FALSE(other.AppendChild(a));
    EXPECT_EQ(other.GetChildCount(), 0u);

    // A node under itself or under its own descendant would never be freed.
    EXPECT_FALSE(root.AppendChild(&root));
    // Builds root > a > c, so that appending root to c would close a ring through a grandchild and
    // not just through a direct child.
    auto* cycle = new DataElement("c");
    ASSERT_TRUE(a->AppendChild(cycle));
    EXPECT_FALSE(cycle->AppendChild(&root));
    EXPECT_EQ(ChildNames(root), Names{"a"});
}

TEST(DataTree, SiblingLinksFollowAppendAndRemove)
{
    DataElement root("root");
    // The lookups below go by index: 0 is a, 1 the text t, 2 b and 3 c. A text node answers
    // GetName with its text, which is why "t" appears among the child names.
    DataNode* nodes[4] = {new DataElement("a"), new DataText("t"), new DataElement("b"), new DataElement("c")};
    for (DataNode* node : nodes)
        ASSERT_TRUE(root.AppendChild(node));
    EXPECT_EQ(ChildNames(root), (Names{"a", "t", "b", "c"}));

    EXPECT_EQ(nodes[0]->GetNextSiblingOfType(DataNodeType::kElement), nodes[2]);
    // kNone stands for no filter here: the search from a stops at the text right after it, where
    // kElement went on to b.
    EXPECT_EQ(nodes[0]->GetNextSiblingOfType(DataNodeType::kNone), nodes[1]);
    EXPECT_EQ(nodes[3]->GetPreviousSiblingOfType(DataNodeType::kText), nodes[1]);
    EXPECT_EQ(nodes[1]->GetNextSiblingOfType(DataNodeType::kHeader), nullptr);
    EXPECT_EQ(root.GetFirstChildOfType(DataNodeType::kText), nodes[1]);
    EXPECT_EQ(root.FindChild("b"), nodes[2]);
    // Names are compared with their case, so "B" does not find b.
    EXPECT_EQ(root.FindChild("B"), nullptr);
    EXPECT_EQ(root.FindChild(String("b", 1)), nodes[2]);

    // Middle, first and last removals each keep the links consistent.
    for (DataNode* node : {nodes[1], nodes[0], nodes[3]})
    {
        ASSERT_TRUE(root.RemoveChild(node));
        EXPECT_EQ(node->GetParent(), nullptr);
        EXPECT_EQ(node->GetNextSibling(), nullptr);
        EXPECT_EQ(node->GetPreviousSibling(), nullptr);
        // A second removal fails because the node no longer has root as its parent. It has to be
        // tried before the delete, which is the test's duty once RemoveChild has given the node
        // back.
        EXPECT_FALSE(root.RemoveChild(node));
        delete node;
    }
    EXPECT_EQ(ChildNames(root), Names{"b"});

    // A removed node can be appended again.
    DataNode* b = nodes[2];
    ASSERT_TRUE(root.RemoveChild(b));
    ASSERT_TRUE(root.AppendChild(b));
    EXPECT_EQ(ChildNames(root), Names{"b"});
}

TEST(DataTree, DocumentTakesOneHeaderAndNoElements)
{
    PlainDocument document;
    // Held by a unique_ptr because the append is expected to fail, and a refused node stays with
    // the caller.
    auto element = std::make_unique<DataElement>("e");
    EXPECT_FALSE(document.AppendChild(element.get()));
    PlainDocument other;
    EXPECT_FALSE(document.AppendChild(&other));

    DataDocumentNode* header = MakeHeader();
    ASSERT_TRUE(document.AppendChild(header));
    EXPECT_TRUE(document.HasHeader());
    auto second = std::unique_ptr<DataDocumentNode>(MakeHeader());
    EXPECT_FALSE(document.AppendChild(second.get()));
    EXPECT_TRUE(document.AppendChild(new DataText("note")));

    // Removing the header frees the document's single header place, so second, refused above, is
    // accepted below. The text node added in between does not count as a header.
    ASSERT_TRUE(document.RemoveChild(header));
    EXPECT_FALSE(document.HasHeader());
    delete header;
    // release() gives up the test's ownership just as the document takes the node; keeping the
    // unique_ptr would free the header twice.
    EXPECT_TRUE(document.AppendChild(second.release()));
    EXPECT_TRUE(document.HasHeader());

    DataDocumentNode* kept = document.GetFirstChildOfType(DataNodeType::kHeader)->AsDocumentNode();
    ASSERT_NE(kept, nullptr);
    // The name of a header node is "FILE", whatever its kind; the "CNFG" given to MakeHeader is
    // found under GetKind.
    EXPECT_STREQ(kept->GetName().CStr(), "FILE");
    EXPECT_STREQ(kept->GetKind().CStr(), "CNFG");
    EXPECT_EQ(kept->GetCertificate(), 7u);
    EXPECT_EQ(kept->GetEngine(), 3u);
    EXPECT_EQ(kept->AsElement(), nullptr);
    EXPECT_EQ(document.AsDocument(), &document);
}

TEST(DataTree, AttributesKeepFirstOfANameAndIndexSafely)
{
    DataElement element("e");
    element.AddI32("a", 1);
    element.AddI32("a", 2);
    element.AddString("s", nullptr);
    element.AddI32("", 3);
    // Four adds leave three attributes: a with 1, s and the nameless one at index 2. The second a
    // is dropped, and the null string is kept as an empty STR value.
    ASSERT_EQ(element.GetAttributeCount(), 3u);
    EXPECT_EQ(element.FindAttribute("a")->GetI32(), 1);
    EXPECT_STREQ(element.FindAttribute("s")->GetString(), "");
    EXPECT_EQ(element.FindAttribute("s")->GetType(), ValueType::STR);

    EXPECT_EQ(element.GetAttribute(-1), nullptr);
    EXPECT_EQ(element.GetAttribute(3), nullptr);
    EXPECT_EQ(element.GetAttribute(2)->GetI32(), 3);
    // The nameless attribute can be reached by index only, since a search for an empty name finds
    // nothing.
    EXPECT_EQ(element.FindAttribute(""), nullptr);
    EXPECT_EQ(element.FindAttribute(nullptr), nullptr);

    // Removing a name that is not there counts as success, while an empty name is refused. The
    // return value therefore does not tell whether something was removed.
    EXPECT_TRUE(element.RemoveAttributeByName("missing"));
    EXPECT_FALSE(element.RemoveAttributeByName(""));
    EXPECT_TRUE(element.RemoveAttributeByName("a"));
    EXPECT_EQ(element.FindAttribute("a"), nullptr);
    EXPECT_EQ(element.GetAttributeCount(), 2u);

    // RemoveAttribute gives s back to the test without destroying it, so it can be added again,
    // and the element owns it once more at the end.
    DataAttribute* s = element.FindAttribute("s");
    ASSERT_TRUE(element.RemoveAttribute(s));
    EXPECT_FALSE(element.RemoveAttribute(s));
    EXPECT_TRUE(element.AddAttribute(s));
    EXPECT_FALSE(element.AddAttribute(nullptr));
}

TEST(DataTree, ManyAttributesKeepNamesUniqueThroughRemovals)
{
    DataElement element("e");
    for (int i = 0; i < 1000; ++i)
        element.AddI32(("a" + std::to_string(i)).c_str(), i);
    element.AddI32("a500", -1);
    element.AddI32("", 1);
    element.AddI32("", 2);
    // The 1000 numbered names plus one nameless attribute: the second a500 and the second empty
    // name are both dropped, and a500 still holds 500.
    ASSERT_EQ(element.GetAttributeCount(), 1001u);
    EXPECT_EQ(element.FindAttribute("a500")->GetI32(), 500);
    EXPECT_EQ(element.FindAttribute("a1000"), nullptr);
    EXPECT_EQ(element.FindAttribute(""), nullptr);

    // A removed name may come back; the others stay taken.
    EXPECT_TRUE(element.RemoveAttributeByName("a500"));
    EXPECT_EQ(element.FindAttribute("a500"), nullptr);
    element.AddI32("a500", -2);
    EXPECT_EQ(element.FindAttribute("a500")->GetI32(), -2);
    DataAttribute* first = element.GetAttribute(0);
    ASSERT_TRUE(element.RemoveAttribute(first));
    EXPECT_EQ(element.FindAttribute("a0"), nullptr);
    // Taking a0 out and adding it again puts it at the end, so the count returns to 1001 and first
    // is found at index 1000, no longer at 0.
    EXPECT_TRUE(element.AddAttribute(first));
    // The name a0 is taken again by the line above, so this one is refused and stays with its
    // unique_ptr.
    const auto duplicate = std::make_unique<DataAttribute>("a0");
    EXPECT_FALSE(element.AddAttribute(duplicate.get()));
    EXPECT_EQ(element.GetAttributeCount(), 1001u);
    EXPECT_EQ(element.GetAttribute(1000), first);
}

TEST(DataTree, AttributeGettersReadTheBytesWhateverTheType)
{
    DataAttribute attribute("v");
    attribute.SetBool(true);
    EXPECT_EQ(attribute.GetType(), ValueType::BOL);
    EXPECT_EQ(attribute.GetU32(), 1u);

    // 256 is 0x00000100: its lowest byte is 0, which GetByte returns, yet GetBool is true, so it
    // does not judge by that byte alone.
    attribute.SetI32(256);
    EXPECT_TRUE(attribute.GetBool());
    EXPECT_EQ(attribute.GetByte(), 0);

    BinaryDataAttribute text("t", "x");
    EXPECT_EQ(text.GetType(), ValueType::STR);
    EXPECT_EQ(text.GetFlavour(), DataFlavour::kBinary);
    EXPECT_STREQ(static_cast<const char*>(text.GetValueBytes()), "x");
    // A number does not wipe the earlier text: GetStringValue still gives "x", while GetValueBytes
    // now leads to the four bytes of -2.
    text.SetI32(-2);
    EXPECT_STREQ(text.GetStringValue().CStr(), "x");
    std::int32_t stored = 0;
    std::memcpy(&stored, text.GetValueBytes(), sizeof(stored));
    EXPECT_EQ(stored, -2);
    text.SetEnum("ONE");
    EXPECT_EQ(text.GetType(), ValueType::ENM);
    EXPECT_STREQ(text.GetEnum(), "ONE");

    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i);
    attribute.SetMatrix(matrix);
    float back[16] = {};
    attribute.GetMatrix(back);
    EXPECT_EQ(std::memcmp(matrix, back, sizeof(matrix)), 0);
    // The matrix holds 0 to 15 in order, and a vector read takes its first four floats, so w is
    // the fourth one, 3.
    EXPECT_EQ(attribute.GetVector().w, 3.0f);

    // The narrower getters take the low end of the 64 bits: the lowest 16 are 0x0001 and the
    // lowest 32 are 0x00020001.
    attribute.SetHf4(0x0004000300020001ull);
    EXPECT_EQ(attribute.GetType(), ValueType::HF4);
    EXPECT_EQ(attribute.GetHf1(), 1u);
    EXPECT_EQ(attribute.GetHf2(), 0x00020001u);
}

TEST(DataTree, DataBlocksAreBorrowedOrCopied)
{
    std::uint8_t buffer[16];
    for (std::uint8_t i = 0; i < 16; ++i)
        buffer[i] = i;
    {
        // With the copy flag false the element points into buffer and must not free it, so buffer
        // has to outlive the element; the inner scope ends the element first.
        DataElement borrowed("b", buffer, sizeof(buffer), false, ValueType::BYT);
        EXPECT_EQ(borrowed.GetData(), buffer);
        EXPECT_FALSE(borrowed.OwnsData());
        EXPECT_EQ(borrowed.GetDataType(), ValueType::BYT);
    }
    EXPECT_EQ(buffer[15], 15);

    const std::uint64_t freesBefore = MemoryManager::GetFreeCount();
    {
        XmlDataElement copied("c", buffer, sizeof(buffer), true);
        EXPECT_NE(copied.GetData(), buffer);
        EXPECT_TRUE(copied.OwnsData());
        EXPECT_EQ(std::memcmp(copied.GetData(), buffer, sizeof(buffer)), 0);

        // A copy of a part of its own block is taken before the block goes.
        const auto* own = static_cast<const std::uint8_t*>(copied.GetData());
        ASSERT_TRUE(copied.SetData(own + 8, 8, true));
        EXPECT_EQ(copied.GetDataLength(), 8u);
        EXPECT_EQ(static_cast<const std::uint8_t*>(copied.GetData())[0], 8);
    }
    // At least two blocks go: the 16-byte copy when SetData replaces it, and the 8-byte one when
    // the element is destroyed.
    EXPECT_GE(MemoryManager::GetFreeCount() - freesBefore, 2u);

    DataElement element("n", buffer, sizeof(buffer), true);
    // A null block with a length is refused, but the call is not without effect: the 16 bytes held
    // before are gone and the element is left without data.
    EXPECT_FALSE(element.SetData(nullptr, 5, true));
    EXPECT_EQ(element.GetData(), nullptr);
    EXPECT_EQ(element.GetDataLength(), 0u);
    EXPECT_FALSE(element.OwnsData());
}

TEST(DataTree, AMixedTreeGoesWithEveryBlockItOwns)
{
    // Leaves, texts and nested elements in turn, so that the nodes waiting
    // to go shift as children are taken out during the teardown.
    const std::uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto element = [&](const char* name) {
        auto* node = new XmlDataElement(name, block, sizeof(block), true);
        node->AddI32("count", 3);
        node->AddString("label", "a label long enough for a block of its own");
        node->AddVector("place", Vec4Value{1, 2, 3, 4});
        return node;
    };
    // Both counters are read before the scope opens and again after it closes, so that the tree's
    // whole life, teardown included, falls between the readings.
    const std::uint64_t allocsBefore = MemoryManager::GetAllocCount();
    const std::uint64_t freesBefore = MemoryManager::GetFreeCount();
    {
        auto root = std::make_unique<XmlDataElement>("root");
        for (int i = 0; i < 40; ++i)
        {
            XmlDataElement* child = element("child");
            root->AppendChild(child);
            if (i % 3 == 1)
                root->AppendChild(new XmlDataText("some text between the elements"));
            // The condition on i sits in the loop test, so only i = 2, 6, ..., 38 get
            // grandchildren: ten children with three each. With the root, the 40 children and the
            // texts at i = 1, 4, ..., 37 (13 of them) the tree has 84 nodes.
            for (int k = 0; i % 4 == 2 && k < 3; ++k)
                child->AppendChild(element("grandchild"));
        }
    }
    // Far more allocations than the 84 nodes, so their blocks are counted too. Without this bound
    // the equality below would also hold if nothing were counted.
    EXPECT_GT(MemoryManager::GetAllocCount() - allocsBefore, 400u);
    EXPECT_EQ(MemoryManager::GetFreeCount() - freesBefore, MemoryManager::GetAllocCount() - allocsBefore);
}

TEST(DataTree, AcceptVisitsDepthFirstWithDepths)
{
    struct Recorder : DataVisitor
    {
        std::vector<std::pair<std::string, int>> visits;
        int Visit(DataNode& node, int depth) override
        {
            visits.emplace_back(node.GetName().CStr(), depth);
            return depth * 10;
        }
    };

    PlainDocument document;
    DataDocumentNode* header = MakeHeader();
    ASSERT_TRUE(document.AppendChild(header));
    auto* first = new DataElement("first");
    ASSERT_TRUE(header->AppendChild(first));
    ASSERT_TRUE(first->AppendChild(new DataElement("child")));
    ASSERT_TRUE(first->AppendChild(new DataText("text")));
    ASSERT_TRUE(header->AppendChild(new DataElement("second")));

    Recorder recorder;
    // Each visit returns ten times its depth, so 10 matches the last visit, to second at depth 1,
    // and not the 20 of the deepest nodes or the -10 of the document. Starting at -1 puts the
    // header at depth 0.
    EXPECT_EQ(document.Accept(recorder, -1), 10);
    const std::vector<std::pair<std::string, int>> expected = {
        {"", -1}, {"FILE", 0}, {"first", 1}, {"child", 2}, {"text", 2}, {"second", 1}};
    EXPECT_EQ(recorder.visits, expected);

    BinaryDataDocumentNode lone("CNFG", 1, "", "", 0, 0, 0);
    EXPECT_EQ(lone.GetFlavour(), DataFlavour::kBinary);
    // The same recorder is used again, so this has to come after its visits were compared. A node
    // without children gives the result of its own visit, 4 * 10.
    EXPECT_EQ(lone.Accept(recorder, 4), 40);
    BinaryDataText text("x");
    EXPECT_EQ(text.AsText(), &text);
    EXPECT_EQ(text.GetType(), DataNodeType::kText);
}

// Trees built in code may nest far deeper than any file may: saving and
// destroying them must not recurse, which a small stack shows.
TEST(DataTree, DeepTreesSaveAndGoWithoutRecursion)
{
    // Hangs levels nodes one below the other, each made by make. A failed ASSERT leaves only this
    // lambda, so the caller would go on with a shorter chain.
    const auto chain = [](DataNode& top, int levels, auto make) {
        DataNode* parent = &top;
        for (int level = 0; level < levels; ++level)
        {
            DataNode* child = make();
            ASSERT_TRUE(parent->AppendChild(child));
            parent = child;
        }
    };
    const bool ran = RunOnSmallStack([&] {
        auto binary = std::make_unique<BinaryDataDocument>();
        auto* header = new BinaryDataDocumentNode("CNFG", 1, "me", "today", 1, 1, 42);
        ASSERT_TRUE(binary->AppendChild(header));
        // 128 KB shared among 50000 levels is less than three bytes per level, so one call per
        // level could not fit.
        chain(*header, 50000, [] { return new BinaryDataElement("E"); });
        EXPECT_NE(SaveDocument(*binary), "<refused>");
        binary.reset();

        // The XML form indents each level, so its text grows with the
        // square of the depth.
        auto xml = std::make_unique<XmlDataDocument>();
        auto* xmlHeader = new XmlDataDocumentNode("CNFG", 1u, "me", "today", 1u, 1u, 42u);
        ASSERT_TRUE(xml->AppendChild(xmlHeader));
        chain(*xmlHeader, 1500, [] { return new XmlDataElement("E"); });
        const std::string text = SaveDocument(*xml);
        // The innermost E has no child and is written in the short form; finding it shows that the
        // text reaches the bottom of the chain.
        EXPECT_NE(text.find("<E />"), std::string::npos);
        // Hung below the outermost E only after the save, beside its E child, so these 50000
        // levels test the teardown without producing their huge indented text.
        chain(*xmlHeader->GetFirstChild(), 50000, [] { return new XmlDataElement("F"); });
        xml.reset();
    }, 128 * 1024);
    EXPECT_TRUE(ran);
}

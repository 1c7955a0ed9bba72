/*
 * Tests the document tree in memory and its saved chunk form. A small tree built by hand is saved,
 * loaded and compared as a text description and as bytes, directly and by way of XML. Other tests
 * give the tree what it must refuse: unwritable values, misplaced nodes, skipped levels and
 * excessive nesting. Several of those files are made by driving the writer in orders that no tree
 * would produce. The text description omits the header's fields, so the comparisons of bytes are
 * what cover them.
 */
#include "core/BinaryDataAttribute.h"
#include "core/BinaryDataCodec.h"
#include "core/BinaryDataDocument.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/BinaryDataElement.h"
#include "core/BinaryDataText.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/MemoryManager.h"
#include "core/MemoryStream.h"
#include "core/XmlDataCodec.h"

#include "core/XmlParser.h"

#include "support/DocumentStreams.h"
#include "support/GoldenFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace
{
    // Returns the element First below the header. Nodes and attributes made with new pass to the
    // tree as they are added, and nothing here deletes them.
    BinaryDataElement* BuildBinaryDocument(BinaryDataDocument& document)
    {
        auto* header = new BinaryDataDocumentNode("CNFG", 99u, "author", "modified", 3u, 4u, 5u);
        EXPECT_TRUE(document.AppendChild(header));
        auto* first = new BinaryDataElement("First");
        header->AppendChild(first);
        auto* count = new BinaryDataAttribute("count");
        count->SetI32(-8);
        first->AddAttribute(count);
        first->AddAttribute(new BinaryDataAttribute("label", "text"));
        auto* child = new BinaryDataElement("Child");
        first->AppendChild(child);
        const std::int16_t values[] = {-1, 2, 300};
        // True makes the element keep its own copy, which it needs because values ends with this
        // function. Three 16-bit values make 6 bytes.
        child->SetData(values, sizeof(values), true);
        child->SetDataType(ValueType::I16);
        auto* scale = new BinaryDataAttribute("scale");
        scale->SetVector(Vec4Value{1, 2, 3, 4});
        child->AddAttribute(scale);
        // A text after a closed child belongs to the child's parent.
        first->AppendChild(new BinaryDataText("after the child"));
        header->AppendChild(new BinaryDataElement("Second"));
        return first;
    }

    // The shape and contents of a tree, one node a line.
    std::string Describe(const DataNode& node, int depth = 0)
    {
        // Two spaces per level, then the type number and the name. Children follow by recursion,
        // so equal texts mean equal order and nesting. Kind, certificate and versions of a header
        // are not included.
        std::string text = std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::to_string(node.GetType()) +
                           " " + node.GetName().CStr();
        if (const DataElement* element = const_cast<DataNode&>(node).AsElement())
        {
            text += " data=" + std::to_string(element->GetDataLength()) + "/" +
                    std::to_string(static_cast<int>(element->GetDataType()));
            // The length is passed along because a block may hold zero bytes, as the I16 value 2
            // does, and they must not end the string.
            if (element->GetData() != nullptr)
                text += ":" + std::string(static_cast<const char*>(element->GetData()), element->GetDataLength());
            for (std::uint32_t i = 0; i < element->GetAttributeCount(); ++i)
            {
                const DataAttribute& attribute = *element->GetAttribute(static_cast<std::int32_t>(i));
                text += " " + std::string(attribute.GetName().CStr()) + "(" +
                        std::to_string(static_cast<int>(attribute.GetType())) + ")=" +
                        attribute.GetStringValue().CStr() + std::to_string(attribute.GetI32());
            }
        }
        text += "\n";
        for (const DataNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            text += Describe(*child, depth + 1);
        return text;
    }

    // Writes a tree through a codec in the XML writing order.
    class XmlTreeWriter : public DataVisitor
    {
    public:
        explicit XmlTreeWriter(DataWriter& writer) : writer_(writer) {}

        int Visit(DataNode& node, int depth) override
        {
            // Closes the elements that the walk has left. With First and Child open (open_ is 2),
            // the text at depth 2 closes Child and leaves 1; Second at depth 1 then closes First.
            // The test against 0 matters for the header, whose depth 0 would ask for -1 open
            // elements.
            for (; open_ > depth - 1 && open_ > 0; --open_)
                writer_.EndElement();
            if (const DataDocumentNode* header = node.AsDocumentNode())
                return writer_.BeginDocument(header->GetKind().CStr(), header->GetCertificate(),
                                             header->GetAuthor().CStr(), header->GetLastModified().CStr(),
                                             header->GetVersion(), header->GetFormat(), header->GetEngine());
            // No PushDepth goes before a text in this order of calls, where the chunk form needs
            // one.
            if (node.GetType() == DataNodeType::kText)
                return writer_.AddText(node.GetName().CStr());
            const DataElement* element = node.AsElement();
            if (element == nullptr)
                return 0;
            // A non-null pointer, not the length, marks an element with a block, so an empty block
            // is written as a block too.
            if (element->GetData() != nullptr)
                writer_.BeginElementArray(element->GetName().CStr(), element->GetDataType(), element->GetData(),
                                          element->GetDataLength());
            else
                writer_.BeginElement(element->GetName().CStr());
            writer_.PushDepth();
            ++open_;
            for (std::uint32_t i = 0; i < element->GetAttributeCount(); ++i)
            {
                const DataAttribute& attribute = *element->GetAttribute(static_cast<std::int32_t>(i));
                // Hands over the stored bytes together with their type, so one call serves
                // attributes of different types.
                writer_.WriteValue(attribute.GetName().CStr(), attribute.GetValueBytes(), attribute.GetType());
            }
            return 1;
        }

        // Visit closes elements just when a later node arrives, so those still open at the end of
        // the walk, such as Second, need this call before the writer is closed.
        void CloseAll()
        {
            for (; open_ > 0; --open_)
                writer_.EndElement();
        }

    private:
        DataWriter& writer_;
        // Elements begun and not yet ended; the header is not counted.
        int open_ = 0;
    };
}

TEST(BinaryDataDocument, SaveAndLoadGiveAnEqualTree)
{
    BinaryDataDocument document;
    BuildBinaryDocument(document);
    const std::string bytes = SaveDocument(document);

    BinaryDataDocument loaded;
    ASSERT_EQ(LoadDocument(loaded, bytes), 1);
    EXPECT_EQ(Describe(loaded), Describe(document));
    // The path is header, First, Child.
    const DataElement* child = loaded.GetFirstChild()->GetFirstChild()->GetFirstChild()->AsElement();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->OwnsData());
    EXPECT_EQ(child->GetDataType(), ValueType::I16);
    EXPECT_EQ(child->GetDataLength(), 6u);
    // Saving the loaded tree again also covers what the description leaves out, such as the
    // header's certificate.
    EXPECT_EQ(SaveDocument(loaded), bytes);
}

TEST(BinaryDataDocument, ChunkFormThroughXmlAndBackKeepsEveryByte)
{
    BinaryDataDocument document;
    BuildBinaryDocument(document);
    const std::string bytes = SaveDocument(document);

    auto* xmlStream = new MemoryStream;
    xmlStream->Open(nullptr, 0, OpenMode::kWrite);
    DataWriter writer(xmlStream, std::make_unique<XmlDataCodec>());
    XmlTreeWriter treeWriter(writer);
    // Starting at -1 makes the header depth 0 and its elements depth 1, the numbers that Visit
    // reckons with.
    document.Accept(treeWriter, -1);
    treeWriter.CloseAll();
    // With false the stream stays with the caller, who copies the text out and then deletes it.
    ASSERT_EQ(writer.Close(false), 1);
    const std::string xml(static_cast<const char*>(xmlStream->GetData()), xmlStream->Size());
    delete xmlStream;

    MemoryStream source;
    // The stream refers to the memory of xml, which therefore has to live until the parse is over.
    source.Open(xml.data(), xml.size(), OpenMode::kRead);
    DataReader reader(&source, std::make_unique<XmlDataCodec>());
    BinaryDataDocument fromXml;
    // The document is itself the handler that the push parse fills.
    ASSERT_EQ(reader.Parse(&fromXml), 1);
    EXPECT_EQ(Describe(fromXml), Describe(document)) << xml;
    EXPECT_EQ(SaveDocument(fromXml), bytes);
}

TEST(BinaryDataDocument, Refusals)
{
    BinaryDataDocument document;
    BuildBinaryDocument(document);
    const std::string bytes = SaveDocument(document);

    BinaryDataDocument loaded;
    // Three refusals: a stream opened for asynchronous reading, no bytes, and no stream at all.
    // None may add a node, and the same document must still take a proper load further down.
    EXPECT_EQ(LoadDocument(loaded, bytes, OpenMode::kReadAsync), 0);
    EXPECT_EQ(LoadDocument(loaded, ""), 0);
    EXPECT_EQ(loaded.Load(nullptr), 0);
    EXPECT_EQ(loaded.GetChildCount(), 0u);
    MemoryStream readOnly;
    readOnly.Open(bytes.data(), bytes.size(), OpenMode::kRead);
    EXPECT_EQ(document.Save(&readOnly), 0);

    // Without a header the layout is one that readers refuse.
    BinaryDataDocument headerless;
    headerless.AppendChild(new BinaryDataText("loose"));
    const std::string headerlessBytes = SaveDocument(headerless);
    BinaryDataDocument again;
    EXPECT_EQ(LoadDocument(again, headerlessBytes), 0);

    // A second load into a document that has a header adds nothing.
    ASSERT_EQ(LoadDocument(loaded, bytes), 1);
    const std::string once = Describe(loaded);
    // The call still reports 1; it is the unchanged description that shows the tree was left
    // alone.
    EXPECT_EQ(LoadDocument(loaded, bytes), 1);
    EXPECT_EQ(Describe(loaded), once);
}

TEST(BinaryDataDocument, RepeatedAttributeKeepsTheFirstAndSkippedLevelsAreRefused)
{
    auto* stream = new MemoryStream;
    stream->Open(nullptr, 0, OpenMode::kWrite);
    DataWriter writer(stream, std::make_unique<BinaryDataCodec>());
    writer.BeginDocument("CNFG", 1, "a", "b", 1, 1, 1);
    writer.BeginElement("E");
    writer.PushDepth();
    // The writer takes the same name twice in one element. It is the tree that drops the second
    // value, so n stays 1.
    writer.WriteI32("n", 1);
    writer.WriteI32("n", 2);
    writer.EndElement();
    ASSERT_EQ(writer.Close(false), 1);
    const std::string bytes(static_cast<const char*>(stream->GetData()), stream->Size());
    delete stream;

    BinaryDataDocument loaded;
    ASSERT_EQ(LoadDocument(loaded, bytes), 1);
    const DataElement* element = loaded.GetFirstChild()->GetFirstChild()->AsElement();
    ASSERT_EQ(element->GetAttributeCount(), 1u);
    EXPECT_EQ(element->GetAttribute(0)->GetI32(), 1);

    // Fed directly, an element two levels below the last, or at the
    // header's own level (which would put it under the document), is
    // refused, and so is all that follows.
    for (int depth : {3, 0})
    {
        SCOPED_TRACE(depth);
        BinaryDataDocument fed;
        const String name("X");
        DataDocumentInfo header(name);
        header.kind.AssignCString("CNFG");
        // The calls follow the order of a parse: the header at depth 0 first, then its elements at
        // depth 1.
        fed.OnDocument(header, 0);
        DataElementInfo info(name);
        EXPECT_EQ(fed.OnElement(info, 1), 1);
        EXPECT_EQ(fed.OnElement(info, depth), 0);
        DataValue value(name);
        value.SetI32(5);
        EXPECT_EQ(fed.OnAttribute(value, depth), 0);
        // Depth 1 was accepted before, so this refusal comes from the earlier one and not from the
        // depth.
        EXPECT_EQ(fed.OnElement(info, 1), 0);
        // No element may stand beside the header, and below it just the first, accepted one,
        // without the attribute.
        EXPECT_EQ(fed.GetFirstChildOfType(DataNodeType::kElement), nullptr);
        EXPECT_EQ(fed.GetFirstChild()->GetChildCount(), 1u);
        EXPECT_EQ(fed.GetFirstChild()->GetFirstChild()->AsElement()->GetAttributeCount(), 0u);
    }
}

namespace
{
    // The bytes a chunk-form writer leaves, whatever order of calls it is given.
    std::string WrittenDocument(const std::function<void(DataWriter&)>& write)
    {
        MemoryStream stream;
        stream.Open(nullptr, 0, OpenMode::kWrite);
        DataWriter writer(&stream, std::make_unique<BinaryDataCodec>());
        writer.BeginDocument("CNFG", 1, "", "", 0, 0, 0);
        // The results of the single calls are not looked at, since a wrong order is meant to show
        // when the bytes are read. Levels that are still open here are ended by Close.
        write(writer);
        EXPECT_EQ(writer.Close(false), 1);
        return std::string(static_cast<const char*>(stream.GetData()), stream.Size());
    }

    // The push parse of the codec alone, without the document's own checks.
    int ParsedByTheReader(const std::string& bytes)
    {
        MemoryStream stream;
        stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
        DataReader reader(&stream, std::make_unique<BinaryDataCodec>());
        BinaryDataDocument sink;
        return reader.Parse(&sink);
    }

    std::uint32_t ReadU32(const std::string& bytes, std::size_t offset)
    {
        std::uint32_t value = 0;
        // The cast keeps a char of 0x80 or more from spreading its sign over the higher bits: the
        // bytes 00 00 01 E8 give 0x1E8.
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
        return value;
    }

    // The file with the last end word before the pool cut out, so that
    // FILE is never closed.
    std::string WithoutLastEndWord(std::string bytes)
    {
        const std::uint32_t pool = ReadU32(bytes, BinaryDataCodec::kPoolOffsetField);
        // For a pool at 0x1E8 the bytes 0x1E4 to 0x1E7 go, and the pool then begins at 0x1E4. The
        // offset field has to say so, or the file would be refused for its pool and not for the
        // open level.
        bytes.erase(pool - 4, 4);
        const std::uint32_t moved = pool - 4;
        for (std::size_t i = 0; i < 4; ++i)
            bytes[BinaryDataCodec::kPoolOffsetField + i] = static_cast<char>(moved >> (24 - 8 * i));
        return bytes;
    }

    // Elements nested levels deep, the innermost with that many attributes.
    std::string NestedBinaryDocument(int levels, int attributes = 0)
    {
        // No element is ended here; closing the writer adds the end words. The attributes come
        // after the last PushDepth and so belong to the innermost element.
        return WrittenDocument([&](DataWriter& w) {
            for (int level = 0; level < levels; ++level)
            {
                w.BeginElement("e");
                w.PushDepth();
            }
            char name[16];
            for (int i = 0; i < attributes; ++i)
            {
                std::snprintf(name, sizeof(name), "a%d", i);
                w.WriteI32(name, i);
            }
        });
    }
}

TEST(BinaryDataDocument, EveryGoldenLayoutSavesBackToTheSameBytes)
{
    for (const char* name : {"Empty.bml", "EveryValue.bml", "Arrays.bml"})
    {
        SCOPED_TRACE(name);
        const std::string bytes = ReadGoldenFile(name);
        BinaryDataDocument document;
        ASSERT_EQ(LoadDocument(document, bytes), 1);
        EXPECT_EQ(SaveDocument(document), bytes);
    }

    // Each empty array keeps its type and the attribute after it; the
    // booleans keep every value, four bytes each.
    BinaryDataDocument arrays;
    ASSERT_EQ(LoadDocument(arrays, ReadGoldenFile("Arrays.bml")), 1);
    const DataNode* header = arrays.GetFirstChild();
    // The loop stops before the last child, which is no array and is checked by name at the end.
    for (const DataNode* node = header->GetFirstChild(); node != header->GetLastChild(); node = node->GetNextSibling())
    {
        const DataElement* element = const_cast<DataNode*>(node)->AsElement();
        SCOPED_TRACE(element->GetName().CStr());
        ASSERT_EQ(element->GetAttributeCount(), 1u);
        // In this file the attribute holds the number of its array's own data type, so one that
        // slipped to a neighbour would show.
        EXPECT_EQ(element->GetAttribute(0)->GetI32(), static_cast<int>(element->GetDataType()));
        // Even a block of no bytes needs a pointer, since null stands for an element without a
        // block.
        ASSERT_NE(element->GetData(), nullptr);
    }
    const DataElement* flags = header->FindChild("Flags")->AsElement();
    ASSERT_EQ(flags->GetDataLength(), 16u);
    std::uint32_t values[4];
    std::memcpy(values, flags->GetData(), sizeof(values));
    EXPECT_EQ(std::vector<std::uint32_t>(values, values + 4), (std::vector<std::uint32_t>{1, 0, 1, 1}));
    EXPECT_EQ(header->GetLastChild()->GetName(), String("Last"));
}

TEST(BinaryDataDocument, RefusedWriteFailsTheSaveAndLeavesTheStream)
{
    struct Case
    {
        const char* what;
        // Runs between the first attribute of E and the sibling After, so that the part to be
        // refused has well-formed parts around it.
        std::function<void(DataElement&)> spoil;
        const char* kind = "CNFG";
        std::uint64_t certificate = 1;
    };
    const std::int32_t values[2] = {1, 2};
    const Case cases[] = {
        {"a kind of three characters", [](DataElement&) {}, "CNF"},
        {"no certificate", [](DataElement&) {}, "CNFG", 0},
        {"an I32 block of six bytes",
         [&](DataElement& e) {
             // Six bytes are no whole number of four-byte values.
             e.SetData(values, 6, true);
             e.SetDataType(ValueType::I32);
         }},
        {"a block of texts",
         [&](DataElement& e) {
             e.SetData(values, 8, true);
             e.SetDataType(ValueType::STR);
         }},
        {"an attribute without a type", [](DataElement& e) { e.AddAttribute(new BinaryDataAttribute("x")); }},
        {"a text beside the header",
         [](DataElement& e) { e.GetParent()->GetParent()->AsDocument()->AppendChild(new BinaryDataText("loose")); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BinaryDataDocument document;
        auto* header = new BinaryDataDocumentNode(c.kind, c.certificate, "", "", 0, 0, 0);
        document.AppendChild(header);
        auto* element = new BinaryDataElement("E");
        header->AppendChild(element);
        element->AddI32("before", 1);
        c.spoil(*element);
        header->AppendChild(new BinaryDataElement("After"));

        // The stream holds an earlier save; a refused one leaves it as it was.
        BinaryDataDocument good;
        BuildBinaryDocument(good);
        MemoryStream stream;
        stream.Open(nullptr, 0, OpenMode::kWrite);
        // A good save comes first, so that a stream emptied or partly overwritten by the refused
        // one cannot pass for an untouched one.
        ASSERT_EQ(good.Save(&stream), 1);
        const std::string before(static_cast<const char*>(stream.GetData()), stream.Size());
        EXPECT_EQ(document.Save(&stream), 0);
        EXPECT_EQ(std::string(static_cast<const char*>(stream.GetData()), stream.Size()), before);
    }
}

TEST(BinaryDataDocument, MisplacedNodesAreRefusedWithTheReadersError)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        // False where only the tree, not the node stream, has no place for the node.
        bool readerRefuses = true;
    };
    const Case cases[] = {
        {"element inside a text", WrittenDocument([](DataWriter& w) {
             // This push opens the text's own level. As nothing ends it, the element that follows
             // lands inside the text.
             w.PushDepth();
             w.AddText("t");
             w.BeginElement("E");
             w.PushDepth();
         })},
        {"text inside a text", WrittenDocument([](DataWriter& w) {
             w.PushDepth();
             w.AddText("t");
             w.PushDepth();
             w.AddText("u");
         })},
        {"attribute inside a text", WrittenDocument([](DataWriter& w) {
             w.BeginElement("E");
             w.PushDepth();
             // The second push is the level of the text, so the attribute written after it falls
             // to the text and not to E.
             w.PushDepth();
             w.AddText("t");
             w.WriteI32("x", 1);
         })},
        {"attribute outside any element", WrittenDocument([](DataWriter& w) { w.WriteI32("x", 1); })},
        {"levels left open", WithoutLastEndWord(WrittenDocument([](DataWriter& w) {
             // Close would end this level by itself, which is why an end word is cut from the
             // finished bytes.
             w.BeginElement("E");
             w.PushDepth();
         }))},
        {"element after the end of the file", WrittenDocument([](DataWriter& w) {
             // With no element open this ends the outermost level, so Late comes after the end of
             // the file.
             w.EndElement();
             w.BeginElement("Late");
             w.PushDepth();
             w.EndElement();
         })},
        {"attribute after a closed child", WrittenDocument([](DataWriter& w) {
             w.BeginElement("Parent");
             w.PushDepth();
             w.BeginElement("Child");
             w.PushDepth();
             w.EndElement();
             // Child is closed, so this attribute would go to Parent, which already has a child.
             // The tree takes no attribute at that point, though the order of the node stream has
             // room for it.
             w.WriteI32("late", 1);
         }),
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.readerRefuses)
        {
            EXPECT_EQ(ParsedByTheReader(c.bytes), 0);
        }
        BinaryDataDocument document;
        EXPECT_EQ(LoadDocument(document, c.bytes), 0);
        // A load that fails partway must not leave the nodes it had already read.
        EXPECT_EQ(document.GetChildCount(), 0u);
    }
}

TEST(BinaryDataDocument, NestingIsBounded)
{
    // The limit is the one of the XML parser and counts elements, not the header: exactly that
    // many load and save back to the same bytes, and one more is refused. At 300000 levels the
    // answer must be the same plain refusal with an empty document.
    const int deepest = static_cast<int>(XmlParser::kMaxDepth);
    const std::string bounded = NestedBinaryDocument(deepest);
    BinaryDataDocument document;
    ASSERT_EQ(LoadDocument(document, bounded), 1);
    EXPECT_EQ(SaveDocument(document), bounded);

    for (int levels : {deepest + 1, 300000})
    {
        SCOPED_TRACE(levels);
        BinaryDataDocument deep;
        EXPECT_EQ(LoadDocument(deep, NestedBinaryDocument(levels)), 0);
        EXPECT_EQ(deep.GetChildCount(), 0u);
    }
}

TEST(BinaryDataDocument, AnElementWithManyAttributesLoads)
{
    BinaryDataDocument document;
    // The names a0 to a99999 all differ; a repeated one would be dropped and the count would fall
    // short. Finding the last by name shows that the far end of the list was stored with its
    // value.
    ASSERT_EQ(LoadDocument(document, NestedBinaryDocument(1, 100000)), 1);
    const DataElement* element = document.GetFirstChild()->GetFirstChild()->AsElement();
    ASSERT_EQ(element->GetAttributeCount(), 100000u);
    EXPECT_EQ(element->FindAttribute("a99999")->GetI32(), 99999);
}

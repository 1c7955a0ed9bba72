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

#include "support/DocumentStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
    BinaryDataElement* BuildDocument(BinaryDataDocument& document)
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
        std::string text = std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::to_string(node.GetType()) +
                           " " + node.GetName().CStr();
        if (const DataElement* element = const_cast<DataNode&>(node).AsElement())
        {
            text += " data=" + std::to_string(element->GetDataLength()) + "/" +
                    std::to_string(static_cast<int>(element->GetDataType()));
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
            for (; open_ > depth - 1 && open_ > 0; --open_)
                writer_.EndElement();
            if (const DataDocumentNode* header = node.AsDocumentNode())
                return writer_.BeginDocument(header->GetKind().CStr(), header->GetCertificate(),
                                             header->GetAuthor().CStr(), header->GetLastModified().CStr(),
                                             header->GetVersion(), header->GetFormat(), header->GetEngine());
            if (node.GetType() == DataNodeType::kText)
                return writer_.AddText(node.GetName().CStr());
            const DataElement* element = node.AsElement();
            if (element == nullptr)
                return 0;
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
                writer_.WriteValue(attribute.GetName().CStr(), attribute.GetValueBytes(), attribute.GetType());
            }
            return 1;
        }

        void CloseAll()
        {
            for (; open_ > 0; --open_)
                writer_.EndElement();
        }

    private:
        DataWriter& writer_;
        int open_ = 0;
    };
}

TEST(BinaryDataDocument, SaveAndLoadGiveAnEqualTree)
{
    BinaryDataDocument document;
    BuildDocument(document);
    const std::string bytes = SaveDocument(document);

    BinaryDataDocument loaded;
    ASSERT_EQ(LoadDocument(loaded, bytes), 1);
    EXPECT_EQ(Describe(loaded), Describe(document));
    const DataElement* child = loaded.GetFirstChild()->GetFirstChild()->GetFirstChild()->AsElement();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->OwnsData());
    EXPECT_EQ(child->GetDataType(), ValueType::I16);
    EXPECT_EQ(child->GetDataLength(), 6u);
    EXPECT_EQ(SaveDocument(loaded), bytes);
}

TEST(BinaryDataDocument, ChunkFormThroughXmlAndBackKeepsEveryByte)
{
    BinaryDataDocument document;
    BuildDocument(document);
    const std::string bytes = SaveDocument(document);

    auto* xmlStream = new MemoryStream;
    xmlStream->Open(nullptr, 0, OpenMode::kWrite);
    DataWriter writer(xmlStream, std::make_unique<XmlDataCodec>());
    XmlTreeWriter treeWriter(writer);
    document.Accept(treeWriter, -1);
    treeWriter.CloseAll();
    ASSERT_EQ(writer.Close(false), 1);
    const std::string xml(static_cast<const char*>(xmlStream->GetData()), xmlStream->Size());
    delete xmlStream;

    MemoryStream source;
    source.Open(xml.data(), xml.size(), OpenMode::kRead);
    DataReader reader(&source, std::make_unique<XmlDataCodec>());
    BinaryDataDocument fromXml;
    ASSERT_EQ(reader.Parse(&fromXml), 1);
    EXPECT_EQ(Describe(fromXml), Describe(document)) << xml;
    EXPECT_EQ(SaveDocument(fromXml), bytes);
}

TEST(BinaryDataDocument, Refusals)
{
    BinaryDataDocument document;
    BuildDocument(document);
    const std::string bytes = SaveDocument(document);

    BinaryDataDocument loaded;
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
    EXPECT_EQ(LoadDocument(loaded, bytes), 1);
    EXPECT_EQ(Describe(loaded), once);
}

TEST(BinaryDataDocument, RepeatedAttributeKeepsTheFirstAndSkippedLevelsAreDropped)
{
    auto* stream = new MemoryStream;
    stream->Open(nullptr, 0, OpenMode::kWrite);
    DataWriter writer(stream, std::make_unique<BinaryDataCodec>());
    writer.BeginDocument("CNFG", 1, "a", "b", 1, 1, 1);
    writer.BeginElement("E");
    writer.PushDepth();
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

    // Fed directly, an element two levels below the last is dropped with
    // its attributes.
    BinaryDataDocument fed;
    const String name("X");
    DataDocumentInfo header(name);
    header.kind.AssignCString("CNFG");
    fed.OnDocument(header, 0);
    DataElementInfo info(name);
    EXPECT_EQ(fed.OnElement(info, 1), 1);
    EXPECT_EQ(fed.OnElement(info, 3), 0);
    DataValue value(name);
    value.SetI32(5);
    EXPECT_EQ(fed.OnAttribute(value, 3), 0);
    EXPECT_EQ(fed.GetFirstChild()->GetFirstChild()->AsElement()->GetAttributeCount(), 0u);
}

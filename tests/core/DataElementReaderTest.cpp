/*
 * Builds the same small document in the binary and the XML form and walks it with element readers
 * that share one pull reader. WalkDocument moves that reader to the start of A, D and E and hands
 * it to WalkElement, which calls itself for a child named B. An element reader moves the shared
 * reader on, so the outer level has to go on from where the inner one stopped instead of stepping
 * again.
 */
#include "core/BinaryDataCodec.h"
#include "core/BinaryDataDocument.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/BinaryDataElement.h"
#include "core/DataElementReader.h"
#include "core/XmlDataCodec.h"
#include "core/XmlDataDocument.h"
#include "core/XmlDataDocumentNode.h"
#include "core/XmlDataElement.h"

#include "support/DocumentStreams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
    // Root holds A (attributes a1, a2; child B with attribute b and an empty
    // grandchild C), then D; E closes the document.
    template <typename Document, typename Header, typename Element>
    std::string SaveNestedDocument()
    {
        Document document;
        // Each node made here passes to the parent it is appended to, so the local document frees
        // the whole tree on return, after SaveDocument has made the bytes.
        auto* header = new Header("TEST", 1u, "author", "modified", 1u, 1u, 1u);
        document.AppendChild(header);
        auto* root = new Element("Root");
        header->AppendChild(root);
        auto* a = new Element("A");
        root->AppendChild(a);
        a->AddU32("a1", 1);
        a->AddString("a2", "two");
        auto* b = new Element("B");
        a->AppendChild(b);
        b->AddU32("b", 3);
        b->AppendChild(new Element("C"));
        root->AppendChild(new Element("D"));
        header->AppendChild(new Element("E"));
        return SaveDocument(document);
    }

    // What one element's reader saw: its attributes, its "B" children and
    // their attributes.
    std::string WalkElement(DataElementReader& element)
    {
        std::string seen;
        bool inside = element.Next();
        while (inside)
        {
            if (element.OnAttribute())
            {
                seen += std::string(element.GetName().CStr()) + " ";
                inside = element.Next();
            }
            else if (element.OnChild("B"))
            {
                // The child works on the same underlying reader, so element must not step again
                // until Resume has taken over the place where child stopped. For A this gives "B[b
                // ] ": the empty C inside B is neither an attribute nor a B and leaves no trace.
                DataElementReader child(element.GetReader());
                seen += "B[" + WalkElement(child) + "] ";
                inside = element.Resume(child);
            }
            else
                inside = element.Next();
        }
        return seen;
    }

    // Reads the saved document's elements A, D and E in turn, each with an
    // element reader, and describes what each saw and where it stopped.
    std::string WalkDocument(const std::string& bytes, std::unique_ptr<DataCodec> codec)
    {
        MemoryStream stream;
        stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
        DataReader reader(&stream, std::move(codec));
        std::string seen;
        bool more = reader.Next();
        while (more)
        {
            const bool start = reader.GetNodeType() == DataPullNode::kElement;
            const std::string name = reader.GetName()->GetName().CStr();
            if (!start || (name != "A" && name != "D" && name != "E"))
            {
                more = reader.Next();
                continue;
            }
            DataElementReader element(reader);
            seen += name + "{" + WalkElement(element) + "} ";
            // The reader may already stand on the next element, as on D after A, so the loop looks
            // at the current node first; a step here could pass over it.
            more = element.HasNode();
        }
        return seen;
    }
}

TEST(DataElementReader, WalksOneElementAndStopsWhereItsParentGoesOn)
{
    const std::string expected = "A{a1 a2 B[b ] } D{} E{} ";
    EXPECT_EQ(WalkDocument(SaveNestedDocument<BinaryDataDocument, BinaryDataDocumentNode, BinaryDataElement>(),
                           std::make_unique<BinaryDataCodec>()),
              expected);
    EXPECT_EQ(WalkDocument(SaveNestedDocument<XmlDataDocument, XmlDataDocumentNode, XmlDataElement>(),
                           std::make_unique<XmlDataCodec>()),
              expected);
}

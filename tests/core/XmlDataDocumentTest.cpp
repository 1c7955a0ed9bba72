#include "core/Latin2Encoding.h"
#include "core/MemoryManager.h"
#include "core/MemoryStream.h"
#include "core/XmlDataAttribute.h"
#include "core/XmlDataDocument.h"
#include "core/XmlDataDocumentNode.h"
#include "core/XmlDataElement.h"
#include "core/XmlDataText.h"

#include "support/DocumentStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
    XmlDataElement* BuildDocument(XmlDataDocument& document)
    {
        auto* header = new XmlDataDocumentNode("CUST", 42u, "Velmora", "user", 1u, 1u, 42u);
        EXPECT_TRUE(document.AppendChild(header));
        auto* element = new XmlDataElement("DATA");
        EXPECT_TRUE(header->AppendChild(element));
        auto* count = new XmlDataAttribute("count");
        count->SetI32(-12);
        element->AddAttribute(count);
        element->AddAttribute(new XmlDataAttribute("name", "caf\xC3\xA9 & co"));
        return element;
    }
}

TEST(XmlDataDocument, SavesTheLatin2FormAndLoadsItBack)
{
    XmlDataDocument document;
    BuildDocument(document);
    const std::string text = SaveDocument(document);
    EXPECT_EQ(text, "<?xml version=\"1.1\" encoding=\"ISO-8859-2\" standalone=\"yes\" ?>\n"
                    "<FILE type=\"CUST\" hash=\"0\" providerCert=\"42\" author=\"Velmora\" lastmodified=\"user\" "
                    "version=\"1\" format=\"1\" engine=\"42\">\n"
                    "    <DATA count=\"I32: -12\" name=\"STR: caf\xC3\xA9 &amp; co\" />\n"
                    "</FILE>\n");
    ASSERT_NE(document.GetXmlNode(), nullptr);

    XmlDataDocument loaded;
    ASSERT_EQ(LoadDocument(loaded, text), 1);
    const DataDocumentNode* header = loaded.GetFirstChild()->AsDocumentNode();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(loaded.HasHeader());
    EXPECT_STREQ(header->GetKind().CStr(), "CUST");
    EXPECT_EQ(header->GetCertificate(), 42u);
    EXPECT_EQ(header->GetEngine(), 42u);
    const DataElement* element = header->GetFirstChild()->AsElement();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetFlavour(), DataFlavour::kXml);
    EXPECT_EQ(element->FindAttribute("count")->GetI32(), -12);
    EXPECT_STREQ(element->FindAttribute("name")->GetString(), "caf\xC3\xA9 & co");
    // Saving the loaded tree gives the same text.
    EXPECT_EQ(SaveDocument(loaded), text);
}

TEST(XmlDataDocument, EmptyTextsKeepTheirPlace)
{
    XmlDataDocument document;
    XmlDataElement* element = BuildDocument(document);
    element->AddAttribute(new XmlDataAttribute("empty", ""));
    auto* kind = new XmlDataAttribute("kind");
    kind->SetEnum("");
    element->AddAttribute(kind);
    auto* last = new XmlDataAttribute("last");
    last->SetI32(5);
    element->AddAttribute(last);
    const std::string text = SaveDocument(document);
    EXPECT_NE(text.find("empty=\"STR: \" kind=\"ENM: \" last=\"I32: 5\""), std::string::npos) << text;

    XmlDataDocument loaded;
    ASSERT_EQ(LoadDocument(loaded, text), 1);
    const DataElement* read = loaded.GetFirstChild()->GetFirstChild()->AsElement();
    ASSERT_EQ(read->GetAttributeCount(), 5u);
    EXPECT_EQ(read->GetAttribute(2)->GetType(), ValueType::STR);
    EXPECT_STREQ(read->GetAttribute(2)->GetString(), "");
    EXPECT_EQ(read->GetAttribute(3)->GetType(), ValueType::ENM);
    EXPECT_STREQ(read->GetAttribute(3)->GetStringValue().CStr(), "");
    EXPECT_EQ(read->GetAttribute(4)->GetI32(), 5);
}

TEST(XmlDataDocument, MaskedBlocksComeBackUnmasked)
{
    XmlDataDocument document;
    XmlDataElement* element = BuildDocument(document);
    const std::uint16_t values[] = {1, 0x8000, 0xFFFF, 7};
    element->SetData(values, sizeof(values), true);
    element->SetDataType(ValueType::U16);
    const std::string text = SaveDocument(document);
    // The block is masked: the plain Base64 of the values is not in the text.
    EXPECT_EQ(text.find("AQAAgP//BwA="), std::string::npos);
    EXPECT_NE(text.find("_ArrayDataType_=\"4\" _ArrayLength_=\"8\""), std::string::npos);

    XmlDataDocument loaded;
    ASSERT_EQ(LoadDocument(loaded, text), 1);
    const DataElement* read = loaded.GetFirstChild()->GetFirstChild()->AsElement();
    ASSERT_EQ(read->GetDataLength(), sizeof(values));
    EXPECT_EQ(read->GetDataType(), ValueType::U16);
    EXPECT_FALSE(read->OwnsData());
    EXPECT_EQ(std::memcmp(read->GetData(), values, sizeof(values)), 0);
    EXPECT_EQ(loaded.GetBlockCount(), 1u);

    // The UTF-8 form is not masked.
    XmlDataDocument plain;
    ASSERT_EQ(LoadDocument(plain, "<?xml version='1.1' encoding='UTF-8'?><FILE><D _ArrayLength_='8'>AQAAgP//BwA=</D></FILE>"), 1);
    EXPECT_EQ(std::memcmp(plain.GetFirstChild()->GetFirstChild()->AsElement()->GetData(), values, sizeof(values)), 0);
}

TEST(XmlDataDocument, LoadingRules)
{
    // A root that is not "FILE" lands right under the document; a block
    // before any header is not read; comments become texts.
    XmlDataDocument document;
    ASSERT_EQ(LoadDocument(document, "<ROOT a='I32: 1' plain='1'><D _ArrayLength_='2'>AQI=</D><!--note--></ROOT>"), 1);
    const DataElement* root = document.GetFirstChild()->AsElement();
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(document.HasHeader());
    EXPECT_EQ(root->GetAttributeCount(), 1u);
    const DataElement* data = root->GetFirstChild()->AsElement();
    EXPECT_EQ(data->GetData(), nullptr);
    const DataNode* note = data->GetNextSibling();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetType(), DataNodeType::kText);
    EXPECT_STREQ(note->GetName().CStr(), "note");

    // A second load adds to the tree; a nested "FILE" is an ordinary element.
    ASSERT_EQ(LoadDocument(document, "<FILE type='CNFG'><FILE type='XXXX'/></FILE>"), 1);
    const DataNode* header = root->GetNextSibling();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetType(), DataNodeType::kHeader);
    EXPECT_EQ(header->GetFirstChild()->GetType(), DataNodeType::kElement);

    // keepValueText keeps the text of numbers.
    XmlDataDocument texts;
    texts.SetKeepValueText(true);
    ASSERT_EQ(LoadDocument(texts, "<FILE><E n='U32: 7'/></FILE>"), 1);
    EXPECT_STREQ(texts.GetFirstChild()->GetFirstChild()->AsElement()->FindAttribute("n")->GetStringValue().CStr(),
                 "U32: 7");
}

TEST(XmlDataDocument, RefusalsAndCorruptInput)
{
    XmlDataDocument document;
    EXPECT_EQ(document.Load(nullptr), 0);
    EXPECT_EQ(LoadDocument(document, "<FILE/>", OpenMode::kReadAsync), 0);
    EXPECT_EQ(LoadDocument(document, ""), 0);
    EXPECT_EQ(LoadDocument(document, "<FILE><A></FILE>"), 0);
    EXPECT_EQ(LoadDocument(document, "<!-- only a comment -->"), 0);
    EXPECT_EQ(document.GetChildCount(), 0u);

    // A declared length past the text is cut to what the text holds; a
    // longer text fills only the declared length.
    ASSERT_EQ(LoadDocument(document, "<FILE><A _ArrayLength_='4000000000'>AQI=</A><B _ArrayLength_='1'>AQID</B></FILE>"), 1);
    const DataNode* header = document.GetFirstChild();
    EXPECT_EQ(header->GetFirstChild()->AsElement()->GetDataLength(), 2u);
    EXPECT_EQ(header->GetLastChild()->AsElement()->GetDataLength(), 1u);

    MemoryStream stream;
    stream.Open(nullptr, 0, OpenMode::kWriteAsync);
    EXPECT_EQ(document.Save(&stream), 0);
    EXPECT_EQ(document.Save(nullptr), 0);

    // A text that would end its comment early cannot be saved.
    XmlDataDocument broken;
    BuildDocument(broken)->AppendChild(new XmlDataText("a --> b"));
    EXPECT_EQ(SaveDocument(broken), "<refused>");
    EXPECT_EQ(broken.GetXmlNode(), nullptr);
}

TEST(XmlDataDocument, AFailedLoadLeavesTheTreeAsItWas)
{
    XmlDataDocument document;
    ASSERT_EQ(LoadDocument(document, "<FILE type='CNFG'><A n='I32: 1'/></FILE>"), 1);
    const std::string before = SaveDocument(document);
    const char* const broken[] = {
        "<FILE><B/><C>",             // a second header hands its children to the first
        "<ROOT><B/></ROOT><broken",  // the root went right under the document
        // Read once as UTF-8 text, then again as Latin-2 once the declaration shows.
        "<FILE><B _ArrayLength_='2'>AQI=</B></FILE><?xml version='1.1' encoding='ISO-8859-2'?><broken",
    };
    for (const char* text : broken)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(LoadDocument(document, text), 0);
        EXPECT_EQ(document.GetChildCount(), 1u);
        EXPECT_EQ(document.GetBlockCount(), 0u);
        EXPECT_EQ(SaveDocument(document), before);
    }

    // A header read by a failed load neither stays nor lets later loads read blocks.
    XmlDataDocument fresh;
    EXPECT_EQ(LoadDocument(fresh, "<FILE><A/>"), 0);
    EXPECT_FALSE(fresh.HasHeader());
    ASSERT_EQ(LoadDocument(fresh, "<ROOT><D _ArrayLength_='2'>AQI=</D></ROOT>"), 1);
    EXPECT_EQ(fresh.GetFirstChild()->GetFirstChild()->AsElement()->GetData(), nullptr);
    ASSERT_EQ(LoadDocument(fresh, "<FILE/>"), 1);
    EXPECT_TRUE(fresh.HasHeader());
}

TEST(XmlDataDocument, ABlockIsTheFirstTextInAnyForm)
{
    // With a reference, as a CDATA section, after a comment and a child;
    // a Latin-2 declaration after the root still masks the blocks.
    const char* const texts[] = {
        "<FILE><D _ArrayLength_='3'>AQ&#73;D</D></FILE>",
        "<FILE><D _ArrayLength_='3'><![CDATA[AQID]]></D></FILE>",
        "<FILE><D _ArrayLength_='3'><!--c--><E/>AQID<![CDATA[BBBB]]></D></FILE>",
        "<FILE><D _ArrayLength_='3'>wlim</D></FILE><?xml version='1.1' encoding='ISO-8859-2'?>",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        XmlDataDocument document;
        ASSERT_EQ(LoadDocument(document, text), 1);
        const DataElement* element = document.GetFirstChild()->GetFirstChild()->AsElement();
        ASSERT_EQ(element->GetDataLength(), 3u);
        EXPECT_EQ(std::memcmp(element->GetData(), "\x01\x02\x03", 3), 0);
    }
}

TEST(XmlDataDocument, ReadsLatin2TextThatIsNotUtf8)
{
    // "Łódź" in Latin-2 bytes, and the same text as UTF-8 under the same
    // label (as this class writes it).
    const std::string latin2 = "<?xml version='1.1' encoding='iso-8859-2'?><FILE><E s='STR: \xA3\xF3" "d\xBC'/></FILE>";
    const std::string utf8 = "<?xml version='1.1' encoding='ISO-8859-2'?><FILE><E s='STR: \xC5\x81\xC3\xB3" "d\xC5\xBA'/></FILE>";
    for (const std::string& text : {latin2, utf8})
    {
        XmlDataDocument document;
        ASSERT_EQ(LoadDocument(document, text), 1);
        EXPECT_STREQ(document.GetFirstChild()->GetFirstChild()->AsElement()->FindAttribute("s")->GetString(),
                     "\xC5\x81\xC3\xB3" "d\xC5\xBA");
    }
    EXPECT_EQ(Latin2ToUtf16(0x41), u'A');
    EXPECT_EQ(Latin2ToUtf16(0xA1), u'\u0104');
    EXPECT_EQ(Latin2ToUtf16(0xFF), u'\u02D9');
    EXPECT_FALSE(IsWellFormedUtf8("\xC3", 1));
}

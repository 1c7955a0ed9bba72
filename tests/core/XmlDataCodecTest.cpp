/*
 * Drives XmlDataCodec through DataWriter and DataReader and compares the printed text, or the
 * nodes read back, with literal expectations. WriteXml runs a list of writing steps and hands back
 * the document; XmlSource feeds text to a reader, either step by step with Pull or in one go with
 * Parse and an XmlRecordingHandler. Both reading routes turn nodes into short strings ending in
 * @depth, so a whole traversal is checked by comparing one vector. Writing goes header, element,
 * PushDepth, attributes, EndElement, and the writer's calls answer 1 on success and 0 when
 * refused.
 */
#include "core/DataHandler.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/ValueText.h"
#include "core/XmlDataCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
    // Runs the writing steps into a memory stream; the printed text, or
    // "<refused>" when Close failed.
    std::string WriteXml(const std::function<void(DataWriter&)>& steps)
    {
        auto* stream = new MemoryStream;
        stream->Open(nullptr, 0, OpenMode::kWrite);
        DataWriter writer(stream, std::make_unique<XmlDataCodec>());
        steps(writer);
        // The result of Close decides whether the document counts. The stream is still read
        // afterwards, so it has to outlive this call and is deleted by hand once its bytes have
        // been copied into text.
        const int finished = writer.Close(false);
        std::string text(static_cast<const char*>(stream->GetData()), stream->Size());
        delete stream;
        return finished == 1 ? text : "<refused>";
    }

    // The arguments come out as type, providerCert, author, lastmodified, version, format and
    // engine, while the hash is printed as 0. The engine number is negative to show that its sign
    // survives.
    void WriteHeader(DataWriter& writer)
    {
        EXPECT_EQ(writer.BeginDocument("CNFG", 77, "me", "today", 1, 2, -3), 1);
    }

    // A reader over the text; the stream lives as long as the reader.
    struct XmlSource
    {
        // The stream is opened over the member text and not over the argument, so a temporary
        // string may be passed. The reader in turn gets the address of the member stream, so the
        // object must stay where it was built.
        explicit XmlSource(const std::string& xml) : text(xml)
        {
            stream.Open(text.data(), text.size(), OpenMode::kRead);
            reader = std::make_unique<DataReader>(&stream, std::make_unique<XmlDataCodec>());
        }

        // Pull loop: node types, with "name" or "name=value" for elements
        // and attributes.
        std::vector<std::string> Pull(void* buffer = nullptr)
        {
            // An entry starts with the node type as a number and ends with the depth, such as "3
            // A@1" for an element or "5 n=U32: 7@1" for an attribute. Steps with nothing to report
            // show up as a bare "0@1", which keeps the number of steps under test as well.
            std::vector<std::string> seen;
            while (reader->Next())
            {
                std::string entry = std::to_string(reader->GetNodeType());
                if (reader->GetNodeType() == DataPullNode::kElement || reader->GetNodeType() == DataPullNode::kText)
                {
                    entry += " " + std::string(reader->GetName()->GetName().CStr());
                    // The buffer is the request for the element's data block and has to be set
                    // while the element is current, before the next step. With the default null no
                    // data node follows.
                    reader->GetName()->buffer = buffer;
                }
                if (reader->GetNodeType() == DataPullNode::kAttribute)
                    entry += " " + std::string(reader->GetValue()->GetName().CStr()) + "=" +
                             reader->GetValue()->GetStringValue().CStr();
                // The byte count printed is what arrived, which can be less than the element
                // declared.
                if (reader->GetNodeType() == DataPullNode::kElementData)
                    entry += " " + std::to_string(reader->GetElementData()->byteCount);
                seen.push_back(entry + "@" + std::to_string(reader->GetDepth()));
            }
            return seen;
        }

        // Members are destroyed in reverse order: the reader goes first, then the stream it reads
        // from, then the text below both. Reordering them would break that.
        std::string text;
        MemoryStream stream;
        std::unique_ptr<DataReader> reader;
    };

    // Writes down each callback of a push parse as one string, so that a test can compare order,
    // depth and values at once. It also offers a buffer, since data blocks are delivered only on
    // request.
    class XmlRecordingHandler : public DataHandler
    {
    public:
        int OnDocument(DataDocumentInfo& header, int depth) override
        {
            return Log("doc " + std::string(header.kind.CStr()), depth);
        }
        int OnElement(DataElementInfo& element, int depth) override
        {
            // The block holds 16 bytes and its size is not passed on, so test documents must keep
            // their data within that.
            if (element.hasData)
                element.buffer = block;
            return Log("element " + std::string(element.GetName().CStr()) + " " + std::to_string(element.dataLength),
                       depth);
        }
        int OnElementData(DataElementData& data, int depth) override
        {
            return Log("data " + std::to_string(data.byteCount), depth);
        }
        int OnText(DataTextInfo& text, int depth) override
        {
            return Log("text " + std::string(text.GetName().CStr()), depth);
        }
        int OnAttribute(DataValue& value, int depth) override
        {
            // The attribute index is logged because readers find attributes by position. The text
            // after "=" stays empty for a number unless textValues is set.
            return Log("attribute " + std::string(value.GetName().CStr()) + "#" +
                           std::to_string(value.attributeIndex) + "=" + value.GetStringValue().CStr(),
                       depth);
        }

        std::vector<std::string> log;
        std::uint8_t block[16] = {};

    private:
        // The callbacks all return through here, so each one answers 1.
        int Log(const std::string& entry, int depth)
        {
            log.push_back(entry + "@" + std::to_string(depth));
            return 1;
        }
    };
}

TEST(XmlDataCodec, PrintsTheHeaderAndTaggedAttributes)
{
    const std::string text = WriteXml([](DataWriter& writer) {
        WriteHeader(writer);
        EXPECT_EQ(writer.BeginElement("A"), 1);
        EXPECT_EQ(writer.PushDepth(), 1);
        EXPECT_EQ(writer.WriteU32("n", 7), 1);
        EXPECT_EQ(writer.WriteString("s", "first"), 1);
        // Writing the same name again replaces the value in its old place: the output has one s,
        // with "STR: second".
        EXPECT_EQ(writer.WriteString("s", "second"), 1);
        EXPECT_EQ(writer.EndElement(), 1);
        const std::uint8_t bytes[] = {1, 2, 3, 4};
        // The length is given and printed in bytes, not elements: two 16-bit values make 4. The
        // bytes 1, 2, 3, 4 become "AQIDBA==" in Base64. Without a PushDepth the element needs no
        // EndElement.
        EXPECT_EQ(writer.BeginElementArray("B", ValueType::I16, bytes, 4), 1);
        EXPECT_EQ(writer.AddText("a note"), 1);
    });
    EXPECT_EQ(text, "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                    "<FILE type=\"CNFG\" hash=\"0\" providerCert=\"77\" author=\"me\" lastmodified=\"today\" "
                    "version=\"1\" format=\"2\" engine=\"-3\">\n"
                    "    <A n=\"U32: 7\" s=\"STR: second\" />\n"
                    "    <B _ArrayDataType_=\"3\" _ArrayLength_=\"4\">AQIDBA==</B>\n"
                    "    <!--a note-->\n"
                    "</FILE>\n");
}

// Readers take the attributes of definition lists by position: an empty
// text must keep its place, and read back as the empty text.
TEST(XmlDataCodec, EmptyTextsKeepTheirPlace)
{
    const std::string text = WriteXml([](DataWriter& writer) {
        WriteHeader(writer);
        writer.BeginElement("A");
        writer.PushDepth();
        EXPECT_EQ(writer.WriteString("s", ""), 1);
        EXPECT_EQ(writer.WriteEnum("e", ""), 1);
        EXPECT_EQ(writer.WriteI32("n", 3), 1);
        writer.EndElement();
    });
    EXPECT_NE(text.find("<A s=\"STR: \" e=\"ENM: \" n=\"I32: 3\" />"), std::string::npos) << text;
    XmlSource source(text);
    // A pulled string or enum comes without its tag, so the empty text reads as nothing after "=",
    // while a number keeps its tag as in "I32: 3".
    EXPECT_EQ(source.Pull(), (std::vector<std::string>{"0@0", "1@0", "3 A@1", "5 s=@1", "5 e=@1", "5 n=I32: 3@1"}));

    XmlSource pushed(text);
    XmlRecordingHandler handler;
    // The same document goes through the push route. The indices 0, 1 and 2 show that the empty
    // texts still take up a position.
    EXPECT_EQ(pushed.reader->Parse(&handler), 1);
    EXPECT_EQ(handler.log, (std::vector<std::string>{"doc CNFG@0", "element A 0@1", "attribute s#0=@1",
                                                     "attribute e#1=@1", "attribute n#2=@1"}));
}

TEST(XmlDataCodec, WritingRefusals)
{
    const std::uint8_t bytes[6] = {};
    // All the refused calls are made in the middle of one valid document, and the printed result
    // holds just the header and E. A refusal therefore leaves nothing behind and does not spoil
    // the calls after it.
    EXPECT_EQ(WriteXml([&](DataWriter& writer) {
                  // A type of three letters, a zero number and a null author are each refused, and
                  // none of them blocks the proper header that follows.
                  EXPECT_EQ(writer.BeginDocument("CNF", 77, "me", "today", 1, 2, 3), 0);
                  EXPECT_EQ(writer.BeginDocument("CNFG", 0, "me", "today", 1, 2, 3), 0);
                  EXPECT_EQ(writer.BeginDocument("CNFG", 77, nullptr, "today", 1, 2, 3), 0);
                  WriteHeader(writer);
                  EXPECT_EQ(writer.BeginDocument("CNFG", 77, "me", "today", 1, 2, 3), 0);
                  // Six bytes are not a whole number of 4-byte integers.
                  EXPECT_EQ(writer.BeginElementArray("I", ValueType::I32, bytes, 6), 0);
                  EXPECT_EQ(writer.BeginElementArray("I", ValueType::Unknown, bytes, 6), 0);
                  EXPECT_EQ(writer.BeginElementData("D", bytes, 0), 0);
                  EXPECT_EQ(writer.BeginElement(nullptr), 0);
                  // Spaces are not allowed in an XML name, so this would print a broken tag.
                  EXPECT_EQ(writer.BeginElement("not a name"), 0);
                  EXPECT_EQ(writer.AddText(nullptr), 0);
                  // Text is printed as an XML comment, and "-->" inside it would end the comment
                  // too soon.
                  EXPECT_EQ(writer.AddText("ends --> early"), 0);
                  EXPECT_EQ(writer.BeginElement("E"), 1);
                  EXPECT_EQ(writer.PushDepth(), 1);
                  // Only one PushDepth is accepted per element: the second has no new element to
                  // enter.
                  EXPECT_EQ(writer.PushDepth(), 0);
                  EXPECT_EQ(writer.WriteString("s", nullptr), 0);
                  EXPECT_EQ(writer.WriteEnum("e", nullptr), 0);
                  EXPECT_EQ(writer.WriteI32(nullptr, 1), 0);
                  EXPECT_EQ(writer.WriteValue("v", bytes, static_cast<ValueType>(19)), 0);
                  EXPECT_EQ(writer.EndElement(), 1);
              }),
              "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<FILE type=\"CNFG\" hash=\"0\" providerCert=\"77\" author=\"me\" lastmodified=\"today\" "
              "version=\"1\" format=\"2\" engine=\"-3\">\n"
              "    <E />\n"
              "</FILE>\n");

    // An element left open loses the document.
    EXPECT_EQ(WriteXml([](DataWriter& writer) {
                  WriteHeader(writer);
                  writer.BeginElement("A");
                  writer.PushDepth();
              }),
              "<refused>");
    // Nothing to print.
    EXPECT_EQ(WriteXml([](DataWriter&) {}), "<refused>");

    // Used without a writer and before any header, to show that the codec itself makes these
    // refusals.
    XmlDataCodec codec;
    EXPECT_EQ(codec.WriteI32("a", 1), 0); // the document is not an element
    EXPECT_EQ(codec.EndElement(), 0);
}

TEST(XmlDataCodec, EveryTypeSurvivesWritingAndReading)
{
    const float matrix[16] = {1e30f, -1e30f, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    GuidValue guid{};
    // Multiplying by 17 repeats the hex digit, giving 0x00, 0x11 up to 0xFF, so each byte differs
    // and swapped bytes would be noticed. The largest, 15 * 17 = 255, still fits.
    for (std::uint8_t i = 0; i < 16; ++i)
        guid.bytes[i] = static_cast<std::uint8_t>(i * 17);
    const std::string text = WriteXml([&](DataWriter& writer) {
        WriteHeader(writer);
        writer.BeginElement("V");
        writer.PushDepth();
        // Many values sit outside the range of the neighbouring type: 200 does not fit a signed
        // byte, 60000 a signed 16-bit number, -70000 any 16-bit one and -(1 << 40) any 32-bit one.
        // A wrong width or sign would change them.
        EXPECT_EQ(writer.WriteChr("chr", -5), 1);
        EXPECT_EQ(writer.WriteByte("byt", 200), 1);
        EXPECT_EQ(writer.WriteI16("i16", -300), 1);
        EXPECT_EQ(writer.WriteU16("u16", 60000), 1);
        EXPECT_EQ(writer.WriteHf1("hf1", 0x3C00), 1);
        EXPECT_EQ(writer.WriteHf2("hf2", 0xC0003C00u), 1);
        EXPECT_EQ(writer.WriteFloat("flt", 2.5f), 1);
        EXPECT_EQ(writer.WriteI32("i32", -70000), 1);
        EXPECT_EQ(writer.WriteBool("bol", true), 1);
        EXPECT_EQ(writer.WriteI64("i64", -(1ll << 40)), 1);
        EXPECT_EQ(writer.WriteU64("u64", ~0ull), 1);
        EXPECT_EQ(writer.WriteVector("vec", Vec4Value{1, 2, 3, 4}), 1);
        EXPECT_EQ(writer.WriteMatrix("mat", matrix), 1);
        EXPECT_EQ(writer.WriteEnum("enm", "ONE"), 1);
        EXPECT_EQ(writer.WriteGuid("gid", guid), 1);
        writer.EndElement();
    });

    XmlSource source(text);
    std::vector<const DataValue*> values;
    int attributes = 0;
    while (source.reader->Next())
    {
        if (source.reader->GetNodeType() != DataPullNode::kAttribute)
            continue;
        const DataValue& value = *source.reader->GetValue();
        const std::string name = value.GetName().CStr();
        // The index must follow the order of writing, counted from 0.
        EXPECT_EQ(value.attributeIndex, attributes++);
        if (name == "chr")
        {
            EXPECT_EQ(value.GetChr(), -5);
        }
        if (name == "byt")
        {
            EXPECT_EQ(value.GetByte(), 200);
        }
        if (name == "i16")
        {
            EXPECT_EQ(value.GetI16(), -300);
        }
        if (name == "u16")
        {
            EXPECT_EQ(value.GetU16(), 60000);
        }
        if (name == "hf1")
        {
            EXPECT_EQ(value.GetHf1(), 0x3C00);
        }
        if (name == "hf2")
        {
            EXPECT_EQ(value.GetHf2(), 0xC0003C00u);
        }
        if (name == "flt")
        {
            EXPECT_EQ(value.GetFloat(), 2.5f);
        }
        if (name == "i32")
        {
            EXPECT_EQ(value.GetI32(), -70000);
        }
        if (name == "bol")
        {
            EXPECT_TRUE(value.GetBool());
        }
        if (name == "i64")
        {
            EXPECT_EQ(value.GetI64(), -(1ll << 40));
        }
        if (name == "u64")
        {
            EXPECT_EQ(value.GetU64(), ~0ull);
        }
        if (name == "vec")
        {
            EXPECT_EQ(value.GetVector().w, 4.0f);
        }
        if (name == "enm")
        {
            EXPECT_STREQ(value.GetEnum(), "ONE");
        }
        if (name == "gid")
        {
            EXPECT_EQ(std::memcmp(value.GetGuid().bytes, guid.bytes, 16), 0);
        }
        if (name == "mat")
        {
            // Sixteen large floats need far more room than the usual 256.
            float read[16];
            value.GetMatrix(read);
            // The comparison is of raw bytes, so the printed digits must be enough to restore each
            // float exactly, 1e30 included.
            EXPECT_EQ(std::memcmp(read, matrix, sizeof(read)), 0);
        }
        // The text of an enum has had its tag removed, so there is no type to parse from it; the
        // others still start with theirs.
        if (name != "enm")
        {
            EXPECT_EQ(value.GetType(), ParseValueTypeTag(value.GetStringValue().CStr()));
        }
    }
    // The checks above depend on the name and would silently skip a missing attribute, so the
    // total of 15 proves that all of them came back.
    EXPECT_EQ(attributes, 15);
}

TEST(XmlDataCodec, PullSequences)
{
    struct Case
    {
        const char* xml;
        std::vector<std::string> expected;
    };
    // The first step reports type 0 at depth 0 even when there is no XML declaration. A header has
    // no attribute steps of its own, so A follows "1@0" directly. Text that does not parse,
    // whether no XML at all or an unclosed tag, gives no steps.
    const Case cases[] = {
        {"<FILE type='CNFG'><A n='U32: 7'/></FILE>", {"0@0", "1@0", "3 A@1", "5 n=U32: 7@1"}},
        // No attributes: one empty step; an untagged one is skipped;
        // "STR: " is an empty text.
        {"<FILE><A/><B plain='1' s='STR: '/><!--c--></FILE>",
         {"0@0", "1@0", "3 A@1", "0@1", "3 B@1", "0@1", "5 s=@1", "2 c@1"}},
        // A nested header is read as a header again, at depth 0.
        {"<R><FILE type='PROJ'><C/></FILE></R>", {"0@0", "3 R@0", "0@0", "1@0", "3 C@1", "0@1"}},
        {"not xml", {}},
        {"<a>", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        XmlSource source(c.xml);
        EXPECT_EQ(source.Pull(), c.expected);
    }
    // After the pull the document info holds the values of the nested header, even though it was
    // not the root.
    XmlSource nested("<R><FILE type='PROJ' version='9'/></R>");
    nested.Pull();
    EXPECT_STREQ(nested.reader->GetDocumentInfo()->kind.CStr(), "PROJ");
    EXPECT_EQ(nested.reader->GetDocumentInfo()->version, 9u);
}

TEST(XmlDataCodec, DataBlocksReachOnlyARequestingCallerAndNeverOverrunIt)
{
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    const std::string text = WriteXml([&](DataWriter& writer) {
        WriteHeader(writer);
        writer.BeginElementData("D", bytes, sizeof(bytes));
        writer.PushDepth();
        writer.WriteI32("after", 1);
        writer.EndElement();
    });
    // The Base64 text is a node of its own, with nothing to report.
    std::uint8_t buffer[8] = {};
    XmlSource requested(text);
    // The data node comes straight after its element and before the attributes. Without a buffer
    // the same walk runs with just that "4 5@1" step gone.
    EXPECT_EQ(requested.Pull(buffer), (std::vector<std::string>{"0@0", "1@0", "3 D@1", "4 5@1", "0@1", "5 after=I32: 1@1", "0@2"}));
    EXPECT_EQ(std::memcmp(buffer, bytes, sizeof(bytes)), 0);
    XmlSource ignored(text);
    EXPECT_EQ(ignored.Pull(), (std::vector<std::string>{"0@0", "1@0", "3 D@1", "0@1", "5 after=I32: 1@1", "0@2"}));

    // The text holds eight bytes but declares two: only two arrive. A
    // declared length past the text is cut to what the text holds.
    const char* const lying[] = {"<FILE><D _ArrayLength_='2'>AQIDBAUGBwg=</D></FILE>",
                                 "<FILE><D _ArrayLength_='4000000000'>AQI=</D></FILE>"};
    // The two 0xEE bytes are markers behind the declared length of 2: if all eight decoded bytes
    // were written, the first marker would be lost.
    std::uint8_t guarded[4] = {0, 0, 0xEE, 0xEE};
    XmlSource shortBlock(lying[0]);
    EXPECT_EQ(shortBlock.Pull(guarded)[3], "4 2@1");
    EXPECT_EQ(guarded[2], 0xEE);
    XmlSource longClaim(lying[1]);
    longClaim.reader->Next();
    longClaim.reader->Next();
    longClaim.reader->Next();
    // The third step stands on D. "AQI=" decodes to 2 bytes, so the claim of 4000000000 is already
    // reduced when the element is announced, before a caller sizes a buffer by it.
    EXPECT_EQ(longClaim.reader->GetName()->dataLength, 2u);

    // Before any header an element has no block.
    XmlSource headerless("<R><D _ArrayLength_='2'>AQI=</D></R>");
    headerless.reader->Next();
    headerless.reader->Next();
    headerless.reader->Next();
    EXPECT_FALSE(headerless.reader->GetName()->hasData);
}

TEST(XmlDataCodec, PushParseReportsTheTreeInDocumentOrder)
{
    const std::string xml = "<FILE type='CNFG'><A _ArrayLength_='2' n='I32: 4' plain='x' s='STR: hi'>AQI=<B/></A>"
                            "<!--note--></FILE>";
    XmlSource source(xml);
    XmlRecordingHandler handler;
    EXPECT_EQ(source.reader->Parse(&handler), 1);
    // The data arrives between the element and its attributes. The length attribute and the
    // untagged one are not reported and take no index, so s is number 1 right after n. The child B
    // comes after all of A's attributes, one level deeper.
    const std::vector<std::string> expected = {"doc CNFG@0",        "element A 2@1", "data 2@1",
                                               "attribute n#0=@1",  "attribute s#1=hi@1",
                                               "element B 0@2",     "text note@1"};
    EXPECT_EQ(handler.log, expected);

    XmlRecordingHandler texts;
    // With textValues set, a number also arrives as tagged text, "I32: 4" where the first run had
    // an empty string.
    texts.textValues = true;
    XmlSource again(xml);
    again.reader->Parse(&texts);
    EXPECT_EQ(texts.log[3], "attribute n#0=I32: 4@1");

    XmlSource broken("<FILE>");
    XmlRecordingHandler none;
    // Parse answers 1 even for a document that does not parse, so the lack of callbacks is the
    // sign of failure, not the result.
    EXPECT_EQ(broken.reader->Parse(&none), 1);
    EXPECT_TRUE(none.log.empty());
}

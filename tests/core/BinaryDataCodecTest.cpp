/*
 * Tests the binary document codec against golden files, in both directions. A scripted series of
 * writer calls must give the stored bytes, and those bytes are then read back by single pull
 * steps, by a push parse into a recording handler, and with blocks lent from memory. Later tests
 * patch, cut or flip the same bytes and expect a refusal or a failure text. The writer and reader
 * wrappers hold the memory stream that their codec works on, so they must outlive its use. Offsets
 * in the patches belong to that one golden layout and change with it.
 */
#include "core/BinaryDataCodec.h"
#include "core/DataHandler.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"

#include "support/GoldenFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    Bytes ReadGolden(const char* name)
    {
        const std::string bytes = ReadGoldenFile(name);
        return Bytes(bytes.begin(), bytes.end());
    }

    // A writer on a memory stream, handing out what was written.
    struct Written
    {
        // Declared before the writer, which is given its address, so that the stream is destroyed
        // after the writer.
        MemoryStream stream;
        std::unique_ptr<DataWriter> writer;

        Written()
        {
            EXPECT_TRUE(stream.Open(nullptr, 0, OpenMode::kWrite));
            writer = std::make_unique<DataWriter>(&stream, std::make_unique<BinaryDataCodec>());
        }

        // Closing completes the document; with false the stream can still be read afterwards, and
        // its bytes are copied out here. A writer that is already finished returns 0 from Close,
        // so call this once per document.
        Bytes Close()
        {
            EXPECT_EQ(writer->Close(false), 1);
            const auto* data = static_cast<const std::uint8_t*>(stream.GetData());
            return data == nullptr ? Bytes{} : Bytes(data, data + stream.Size());
        }
    };

    // A reader over a copy of the bytes.
    struct Reading
    {
        // The stream reads these bytes in place, so they stand first among the members and must
        // not change while the reader is in use.
        Bytes bytes;
        MemoryStream stream;
        std::unique_ptr<DataReader> reader;

        explicit Reading(Bytes source) : bytes(std::move(source))
        {
            // A non-null buffer also for an empty input.
            static const std::uint8_t none = 0;
            EXPECT_TRUE(stream.Open(bytes.empty() ? &none : bytes.data(), bytes.size(), OpenMode::kRead));
            reader = std::make_unique<DataReader>(&stream, std::make_unique<BinaryDataCodec>());
        }
    };

    GuidValue CountingGuid()
    {
        GuidValue guid;
        for (std::uint8_t i = 0; i < 16; ++i)
            guid.bytes[i] = i;
        return guid;
    }

    // The document of the golden file EveryValue.bml.
    void WriteEveryValue(DataWriter& w)
    {
        float matrix[16];
        for (int i = 0; i < 16; ++i)
            matrix[i] = static_cast<float>(i);
        const std::uint8_t raw[5] = {1, 2, 3, 4, 5};
        const std::int64_t array[3] = {1, -2, std::int64_t{1} << 40};

        // A failed assertion returns from this helper and not from the test, whose comparison of
        // the bytes then fails as well.
        ASSERT_EQ(w.BeginDocument("TEST", 0x0123456789ABCDEFull, "Tolv", "2024-01-01", 3, 1, 42), 1);
        w.BeginElement("Values");
        // PushDepth opens the level that the following values belong to and EndElement closes it,
        // so the two come in pairs.
        w.PushDepth();
        w.WriteChr("c", -2);
        w.WriteByte("b", 200);
        w.WriteI16("i16", -300);
        w.WriteU16("u16", 60000);
        w.WriteHf1("h1", 0x3C00);
        w.WriteHf2("h2", 0x40003C00u);
        w.WriteHf4("h4", 0x4400420040003C00ull);
        w.WriteFloat("f", 1.5f);
        w.WriteI32("i32", -5);
        w.WriteU32("u32", 7);
        w.WriteBool("bol", true);
        w.WriteString("s", "text");
        w.WriteI64("i64", -(std::int64_t{1} << 40));
        w.WriteU64("u64", std::uint64_t{1} << 63);
        w.WriteVector("v", Vec4Value{1, 2, 3, 4});
        w.WriteMatrix("m", matrix);
        w.WriteEnum("e", "ONE");
        w.WriteGuid("g", CountingGuid());
        w.BeginElement("Child");
        w.PushDepth();
        w.EndElement();
        w.EndElement();
        w.BeginElementData("Raw", raw, sizeof(raw));
        w.PushDepth();
        w.WriteI32("x", 1);
        w.EndElement();
        w.BeginElementArray("Array", ValueType::I64, array, sizeof(array));
        w.PushDepth();
        w.WriteU16("x", 2);
        // In this form a text opens a level of its own, hence the push before AddText and the two
        // EndElement calls after it: the first closes the text, the second Array.
        w.PushDepth();
        w.AddText("hello");
        w.EndElement();
        w.EndElement();
    }

    // One pull step, as "type depth name".
    std::string Step(const DataReader& reader)
    {
        // A step that ends a level has no name of its own and repeats the last one read, as in "0
        // 0 Child" where Values ends.
        return std::to_string(reader.GetNodeType()) + " " + std::to_string(reader.GetDepth()) + " " +
               reader.GetName()->GetName().CStr();
    }
}

TEST(BinaryDataCodec, WritesTheGoldenBytes)
{
    Written empty;
    ASSERT_EQ(empty.writer->BeginDocument("CNFG", 1, "", "", 0, 0, 0), 1);
    const Bytes emptyBytes = empty.Close();
    EXPECT_EQ(emptyBytes, ReadGolden("Empty.bml"));
    // "FILE", its size 8, the end word, then "STRP", 4 and a count of 0.
    ASSERT_EQ(emptyBytes.size(), 0x5Cu);
    // Numbers lie highest byte first. The tail is 24 of the 92 bytes (0x5C), so the part before it
    // takes 68 when author and date are empty.
    const Bytes tail = {'F', 'I', 'L', 'E', 0, 0, 0, 8, 0, 0, 0, 0, 'S', 'T', 'R', 'P', 0, 0, 0, 4, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(emptyBytes.end() - 24, emptyBytes.end()), tail);

    Written every;
    WriteEveryValue(*every.writer);
    EXPECT_EQ(every.Close(), ReadGolden("EveryValue.bml"));
}

TEST(BinaryDataCodec, BeginDocumentRefusals)
{
    struct Case
    {
        const char* kind;
        std::uint64_t certificate;
        const char* author;
        const char* modified;
    };
    // The kind must have exactly four characters and the certificate must not be 0; author and
    // date may be empty but not null. A refusal has to come before the first byte goes out.
    const Case refused[] = {
        {"CNF", 1, "", ""}, {"CONFIG", 1, "", ""}, {nullptr, 1, "", ""},
        {"CNFG", 0, "", ""}, {"CNFG", 1, nullptr, ""}, {"CNFG", 1, "", nullptr},
    };
    for (const Case& c : refused)
    {
        Written w;
        EXPECT_EQ(w.writer->BeginDocument(c.kind, c.certificate, c.author, c.modified, 0, 0, 0), 0);
        EXPECT_EQ(w.stream.Size(), 0u);
    }

    Written w;
    // 300 characters are cut to 255, the number expected at bytes 60 to 63, and the reader gives
    // the same length back.
    const std::string author(300, 'a');
    ASSERT_EQ(w.writer->BeginDocument("CNFG", 1, author.c_str(), "m", 0, 0, 0), 1);
    // A document takes one header: the second call is refused and the first header stays whole, as
    // the read below shows.
    EXPECT_EQ(w.writer->BeginDocument("CNFG", 1, "", "", 0, 0, 0), 0);
    const Bytes bytes = w.Close();
    EXPECT_EQ(Bytes(bytes.begin() + 60, bytes.begin() + 64), (Bytes{0, 0, 0, 255}));

    Reading reading(bytes);
    ASSERT_TRUE(reading.reader->Next());
    EXPECT_EQ(reading.reader->GetDocumentInfo()->author.Length(), 255u);
    EXPECT_STREQ(reading.reader->GetDocumentInfo()->lastModified.CStr(), "m");
}

TEST(BinaryDataCodec, FinishAndEndElementRules)
{
    Written w;
    // Before BeginDocument there is no level to close.
    EXPECT_EQ(w.writer->EndElement(), 0);
    EXPECT_EQ(w.stream.Size(), 0u);
    ASSERT_EQ(w.writer->BeginDocument("CNFG", 1, "", "", 0, 0, 0), 1);
    // Finish works once. After it Close reports 0 too, as nothing is left to complete.
    EXPECT_EQ(w.writer->Finish(), 1);
    EXPECT_EQ(w.writer->Finish(), 0);
    EXPECT_EQ(w.writer->Close(false), 0);

    // Arrays need a fixed-width type and whole values; names must be given.
    Written arrays;
    const std::int32_t values[2] = {1, 2};
    const char* texts[2] = {"a", "b"};
    EXPECT_EQ(arrays.writer->BeginElementArray("a", ValueType::STR, texts, sizeof(texts)), 0);
    EXPECT_EQ(arrays.writer->BeginElementArray("a", ValueType::Unknown, values, 8), 0);
    // 6 bytes are one and a half I32 values.
    EXPECT_EQ(arrays.writer->BeginElementArray("a", ValueType::I32, values, 6), 0);
    EXPECT_EQ(arrays.writer->BeginElementArray("a", ValueType::I32, nullptr, 8), 0);
    EXPECT_EQ(arrays.writer->BeginElement(nullptr), 0);
    EXPECT_EQ(arrays.writer->WriteString("s", nullptr), 0);
    EXPECT_EQ(arrays.writer->AddText(nullptr), 0);
    EXPECT_EQ(arrays.stream.Size(), 0u);
}

TEST(BinaryDataCodec, PullLoopReadsTheGoldenDocument)
{
    Reading reading(ReadGolden("EveryValue.bml"));
    DataReader& reader = *reading.reader;
    ASSERT_TRUE(reader.Next());
    ASSERT_EQ(reader.GetNodeType(), DataPullNode::kDocument);
    const DataDocumentInfo& info = *reader.GetDocumentInfo();
    EXPECT_STREQ(info.kind.CStr(), "TEST");
    EXPECT_EQ(info.certificate, 0x0123456789ABCDEFull);
    EXPECT_STREQ(info.author.CStr(), "Tolv");
    EXPECT_STREQ(info.lastModified.CStr(), "2024-01-01");
    EXPECT_EQ(info.version, 3u);
    EXPECT_EQ(info.engine, 42u);

    std::vector<std::string> steps;
    std::vector<std::uint8_t> indexes;
    std::int64_t arrayValues[3] = {};
    // The reader refills this one object as it moves on, so a reference taken before the loop
    // shows the current attribute.
    const DataValue& value = *reader.GetValue();
    while (reader.Next())
    {
        steps.push_back(Step(reader));
        indexes.push_back(value.attributeIndex);
        if (reader.GetNodeType() == DataPullNode::kElement && reader.GetName()->GetName() == String("Array"))
        {
            EXPECT_EQ(reader.GetName()->dataLength, 24u);
            // The buffer has to be set while the element is the current step: the following Next()
            // fills it and reports step "4 1 Array".
            reader.GetName()->buffer = arrayValues;
        }
        if (reader.GetNodeType() != DataPullNode::kAttribute)
            continue;
        const std::string name = reader.GetName()->GetName().CStr();
        if (name == "c")
        {
            EXPECT_EQ(value.GetChr(), -2);
        }
        else if (name == "h2")
        {
            EXPECT_EQ(value.GetHf2(), 0x40003C00u);
        }
        else if (name == "h4")
        {
            EXPECT_EQ(value.GetHf4(), 0x4400420040003C00ull);
        }
        else if (name == "f")
        {
            EXPECT_EQ(value.GetFloat(), 1.5f);
        }
        else if (name == "bol")
        {
            EXPECT_TRUE(value.GetBool());
        }
        else if (name == "s")
        {
            EXPECT_STREQ(value.GetString(), "text");
        }
        else if (name == "u64")
        {
            EXPECT_EQ(value.GetU64(), std::uint64_t{1} << 63);
        }
        else if (name == "v")
        {
            EXPECT_EQ(value.GetVector().z, 3.0f);
        }
        else if (name == "e")
        {
            EXPECT_EQ(value.GetType(), ValueType::ENM);
            EXPECT_STREQ(value.GetEnum(), "ONE");
        }
        else if (name == "g")
        {
            EXPECT_EQ(std::memcmp(value.GetGuid().bytes, CountingGuid().bytes, 16), 0);
        }
    }
    const std::vector<std::string> expected = {
        "3 1 Values", "5 1 c", "5 1 b", "5 1 i16", "5 1 u16", "5 1 h1", "5 1 h2", "5 1 h4",
        "5 1 f", "5 1 i32", "5 1 u32", "5 1 bol", "5 1 s", "5 1 i64", "5 1 u64", "5 1 v", "5 1 m", "5 1 e",
        "5 1 g", "3 2 Child", "0 1 Child", "0 0 Child",
        // The raw block is not asked for: a step that reports nothing.
        "3 1 Raw", "0 1 Raw", "5 1 x", "0 0 x",
        "3 1 Array", "4 1 Array", "5 1 x", "2 2 hello", "0 1 hello", "0 0 hello", "0 -1 hello"};
    EXPECT_EQ(steps, expected);
    // The index counts attributes within their element: at Values there is none yet, c has 0, and
    // g, the 18th attribute, has 17 at step 18.
    EXPECT_EQ(indexes[0], DataValue::kBeforeFirstAttribute);
    EXPECT_EQ(indexes[1], 0u);
    EXPECT_EQ(indexes[18], 17u);
    // The file holds these values highest byte first, so they match only if the reader converted
    // each one and did not just copy the block.
    EXPECT_EQ(arrayValues[1], -2);
    EXPECT_EQ(arrayValues[2], std::int64_t{1} << 40);
    EXPECT_EQ(reader.GetElementData()->byteCount, 24u);
    EXPECT_EQ(reader.GetElementData()->dataType, ValueType::I64);
}

namespace
{
    // Records the push parse as "callback depth name [value]".
    struct RecordingHandler : DataHandler
    {
        std::vector<std::string> calls;
        std::uint8_t raw[5] = {};

        int OnDocument(DataDocumentInfo& header, int depth) override
        {
            calls.push_back("doc " + std::to_string(depth) + " " + header.kind.CStr());
            // A result of 1 lets the parse go on; 0 is how a handler such as BinaryDataDocument
            // refuses a node.
            return 1;
        }
        int OnElement(DataElementInfo& element, int depth) override
        {
            calls.push_back("element " + std::to_string(depth) + " " + element.GetName().CStr());
            // Giving a buffer is how a handler asks for a block. The untyped 5 bytes of Raw are
            // asked for and the typed Array is not, so no data callback may come for Array.
            if (element.hasData && element.dataType == ValueType::Unknown)
                element.buffer = raw;
            return 1;
        }
        int OnElementData(DataElementData& data, int depth) override
        {
            calls.push_back("data " + std::to_string(depth) + " " + std::to_string(data.byteCount));
            return 1;
        }
        int OnText(DataTextInfo& text, int depth) override
        {
            calls.push_back("text " + std::to_string(depth) + " " + text.GetName().CStr());
            return 1;
        }
        int OnAttribute(DataValue& value, int depth) override
        {
            calls.push_back("attribute " + std::to_string(depth) + " " + value.GetName().CStr() + " " +
                            std::to_string(value.attributeIndex) + " " + value.GetStringValue().CStr());
            return 1;
        }
    };
}

// A reader over memory lends blocks where they lie: arrays in their stored
// order, raw blocks as they are; the walk goes on after them as after a
// read.
TEST(BinaryDataCodec, BlocksInMemoryAreLentWhereTheyLie)
{
    Reading reading(ReadGolden("EveryValue.bml"));
    DataReader& reader = *reading.reader;
    // Lending depends on the type: refused for booleans and GUIDs, granted below for untyped and
    // I64 data.
    EXPECT_FALSE(reader.LendsBlock(ValueType::BOL));
    EXPECT_FALSE(reader.LendsBlock(ValueType::GID));
    const std::uint8_t* begin = reading.bytes.data();
    const std::uint8_t* end = begin + reading.bytes.size();
    std::vector<std::string> lent;
    std::vector<std::int64_t> attributes;
    while (reader.Next())
    {
        DataElementInfo& element = *reader.GetName();
        if (reader.GetNodeType() == DataPullNode::kElement && element.hasData)
        {
            ASSERT_TRUE(reader.LendsBlock(element.dataType));
            // Like a buffer, the wish to borrow must be set during the element's own step.
            element.lend = true;
        }
        else if (reader.GetNodeType() == DataPullNode::kElementData)
        {
            const DataElementData& data = *reader.GetElementData();
            const auto* bytes = static_cast<const std::uint8_t*>(data.lent);
            // The pointer must fall inside the reader's own bytes, which shows that nothing was
            // copied; it is good for as long as those bytes are.
            ASSERT_TRUE(bytes >= begin && bytes + data.byteCount <= end);
            EXPECT_EQ(data.data, nullptr);
            std::vector<std::uint8_t> block(bytes, bytes + data.byteCount);
            // A lent block keeps the order of the file. Turning round each run of reversedUnit
            // bytes gives the host's values: 8 for the I64 array, and 1 for the raw block, where
            // the reversal changes nothing.
            for (std::size_t unit = 0; unit < block.size(); unit += data.reversedUnit)
                std::reverse(block.begin() + unit, block.begin() + unit + data.reversedUnit);
            lent.push_back(std::to_string(data.reversedUnit) + ":" + std::string(block.begin(), block.end()));
        }
        else if (reader.GetNodeType() == DataPullNode::kAttribute && element.GetName() == String("x"))
        {
            // An x follows the block in both Raw and Array, so reading 1 and 2 shows that the walk
            // resumes right behind the lent bytes.
            const DataValue& value = *reader.GetValue();
            attributes.push_back(value.GetType() == ValueType::I32 ? value.GetI32() : value.GetU16());
        }
    }
    const std::int64_t array[3] = {1, -2, std::int64_t{1} << 40};
    const std::string arrayBytes(reinterpret_cast<const char*>(array), sizeof(array));
    // The length 7 counts "1:" and the five raw bytes; the array is compared in host order.
    EXPECT_EQ(lent, (std::vector<std::string>{std::string("1:\x01\x02\x03\x04\x05", 7), "8:" + arrayBytes}));
    EXPECT_EQ(attributes, (std::vector<std::int64_t>{1, 2}));
}

TEST(BinaryDataCodec, PushParseDeliversTextValuesAndRequestedData)
{
    Reading reading(ReadGolden("EveryValue.bml"));
    RecordingHandler handler;
    // Asks for values in text form: a number carries its type, as in "I32: -5", while a string
    // stands as it is.
    handler.textValues = true;
    ASSERT_EQ(reading.reader->Parse(&handler), 1);
    // One document, 4 elements, 18 + 1 + 1 attributes, one data block and one text make 27.
    // Attributes of Values start at call 2, so i32 with index 8 is call 10.
    ASSERT_EQ(handler.calls.size(), 27u);
    EXPECT_EQ(handler.calls[0], "doc 0 TEST");
    EXPECT_EQ(handler.calls[1], "element 1 Values");
    EXPECT_EQ(handler.calls[10], "attribute 1 i32 8 I32: -5");
    EXPECT_EQ(handler.calls[13], "attribute 1 s 11 text");
    const std::vector<std::string> tail = {"element 2 Child", "element 1 Raw",        "data 1 5",
                                           "attribute 1 x 0 I32: 1", "element 1 Array", "attribute 1 x 0 U16: 2",
                                           "text 2 hello"};
    EXPECT_EQ(std::vector<std::string>(handler.calls.end() - 7, handler.calls.end()), tail);
    EXPECT_EQ(handler.raw[4], 5);
}

namespace
{
    // Stores the word highest byte first, as the file does. The bytes come by value, so the
    // caller's golden copy stays whole.
    Bytes Patched(Bytes bytes, std::size_t offset, std::uint32_t word)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<std::uint8_t>(word >> (24 - 8 * i));
        return bytes;
    }

    // Pulls until the end; true when the whole node stream was read.
    bool PullsToTheEnd(const Bytes& bytes)
    {
        Reading reading(bytes);
        std::uint8_t buffer[64];
        int steps = 0;
        while (reading.reader->Next())
        {
            DataElementInfo* element = reading.reader->GetName();
            // The length comes from a file that may be damaged, so a block of more than 64 bytes
            // gets no buffer and is stepped over.
            if (reading.reader->GetNodeType() == DataPullNode::kElement && element->dataLength <= sizeof(buffer))
                element->buffer = buffer;
            ++steps;
        }
        // Next() returns false both at the end and on an error. Depth -1 tells them apart: it is
        // reached once the end word of the outermost level has been read.
        return steps > 0 && reading.reader->GetDepth() == -1;
    }

    int Parses(const Bytes& bytes)
    {
        Reading reading(bytes);
        RecordingHandler handler;
        handler.textValues = true;
        return reading.reader->Parse(&handler);
    }
}

TEST(BinaryDataCodec, CorruptFilesFailCleanly)
{
    const Bytes golden = ReadGolden("EveryValue.bml");
    // The untouched file must pass both ways first, or the refusals below would prove nothing.
    ASSERT_EQ(Parses(golden), 1);
    ASSERT_TRUE(PullsToTheEnd(golden));

    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    const std::uint32_t poolOffset = 0x1E8;
    // 0x54 is where FILE stands and 0x5C the first word behind its 8-byte head; 56 holds the pool
    // offset and 60 the author's length. The document has 26 distinct names and texts, numbered
    // from 0, so index 26 is the first one outside. Both array patches keep the length 0x18, 24
    // bytes, and alter the type.
    const Case cases[] = {
        {"empty", Bytes{}},
        {"no FORM", Patched(golden, 0, 0x464F524E)},
        {"no HASH", Patched(golden, 12, 0)},
        {"no INFO", Patched(golden, 28, 0)},
        {"no FILE", Patched(golden, 0x54, 0)},
        {"pool offset past the end", Patched(golden, 56, 0xFFFFFFF0u)},
        {"pool offset inside the header", Patched(golden, 56, 8)},
        {"pool offset not at STRP", Patched(golden, 56, poolOffset - 4)},
        {"author longer than the file", Patched(golden, 60, 0x7FFFFFFF)},
        {"name index outside the pool", Patched(golden, 0x5C, 0x40000000u | 26)},
        {"text value index outside the pool", Patched(golden, 0xC8, 1000)},
        {"raw block longer than the node stream", Patched(golden, 0x190, 0x10000)},
        {"array of texts", Patched(golden, 0x1A8, 0x53400018u)},
        {"array type outside the set", Patched(golden, 0x1A8, 0x57C00018u)},
        {"attribute of type 0", Patched(golden, 0x68, 0x80000001u)},
        {"word without a kind", Patched(golden, 0x5C, 0x00000005u)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Parses(c.bytes), 0);
        EXPECT_FALSE(PullsToTheEnd(c.bytes));
    }

    // A stray end word beyond the outermost level.
    Bytes stray = golden;
    // The four zero bytes push the pool on, so the offset field has to follow; otherwise the file
    // would already be refused for its pool.
    stray.insert(stray.begin() + poolOffset, 4, 0);
    stray = Patched(stray, 56, poolOffset + 4);
    EXPECT_EQ(Parses(stray), 0);

    // Every cut of the file fails, and no byte flip reads outside the buffer.
    for (std::size_t size = 0; size < golden.size(); ++size)
        EXPECT_EQ(Parses(Bytes(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(size))), 0) << size;
    for (std::size_t offset = 0; offset < golden.size(); ++offset)
    {
        Bytes flipped = golden;
        flipped[offset] ^= 0xFF;
        // The results are dropped, since a flip inside a value can leave a readable file; what
        // counts is that both ways of reading return.
        Parses(flipped);
        PullsToTheEnd(flipped);
    }
}

// A read that stops short says why: a file shorter than its header gives is
// cut off at its end, a node that does not read is named by the byte where
// it begins, and a whole read says nothing, pulled or pushed.
TEST(BinaryDataCodec, AFailedReadSaysWhyAndAtWhichByte)
{
    const Bytes golden = ReadGolden("EveryValue.bml");
    // The header gives the full size within its first 20 bytes, so even the file cut there can
    // name the length it should have. In the patched cases the byte named is the patched offset:
    // 0x5C is 92 and 0x68 is 104.
    const std::string size = std::to_string(golden.size());
    const struct
    {
        const char* what;
        Bytes bytes;
        std::string failure;
    } cases[] = {
        {"whole", golden, ""},
        {"cut to half", Bytes(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(golden.size() / 2)),
         "it is cut off at byte " + std::to_string(golden.size() / 2) + " of the " + size + " its header gives"},
        {"cut in its header", Bytes(golden.begin(), golden.begin() + 20),
         "it is cut off at byte 20 of the " + size + " its header gives"},
        {"no FORM", Patched(golden, 0, 0x464F524E), "it is no document of the binary form, or its header is damaged"},
        {"name index outside the pool", Patched(golden, 0x5C, 0x40000000u | 26), "it is damaged at byte 92"},
        {"word without a kind", Patched(golden, 0x68, 0x00000005u), "it is damaged at byte 104"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reading pulled(c.bytes);
        // The text is asked for once Next() has returned false, and a push parse by a fresh reader
        // must give the same one.
        while (pulled.reader->Next())
        {
        }
        EXPECT_EQ(pulled.reader->GetFailure(), c.failure);
        Reading pushed(c.bytes);
        RecordingHandler handler;
        pushed.reader->Parse(&handler);
        EXPECT_EQ(pushed.reader->GetFailure(), c.failure);
    }
}

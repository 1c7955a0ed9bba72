/*
 * Checks the codec base class through a codec that only logs, and the reader and writer that sit
 * on top of it. A call passes from the writer or from WriteValue to an overridden method, which
 * adds a line to a log that the test compares with an expected list. Codec and writer calls return
 * 1 for success and 0 for refusal. Reader and writer take ownership of the codec, and the stream's
 * mode decides whether they keep it, which a flag set by the codec's destructor makes visible.
 */
#include "core/DataCodec.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Records every write as "operation name value"; reads yield nothing.
    class RecordingCodec : public DataCodec
    {
    public:
        // The flag has to outlive the codec, as the destructor writes through the pointer. Null
        // turns the tracking off.
        explicit RecordingCodec(bool* destroyed = nullptr) : destroyed_(destroyed) {}
        ~RecordingCodec() override
        {
            if (destroyed_ != nullptr)
                *destroyed_ = true;
        }

        int BeginDocument(const char* kind, std::uint64_t certificate, const char*, const char*, std::uint32_t,
                          std::uint32_t, std::uint32_t) override
        {
            return Log("BeginDocument", kind, std::to_string(certificate));
        }
        int Finish() override { return Log("Finish", "", ""); }
        int BeginElement(const char* name) override { return Log("BeginElement", name, ""); }
        int BeginElementArray(const char* name, ValueType type, const void*, std::uint32_t length) override
        {
            // The type is logged as its number, so I16 with length 2 gives 3/2.
            return Log("BeginElementArray", name, std::to_string(static_cast<int>(type)) + "/" + std::to_string(length));
        }
        int BeginElementData(const char* name, const void*, std::uint32_t length) override
        {
            return Log("BeginElementData", name, std::to_string(length));
        }
        int AddText(const char* text) override { return Log("AddText", text, ""); }
        int WriteChr(const char* name, std::int8_t value) override { return Log("Chr", name, std::to_string(value)); }
        int WriteByte(const char* name, std::uint8_t value) override { return Log("Byte", name, std::to_string(value)); }
        int WriteI16(const char* name, std::int16_t value) override { return Log("I16", name, std::to_string(value)); }
        int WriteU16(const char* name, std::uint16_t value) override { return Log("U16", name, std::to_string(value)); }
        int WriteHf1(const char* name, std::uint16_t value) override { return Log("Hf1", name, std::to_string(value)); }
        int WriteHf2(const char* name, std::uint32_t value) override { return Log("Hf2", name, std::to_string(value)); }
        int WriteHf4(const char* name, std::uint64_t value) override { return Log("Hf4", name, std::to_string(value)); }
        int WriteFloat(const char* name, float value) override { return Log("Float", name, std::to_string(value)); }
        int WriteI32(const char* name, std::int32_t value) override { return Log("I32", name, std::to_string(value)); }
        int WriteU32(const char* name, std::uint32_t value) override { return Log("U32", name, std::to_string(value)); }
        int WriteBool(const char* name, bool value) override { return Log("Bool", name, value ? "true" : "false"); }
        int WriteString(const char* name, const char* text) override { return Log("String", name, text); }
        int WriteI64(const char* name, std::int64_t value) override { return Log("I64", name, std::to_string(value)); }
        int WriteU64(const char* name, std::uint64_t value) override { return Log("U64", name, std::to_string(value)); }
        // Logs only the last component, as the matrix and GUID overrides do, to show that the
        // value arrived up to its end.
        int WriteVector(const char* name, Vec4Value value) override { return Log("Vector", name, std::to_string(value.w)); }
        int WriteMatrix(const char* name, const float* values) override
        {
            return Log("Matrix", name, std::to_string(values[15]));
        }
        int WriteEnum(const char* name, const char* text) override { return Log("Enum", name, text); }
        int WriteGuid(const char* name, GuidValue value) override
        {
            return Log("Guid", name, std::to_string(value.bytes[15]));
        }

        std::vector<std::string> log;

    private:
        // Both spaces are added even around empty parts, so Finish is logged with two trailing
        // spaces. The name must not be null, since it is appended to a std::string. The 1 returned
        // is what callers pass on as success.
        int Log(const char* operation, const char* name, const std::string& value)
        {
            log.push_back(std::string(operation) + " " + name + " " + value);
            return 1;
        }

        bool* destroyed_;
    };

    struct ByteSource
    {
        // Plain bytes have alignment 1, so this source promises no alignment for wider types.
        std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    };
}

TEST(DataCodec, WriteValueDispatchesByTypeAndRefusesTheRest)
{
    RecordingCodec codec;
    // Large and aligned enough for MAT, the 64-byte type that needs a multiple of 16.
    alignas(16) std::uint8_t value[64] = {};
    // Each of these four refusals gives 0 before any write method is reached, which the empty log
    // confirms.
    EXPECT_EQ(codec.WriteValue("v", value, ValueType::Unknown), 0);
    EXPECT_EQ(codec.WriteValue("v", value, static_cast<ValueType>(19)), 0);
    EXPECT_EQ(codec.WriteValue(nullptr, value, ValueType::I32), 0);
    EXPECT_EQ(codec.WriteValue("v", nullptr, ValueType::I32), 0);
    EXPECT_TRUE(codec.log.empty());

    // A boolean is true when any of its four bytes is set.
    value[3] = 1;
    EXPECT_EQ(codec.WriteValue("b", value, ValueType::BOL), 1);
    value[3] = 0;
    EXPECT_EQ(codec.WriteValue("b", value, ValueType::BOL), 1);

    const std::int32_t i32 = -7;
    // On a little-endian host the bytes are F9 FF FF FF. The first one read as CHR gives -7, and
    // the first two read as U16 give 0xFFF9, which is 65529.
    std::memcpy(value, &i32, sizeof(i32));
    EXPECT_EQ(codec.WriteValue("i", value, ValueType::I32), 1);
    EXPECT_EQ(codec.WriteValue("c", value, ValueType::CHR), 1);
    EXPECT_EQ(codec.WriteValue("u", value, ValueType::U16), 1);
    // For STR and ENM the value pointer is the text itself, not the address of a pointer to it.
    EXPECT_EQ(codec.WriteValue("s", "text", ValueType::STR), 1);
    EXPECT_EQ(codec.WriteValue("e", "ONE", ValueType::ENM), 1);
    const float matrix[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2.5f};
    EXPECT_EQ(codec.WriteValue("m", matrix, ValueType::MAT), 1);
    const ByteSource unaligned[2];
    // Bytes 2, 3, 4 and 5 of the second element form 0x05040302 in little-endian order, which is
    // 84148994.
    EXPECT_EQ(codec.WriteValue("h", unaligned[1].bytes + 1, ValueType::HF2), 1);

    const std::vector<std::string> expected = {
        "Bool b true", "Bool b false", "I32 i -7",     "Chr c -7",          "U16 u 65529",
        "String s text", "Enum e ONE", "Matrix m 2.500000", "Hf2 h 84148994"};
    EXPECT_EQ(codec.log, expected);
}

TEST(DataCodec, BaseDepthOpenAndReadBehaviour)
{
    RecordingCodec codec;
    // Ending an element at depth 0 succeeds and leaves the depth at 0. Two pushes and one end then
    // leave 1.
    EXPECT_EQ(codec.EndElement(), 1);
    EXPECT_EQ(codec.GetDepth(), 0);
    EXPECT_EQ(codec.PushDepth(), 1);
    EXPECT_EQ(codec.PushDepth(), 1);
    EXPECT_EQ(codec.EndElement(), 1);
    EXPECT_EQ(codec.GetDepth(), 1);

    MemoryStream stream;
    // Null is refused, and so is a second Open while a stream is attached, even if it is the same
    // one.
    EXPECT_EQ(codec.Open(nullptr), 0);
    EXPECT_EQ(codec.Open(&stream), 1);
    EXPECT_EQ(codec.Open(&stream), 0);
    EXPECT_EQ(codec.GetStream(), &stream);
    // The recording codec overrides neither Next nor Parse, so these are the base class results.
    EXPECT_EQ(codec.Next(), 0);
    EXPECT_EQ(codec.Parse(nullptr), 0);
    EXPECT_EQ(codec.GetValue().attributeIndex, DataValue::kBeforeFirstAttribute);
}

TEST(DataCodec, ReaderTakesOnlySynchronousReadStreams)
{
    const std::uint8_t bytes[4] = {'F', 'O', 'R', 'M'};
    struct Case
    {
        std::uint32_t mode;
        std::uint64_t size;
        // False where the mode itself is refused and the codec is dropped. An empty read stream
        // has an accepted mode, so the codec stays although the reader is not open.
        bool keepsCodec;
        bool opens;
    };
    const Case cases[] = {
        {OpenMode::kReadAsync, 4, false, false},
        {OpenMode::kWrite, 4, false, false},
        {OpenMode::kRead, 0, true, false},
        {OpenMode::kRead, 4, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        MemoryStream stream;
        ASSERT_TRUE(stream.Open(bytes, c.size, c.mode));
        bool destroyed = false;
        DataReader reader(&stream, std::make_unique<RecordingCodec>(&destroyed));
        // Checked while the reader is still alive, so a set flag means that the constructor
        // already destroyed the codec.
        EXPECT_EQ(destroyed, !c.keepsCodec);
        EXPECT_EQ(reader.GetDocumentInfo() != nullptr, c.keepsCodec);
        EXPECT_EQ(reader.GetValue() != nullptr, c.keepsCodec);
        EXPECT_EQ(reader.IsOpen(), c.opens);
        // Even the open reader finds no node, because the base codec's Next returns 0.
        EXPECT_FALSE(reader.Next());
        EXPECT_EQ(reader.GetNodeType(), DataPullNode::kNone);
    }

    DataReader none(nullptr, std::make_unique<RecordingCodec>());
    EXPECT_FALSE(none.IsOpen());
    EXPECT_NE(none.GetName(), nullptr);
}

TEST(DataCodec, ReaderCloseDestroysTheStream)
{
    static const std::uint8_t bytes[4] = {};
    // Allocated on the heap and not deleted by the test, which leaves that to Close.
    auto* stream = new MemoryStream;
    ASSERT_TRUE(stream->Open(bytes, sizeof(bytes), OpenMode::kRead));
    DataReader reader(stream, std::make_unique<RecordingCodec>());
    ASSERT_TRUE(reader.IsOpen());
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
}

TEST(DataCodec, WriterForwardsAndClosesThroughFinish)
{
    MemoryStream asyncStream;
    ASSERT_TRUE(asyncStream.Open(nullptr, 0, OpenMode::kWriteAsync));
    bool destroyed = false;
    DataWriter refused(&asyncStream, std::make_unique<RecordingCodec>(&destroyed));
    EXPECT_TRUE(destroyed);
    // With its codec dropped for the asynchronous stream, the writer has nothing to forward to and
    // answers 0.
    EXPECT_EQ(refused.BeginElement("e"), 0);
    EXPECT_EQ(refused.Close(false), 0);

    auto codec = std::make_unique<RecordingCodec>();
    // Taken before the move, which empties the unique_ptr. The log is read after Close, so the
    // writer has to keep the codec alive beyond that call.
    RecordingCodec* seen = codec.get();
    auto* stream = new MemoryStream;
    ASSERT_TRUE(stream->Open(nullptr, 0, OpenMode::kWrite));
    DataWriter writer(stream, std::move(codec));
    ASSERT_TRUE(writer.IsOpen());
    EXPECT_EQ(writer.BeginDocument("CNFG", 9, "a", "b", 1, 2, 3), 1);
    EXPECT_EQ(writer.BeginElementArray("arr", ValueType::I16, "\0\0", 2), 1);
    // This value needs 41 bits, so a 32-bit parameter on the path would cut it to 0.
    EXPECT_EQ(writer.WriteU64("big", 1ull << 40), 1);
    // The base class handles this call and the next, so neither leaves a line in the log.
    EXPECT_EQ(writer.PushDepth(), 1);
    EXPECT_EQ(writer.EndElement(), 1);
    // Close calls Finish on the codec, giving the last log line, and detaches the stream, so
    // GetStream returns null afterwards.
    EXPECT_EQ(writer.Close(true), 1);
    const std::vector<std::string> expected = {"BeginDocument CNFG 9", "BeginElementArray arr 3/2",
                                               "U64 big 1099511627776", "Finish  "};
    EXPECT_EQ(seen->log, expected);
    EXPECT_EQ(seen->GetStream(), nullptr);
}

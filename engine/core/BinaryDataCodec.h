#pragma once

#include "core/BinaryValueReader.h"
#include "core/BinaryValueWriter.h"
#include "core/DataCodec.h"
#include "core/DataStringPool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The chunk form (".bml"): "FORM" with the kind, "HASH", "INFO" with the
// header fields, "FILE" with the node stream, and "STRP", the pool of every
// name and text. Big-endian, each value aligned from the start of the file.
// Reading treats the bytes as untrusted: a size, offset or pool index that
// does not fit the file, or a node where none may stand, ends the read with
// a failure.
class BinaryDataCodec : public DataCodec
{
public:
    // Node word bits.
    static constexpr std::uint32_t kIndexMask = 0x1FFFFF;
    static constexpr std::uint32_t kTypeShift = 22;
    static constexpr std::uint32_t kTypeMask = 0x1F;
    static constexpr std::uint32_t kRawDataBit = 1u << 27;
    static constexpr std::uint32_t kArrayBit = 1u << 28;
    static constexpr std::uint32_t kTextBit = 1u << 29;
    static constexpr std::uint32_t kElementBit = 1u << 30;
    static constexpr std::uint32_t kAttributeBit = 1u << 31;
    // Offset of the pool offset in a file with a header.
    static constexpr std::uint32_t kPoolOffsetField = 56;
    static constexpr std::uint32_t kMaxHeaderText = 255;

    int BeginDocument(const char* kind, std::uint64_t certificate, const char* author, const char* lastModified,
                      std::uint32_t version, std::uint32_t format, std::uint32_t engine) override;
    // Closes what is open, writes the pool and patches the sizes.
    int Finish() override;
    int BeginElement(const char* name) override;
    // Refuses a type without a fixed binary width (none, ENM, STR) and a
    // length that is not a whole number of values. A block of booleans holds
    // four bytes, 0 or 1, per value, as an attribute does; readers fill
    // blocks the same way.
    int BeginElementArray(const char* name, ValueType dataType, const void* data, std::uint32_t length) override;
    int BeginElementData(const char* name, const void* data, std::uint32_t length) override;
    int AddText(const char* text) override;
    int WriteChr(const char* name, std::int8_t value) override;
    int WriteByte(const char* name, std::uint8_t value) override;
    int WriteI16(const char* name, std::int16_t value) override;
    int WriteU16(const char* name, std::uint16_t value) override;
    int WriteHf1(const char* name, std::uint16_t pattern) override;
    int WriteHf2(const char* name, std::uint32_t patterns) override;
    int WriteHf4(const char* name, std::uint64_t patterns) override;
    int WriteFloat(const char* name, float value) override;
    int WriteI32(const char* name, std::int32_t value) override;
    int WriteU32(const char* name, std::uint32_t value) override;
    int WriteBool(const char* name, bool value) override;
    int WriteString(const char* name, const char* text) override;
    int WriteI64(const char* name, std::int64_t value) override;
    int WriteU64(const char* name, std::uint64_t value) override;
    int WriteVector(const char* name, Vec4Value value) override;
    int WriteMatrix(const char* name, const float* values) override;
    int WriteEnum(const char* name, const char* text) override;
    int WriteGuid(const char* name, GuidValue value) override;
    // Writes the end word and patches the closed element's size; 0 at
    // depth 0 or less.
    int EndElement() override;

    int Open(Stream* stream) override;
    // 1 once the node stream is read up to the pool with every level
    // closed; 0 for a bad header, a stray end word, a node out of place or a
    // corrupt or truncated node stream.
    int Parse(DataHandler* handler) override;
    // One node per call; 0 at the end and on any failure.
    int Next() override;
    // Over a stream with its bytes in memory: raw blocks, and arrays whose
    // stored bytes are the values' bytes reordered (not booleans or GUIDs).
    bool LendsBlock(ValueType type) override;

    // True once a read met bytes that do not form a document.
    bool HasFailed() const { return failed_; }
    // A file shorter than its header gives is cut off; other faults are
    // named by the byte where the node that did not read begins.
    std::string GetFailure() const override;

private:
    struct ElementStart
    {
        std::uint32_t word;
        std::uint32_t dataLength;
        ValueType dataType;
    };

    // Writing.
    bool InternName(const char* text, std::uint32_t& index);
    void BeginNode(std::uint32_t word);
    bool WriteTag(const char* tag);
    bool Skip(std::uint32_t count);
    void WriteHeaderText(const char* text);
    template <typename WriteBody>
    int WriteAttribute(const char* name, ValueType type, WriteBody writeBody);
    template <auto Write, typename T>
    int WriteNumber(const char* name, ValueType type, T value);
    int WriteTextAttribute(const char* name, ValueType type, const char* text);
    void WriteBoolArray(const std::uint8_t* values, std::uint32_t count);

    // Reading.
    bool ReadHeader();
    bool ReadHeaderText(String& text);
    bool ExpectTag(const char* tag);
    bool Fail();
    bool ReadWord(std::uint32_t& word);
    bool TakeName(std::uint32_t word);
    bool ReadAttributeValue(ValueType type, bool asText);
    bool ReadElementStart(std::uint32_t word, ElementStart& start);
    bool ReadElementData(const ElementStart& start, void* buffer);
    bool ReadBoolArray(std::uint8_t* values, std::uint32_t count);
    bool LendElementData(const ElementStart& start);
    // The stream's bytes when it reads from memory, else null.
    const std::uint8_t* StreamMemory() const;
    bool SkipElementData(const ElementStart& start);
    // Fills the element record and enters the element's level.
    void AnnounceElement(const ElementStart& start);
    std::uint64_t RemainingBeforePool() const;
    // Whether the word may stand where the reader is: nothing follows the
    // end word that closes FILE, a text node holds nothing but its end
    // word, and attributes belong to elements, never to FILE.
    bool WordFits(std::uint32_t word) const;

    std::unique_ptr<BinaryValueWriter> valueWriter_;
    std::unique_ptr<BinaryValueReader> valueReader_;
    DataStringPool pool_;
    // Offsets of the open size fields; 0 for an open text node.
    std::vector<std::uint64_t> sizeStack_;
    // Attributes seen per open level (push parser).
    std::vector<std::uint32_t> attributeCounts_;
    std::uint32_t poolOffset_ = 0;
    // The file's size as its "FORM" chunk gives it; 0 before it is read.
    std::uint64_t declaredSize_ = 0;
    // Where the node being read begins.
    std::uint64_t nodeStart_ = 0;
    bool headerSeen_ = false;
    bool failed_ = false;
    // A text word was read and its end word has not come yet.
    bool insideText_ = false;
    // The last element's data block is next in the pull reader.
    bool pending_ = false;
    ElementStart pendingStart_{};
};

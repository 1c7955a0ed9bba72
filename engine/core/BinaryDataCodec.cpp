/*
 * Writes and reads documents as a binary stream: a tagged header, a run of 32-bit node words with
 * their values, and a pool of names and texts that the words refer to by index. Writing starts
 * with Open and BeginDocument, goes through elements, texts and attributes, and ends with Finish,
 * which appends the pool and goes back to fill in its offset and the total size. Reading starts
 * with ReadHeader, which loads the pool before any node. Then either Parse pushes all nodes to a
 * handler or Next delivers one step per call; both use the same helpers and stop at the first
 * failure.
 */
#include "core/BinaryDataCodec.h"

#include "core/DataHandler.h"
#include "core/EventStream.h"
#include "core/OpenMode.h"
#include "core/Stream.h"
#include "core/ValueText.h"

#include <cstring>
#include <limits>
#include <vector>

namespace
{
    constexpr std::uint32_t kTagSize = 4;

    ValueType WordType(std::uint32_t word)
    {
        // The bits may hold a number that is no ValueType at all; IsArrayType and the default case
        // of ReadAttributeValue turn such words away.
        return static_cast<ValueType>((word >> BinaryDataCodec::kTypeShift) & BinaryDataCodec::kTypeMask);
    }

    bool IsValueType(ValueType type)
    {
        // Relies on CHR and GID being the two ends of an unbroken run of value types in the
        // enumeration.
        return type >= ValueType::CHR && type <= ValueType::GID;
    }

    // Types an element array can hold: each value has a fixed binary width.
    bool IsArrayType(ValueType type)
    {
        return IsValueType(type) && type != ValueType::ENM && type != ValueType::STR;
    }

    std::uint32_t TextLength(const char* text, std::uint32_t limit)
    {
        return static_cast<std::uint32_t>(strnlen(text, limit));
    }
}

// ---- writing ----

int BinaryDataCodec::Open(Stream* stream)
{
    if (!DataCodec::Open(stream))
        return 0;
    valueWriter_ = std::make_unique<BinaryValueWriter>(stream);
    valueReader_ = std::make_unique<BinaryValueReader>(stream);
    return 1;
}

bool BinaryDataCodec::InternName(const char* text, std::uint32_t& index)
{
    return text != nullptr && pool_.Intern(text, index);
}

bool BinaryDataCodec::WriteTag(const char* tag)
{
    return stream_->Write(tag, kTagSize) == kTagSize;
}

bool BinaryDataCodec::Skip(std::uint32_t count)
{
    // Serves both directions: writing leaves room for a field that is filled in later or stays
    // reserved, reading passes over a field it does not use.
    return stream_->SeekRelative(count);
}

void BinaryDataCodec::WriteHeaderText(const char* text)
{
    // Longer text is cut at kMaxHeaderText without an error, and the stored length is that of the
    // part written. The padding lets the next field start at a multiple of four: 5 characters take
    // 4 + 5 + 3 = 12 bytes.
    const std::uint32_t length = TextLength(text, kMaxHeaderText);
    valueWriter_->WriteU32(length);
    if (length != 0)
        stream_->Write(text, length);
    valueWriter_->Align(4, 0);
}

int BinaryDataCodec::BeginDocument(const char* kind, std::uint64_t certificate, const char* author,
                                   const char* lastModified, std::uint32_t version, std::uint32_t format,
                                   std::uint32_t engine)
{
    // A kind has exactly four characters. Looking at up to five of them tells a text of four from
    // a longer one, which would otherwise be cut unnoticed.
    if (stream_ == nullptr || headerWritten_ || kind == nullptr || TextLength(kind, kTagSize + 1) != kTagSize ||
        certificate == 0 || author == nullptr || lastModified == nullptr)
        return 0;
    // Reserved fields, the hash and the two patched fields are skipped.
    WriteTag("FORM");
    Skip(4);
    stream_->Write(kind, kTagSize);
    WriteTag("HASH");
    Skip(4 + 8);
    WriteTag("INFO");
    Skip(4);
    valueWriter_->WriteU32(version);
    valueWriter_->WriteU64(certificate);
    valueWriter_->WriteU32(format);
    valueWriter_->WriteU32(engine);
    // Room for the pool's offset, which is known only in Finish.
    Skip(4);
    WriteHeaderText(author);
    WriteHeaderText(lastModified);
    WriteTag("FILE");
    // The size field of FILE goes on the same stack as those of elements, so the EndElement that
    // closes the document fills it in.
    sizeStack_.push_back(stream_->Tell());
    Skip(4);
    headerWritten_ = true;
    PushDepth();
    return 1;
}

// Writes the word of an element and leaves room for its size and the
// reserved word.
void BinaryDataCodec::BeginNode(std::uint32_t word)
{
    valueWriter_->WriteU32(word);
    // What is remembered is the position of the size field, to which EndElement returns.
    sizeStack_.push_back(stream_->Tell());
    Skip(8);
}

int BinaryDataCodec::BeginElement(const char* name)
{
    std::uint32_t index = 0;
    if (stream_ == nullptr || !InternName(name, index))
        return 0;
    BeginNode(kElementBit | index);
    return 1;
}

int BinaryDataCodec::BeginElementData(const char* name, const void* data, std::uint32_t length)
{
    std::uint32_t index = 0;
    if (stream_ == nullptr || data == nullptr || !InternName(name, index))
        return 0;
    BeginNode(kElementBit | kRawDataBit | index);
    // The length is written even when it is 0, because ReadElementStart expects one after every
    // word with a block bit.
    valueWriter_->WriteU32(length);
    if (length != 0)
        stream_->Write(data, length);
    return 1;
}

int BinaryDataCodec::BeginElementArray(const char* name, ValueType dataType, const void* data, std::uint32_t length)
{
    // A length that is not whole values would leave the stored length
    // disagreeing with the bytes, and readers skip by the stored length.
    if (stream_ == nullptr || data == nullptr || !IsArrayType(dataType) || length % ValueTypeSize(dataType) != 0)
        return 0;
    std::uint32_t index = 0;
    if (!InternName(name, index))
        return 0;
    BeginNode(kElementBit | kArrayBit | (static_cast<std::uint32_t>(dataType) << kTypeShift) | index);
    valueWriter_->WriteU32(length);
    const std::uint32_t count = length / ValueTypeSize(dataType);
    if (dataType == ValueType::BOL)
        WriteBoolArray(static_cast<const std::uint8_t*>(data), count);
    else
        valueWriter_->WriteArray(dataType, data, count);
    return 1;
}

// A block holds its booleans as attributes do, four bytes each; the value
// writer's arrays take one byte per boolean.
void BinaryDataCodec::WriteBoolArray(const std::uint8_t* values, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint32_t value = 0;
        // Copied out rather than read through a pointer, as the block need not be aligned for
        // 32-bit access. Any value other than 0 counts as true.
        std::memcpy(&value, values + std::size_t{i} * sizeof(value), sizeof(value));
        valueWriter_->WriteBOL(value != 0);
    }
}

int BinaryDataCodec::AddText(const char* text)
{
    std::uint32_t index = 0;
    if (stream_ == nullptr || !InternName(text, index))
        return 0;
    valueWriter_->WriteU32(kTextBit | index);
    // A text has no size field. The 0 keeps the stack in step with the open levels and tells
    // EndElement to patch nothing; no real size field lies at 0, since its node word comes before
    // it.
    sizeStack_.push_back(0);
    return 1;
}

// The writer's method is a template argument, so each typed method below only pairs a method with
// its ValueType. The two must agree, because reading chooses the format by the type in the word
// alone.
template <auto Write, typename T>
int BinaryDataCodec::WriteNumber(const char* name, ValueType type, T value)
{
    return WriteAttribute(name, type, [&] { (valueWriter_.get()->*Write)(value); });
}

// Nothing is written until the name is in the pool, so a refused name leaves the stream as it was.
// writeBody runs straight after the attribute word and must write exactly what ReadAttributeValue
// reads for that type.
template <typename WriteBody>
int BinaryDataCodec::WriteAttribute(const char* name, ValueType type, WriteBody writeBody)
{
    std::uint32_t index = 0;
    if (stream_ == nullptr || !InternName(name, index))
        return 0;
    valueWriter_->WriteU32(kAttributeBit | (static_cast<std::uint32_t>(type) << kTypeShift) | index);
    writeBody();
    return 1;
}

int BinaryDataCodec::WriteTextAttribute(const char* name, ValueType type, const char* text)
{
    std::uint32_t textIndex = 0;
    std::uint32_t nameIndex = 0;
    // The name goes into the pool before the text.
    if (stream_ == nullptr || text == nullptr || !InternName(name, nameIndex) || !InternName(text, textIndex))
        return 0;
    // The value is the text's pool index, not its characters, so equal texts need not be stored
    // twice.
    return WriteAttribute(name, type, [&] { valueWriter_->WriteU32(textIndex); });
}

int BinaryDataCodec::WriteChr(const char* name, std::int8_t value)
{
    return WriteNumber<&BinaryValueWriter::WriteCHR>(name, ValueType::CHR, value);
}

int BinaryDataCodec::WriteByte(const char* name, std::uint8_t value)
{
    return WriteNumber<&BinaryValueWriter::WriteBYT>(name, ValueType::BYT, value);
}

int BinaryDataCodec::WriteI16(const char* name, std::int16_t value)
{
    return WriteNumber<&BinaryValueWriter::WriteI16>(name, ValueType::I16, value);
}

int BinaryDataCodec::WriteU16(const char* name, std::uint16_t value)
{
    return WriteNumber<&BinaryValueWriter::WriteU16>(name, ValueType::U16, value);
}

int BinaryDataCodec::WriteHf1(const char* name, std::uint16_t pattern)
{
    // Half floats are passed as bit patterns in unsigned integers; nothing is converted here.
    return WriteNumber<&BinaryValueWriter::WriteHF1>(name, ValueType::HF1, pattern);
}

int BinaryDataCodec::WriteHf2(const char* name, std::uint32_t patterns)
{
    return WriteNumber<&BinaryValueWriter::WriteHF2>(name, ValueType::HF2, patterns);
}

int BinaryDataCodec::WriteHf4(const char* name, std::uint64_t patterns)
{
    return WriteNumber<&BinaryValueWriter::WriteHF4>(name, ValueType::HF4, patterns);
}

int BinaryDataCodec::WriteFloat(const char* name, float value)
{
    return WriteNumber<&BinaryValueWriter::WriteFLT>(name, ValueType::FLT, value);
}

int BinaryDataCodec::WriteI32(const char* name, std::int32_t value)
{
    return WriteNumber<&BinaryValueWriter::WriteI32>(name, ValueType::I32, value);
}

int BinaryDataCodec::WriteU32(const char* name, std::uint32_t value)
{
    return WriteNumber<&BinaryValueWriter::WriteU32>(name, ValueType::U32, value);
}

int BinaryDataCodec::WriteBool(const char* name, bool value)
{
    return WriteNumber<&BinaryValueWriter::WriteBOL>(name, ValueType::BOL, value);
}

int BinaryDataCodec::WriteI64(const char* name, std::int64_t value)
{
    return WriteNumber<&BinaryValueWriter::WriteI64>(name, ValueType::I64, value);
}

int BinaryDataCodec::WriteU64(const char* name, std::uint64_t value)
{
    return WriteNumber<&BinaryValueWriter::WriteU64>(name, ValueType::U64, value);
}

int BinaryDataCodec::WriteVector(const char* name, Vec4Value value)
{
    return WriteNumber<&BinaryValueWriter::WriteVEC>(name, ValueType::VEC, value);
}

int BinaryDataCodec::WriteMatrix(const char* name, const float* values)
{
    // Checked before anything is written, as an attribute word without its value would make the
    // reader take the next words for the matrix.
    if (values == nullptr)
        return 0;
    return WriteAttribute(name, ValueType::MAT, [&] { valueWriter_->WriteMAT(values); });
}

int BinaryDataCodec::WriteGuid(const char* name, GuidValue value)
{
    return WriteNumber<&BinaryValueWriter::WriteGID>(name, ValueType::GID, value);
}

int BinaryDataCodec::WriteString(const char* name, const char* text)
{
    return WriteTextAttribute(name, ValueType::STR, text);
}

int BinaryDataCodec::WriteEnum(const char* name, const char* text)
{
    return WriteTextAttribute(name, ValueType::ENM, text);
}

int BinaryDataCodec::EndElement()
{
    if (stream_ == nullptr || depth_ <= 0)
        return 0;
    // The zero word closes the level; readers go by it and not by the stored size.
    valueWriter_->WriteU32(0);
    if (!sizeStack_.empty())
    {
        const std::uint64_t sizeField = sizeStack_.back();
        sizeStack_.pop_back();
        if (sizeField != 0)
        {
            const std::uint64_t end = stream_->Tell();
            stream_->Seek(sizeField);
            // The size counts from the size field itself through the end word: an element with
            // neither attributes nor children stores 4 + 4 + 4 = 12, for size, reserved word and
            // end word.
            valueWriter_->WriteU32(static_cast<std::uint32_t>(end - sizeField));
            // Back to the end, or the next node would overwrite this element's contents.
            stream_->Seek(end);
        }
    }
    --depth_;
    return 1;
}

int BinaryDataCodec::Finish()
{
    if (stream_ == nullptr || finished_)
        return 0;
    // Closes whatever the caller left open, FILE included, so that the node stream ends at depth 0
    // before the pool begins.
    while (depth_ > 0)
        EndElement();
    valueWriter_->Align(4, 0);
    WriteTag("STRP");
    const std::uint64_t poolSizeField = stream_->Tell();
    Skip(4);
    valueWriter_->WriteU32(pool_.GetCount());
    const auto poolBytes = static_cast<std::uint32_t>(pool_.GetByteCount());
    if (poolBytes != 0)
        stream_->Write(pool_.GetBytes(), poolBytes);
    // Counts the number of entries and the bytes, but neither the tag nor the size field: 10 bytes
    // of pool store 14.
    if (stream_->Seek(poolSizeField))
        valueWriter_->WriteU32(4 + poolBytes);
    stream_->Seek(headerWritten_ ? kPoolOffsetField : 0);
    // The tag lies just before the size field, so this is the position of STRP, where ReadHeader
    // looks for it.
    valueWriter_->WriteU32(static_cast<std::uint32_t>(poolSizeField - kTagSize));
    stream_->Seek(4);
    // The total leaves out the FORM tag and this field: a stream of 200 bytes stores 192, and
    // ReadHeader adds the 8 again. It has to come last, when the stream has its full length.
    valueWriter_->WriteU32(static_cast<std::uint32_t>(stream_->Size() - 8));
    // A second call would append another pool, so it is refused from here on.
    finished_ = true;
    return 1;
}

// ---- reading ----

bool BinaryDataCodec::Fail()
{
    // Returns false so that a caller can leave with one statement; in Parse and Next that becomes
    // 0.
    failed_ = true;
    nodeType_ = DataPullNode::kNone;
    return false;
}

std::string BinaryDataCodec::GetFailure() const
{
    if (!failed_)
        return {};
    const std::uint64_t size = stream_ != nullptr ? stream_->Size() : 0;
    if (size == 0)
        return "it is empty";
    // Comes before the header test because the pool lies at the end: a cut file usually fails in
    // ReadHeader already and would otherwise be reported as having a damaged header. With 150
    // bytes left of 200, the text names both numbers.
    if (declaredSize_ > size)
        return "it is cut off at byte " + std::to_string(size) + " of the " + std::to_string(declaredSize_) +
               " its header gives";
    if (!headerSeen_)
        return "it is no document of the binary form, or its header is damaged";
    return "it is damaged at byte " + std::to_string(nodeStart_);
}

bool BinaryDataCodec::ExpectTag(const char* tag)
{
    char bytes[kTagSize];
    // The four bytes are consumed even when they differ, so a tag cannot be tried twice without
    // seeking back.
    return stream_->Read(bytes, kTagSize) == kTagSize && std::memcmp(bytes, tag, kTagSize) == 0;
}

bool BinaryDataCodec::ReadHeaderText(String& text)
{
    const std::uint32_t length = valueReader_->ReadU32();
    const std::uint64_t position = stream_->Tell();
    // The length is held against what is left of the stream before the buffer is made, so a
    // damaged length cannot ask for more memory than the stream has bytes.
    if (valueReader_->HasFailed() || length > stream_->Size() - position)
        return false;
    std::vector<char> bytes(length);
    if (length != 0 && stream_->Read(bytes.data(), length) != length)
        return false;
    text.Assign(bytes.data(), length);
    return valueReader_->Align(4);
}

bool BinaryDataCodec::ReadHeader()
{
    // Everything an earlier read left behind is cleared, so that Parse can go over the same stream
    // again. headerSeen_ becomes true only at the very end, which makes Next try the header anew
    // after a failure here.
    pool_.Clear();
    sizeStack_.clear();
    attributeCounts_.clear();
    pending_ = false;
    failed_ = false;
    insideText_ = false;
    headerSeen_ = false;
    declaredSize_ = 0;
    nodeStart_ = 0;
    if (stream_ == nullptr || stream_->Size() == 0 || !stream_->Seek(0))
        return Fail();
    // A fresh value reader: a failure of an earlier read must not stick.
    valueReader_ = std::make_unique<BinaryValueReader>(stream_);

    char kind[kTagSize];
    if (!ExpectTag("FORM"))
        return Fail();
    // Added in 64 bits, since a field near the 32-bit limit would wrap. It is kept this early
    // because GetFailure needs it when a later part of the header is missing.
    declaredSize_ = std::uint64_t{valueReader_->ReadU32()} + 8;
    if (valueReader_->HasFailed() || stream_->Read(kind, kTagSize) != kTagSize)
        return Fail();
    documentInfo_.kind.Assign(kind, kTagSize);
    if (!ExpectTag("HASH") || !Skip(4) || stream_->Read(documentInfo_.hash, 8) != 8 || !ExpectTag("INFO") ||
        !Skip(4))
        return Fail();
    documentInfo_.version = valueReader_->ReadU32();
    documentInfo_.certificate = valueReader_->ReadU64();
    documentInfo_.format = valueReader_->ReadU32();
    documentInfo_.engine = valueReader_->ReadU32();
    poolOffset_ = valueReader_->ReadU32();
    if (valueReader_->HasFailed() || !ReadHeaderText(documentInfo_.author) ||
        !ReadHeaderText(documentInfo_.lastModified))
        return Fail();
    char file[kTagSize];
    if (stream_->Read(file, kTagSize) != kTagSize)
        return Fail();
    name_.Assign(file, kTagSize);
    // The size of FILE is skipped unread: the nodes are taken to end where the pool starts.
    if (std::memcmp(file, "FILE", kTagSize) != 0 || !Skip(4))
        return Fail();

    // The pool must lie after the node stream's start and hold at least its
    // tag, size and count.
    const std::uint64_t nodeStart = stream_->Tell();
    const std::uint64_t size = stream_->Size();
    // The 12 bytes are the tag, the size and the count, four each. The sum is made in 64 bits so
    // that a damaged offset near the limit cannot wrap and pass the test.
    if (poolOffset_ < nodeStart || std::uint64_t{poolOffset_} + 12 > size || !stream_->Seek(poolOffset_) ||
        !ExpectTag("STRP") || !Skip(8))
        return Fail();
    if (size - poolOffset_ - 12 > std::numeric_limits<std::uint32_t>::max())
        return Fail();
    // The pool is taken to reach to the end of the stream, whatever its own size field says: 200
    // bytes with the pool at 160 leave 200 - 160 - 12 = 28.
    const auto poolBytes = static_cast<std::uint32_t>(size - poolOffset_ - 12);
    std::vector<char> bytes(poolBytes);
    if (poolBytes != 0 && stream_->Read(bytes.data(), poolBytes) != poolBytes)
        return Fail();
    pool_.Load(bytes.data(), bytes.size());
    // Back to the first node; the pool had to be loaded first because names and texts are looked
    // up in it as the nodes are read.
    if (!stream_->Seek(nodeStart))
        return Fail();
    // Depth 0 is the inside of FILE, whose end word later takes it to -1.
    depth_ = 0;
    headerSeen_ = true;
    return true;
}

bool BinaryDataCodec::ReadWord(std::uint32_t& word)
{
    word = valueReader_->ReadU32();
    // A word may end exactly at the pool, but one that reaches into it is refused.
    return !valueReader_->HasFailed() && stream_->Tell() <= poolOffset_;
}

bool BinaryDataCodec::TakeName(std::uint32_t word)
{
    std::string_view text;
    // The mask removes the flag and type bits; an index the pool does not have fails the read.
    if (!pool_.Get(word & kIndexMask, text))
        return false;
    name_.Assign(text.data(), static_cast<std::uint32_t>(text.size()));
    return true;
}

std::uint64_t BinaryDataCodec::RemainingBeforePool() const
{
    const std::uint64_t position = stream_->Tell();
    // Gives 0 past the pool, where the unsigned difference would wrap to a huge number.
    return position < poolOffset_ ? poolOffset_ - position : 0;
}

// Reads one value of the given type into value_. The single reads are not checked; the test after
// the switch catches both a failed reader and a value that ran into the pool. With asText, numbers
// also receive their text form.
bool BinaryDataCodec::ReadAttributeValue(ValueType type, bool asText)
{
    BinaryValueReader& in = *valueReader_;
    switch (type)
    {
    case ValueType::CHR: value_.SetChr(in.ReadCHR()); break;
    case ValueType::BYT: value_.SetByte(in.ReadBYT()); break;
    case ValueType::I16: value_.SetI16(in.ReadI16()); break;
    case ValueType::U16: value_.SetU16(in.ReadU16()); break;
    case ValueType::HF1: value_.SetHf1(in.ReadHF1()); break;
    case ValueType::HF2:
    {
        std::uint16_t halves[2];
        in.ReadHF2(halves);
        // The first half goes into the low 16 bits: 0x3C00 and 0x4000 become 0x40003C00.
        value_.SetHf2(halves[0] | std::uint32_t{halves[1]} << 16);
        break;
    }
    case ValueType::HF4:
    {
        std::uint16_t halves[4];
        in.ReadHF4(halves);
        std::uint64_t patterns = 0;
        // Goes from the last half to the first, so that halves[0] ends up in the lowest 16 bits,
        // as for HF2.
        for (int i = 3; i >= 0; --i)
            patterns = patterns << 16 | halves[i];
        value_.SetHf4(patterns);
        break;
    }
    case ValueType::FLT: value_.SetFloat(in.ReadFLT()); break;
    case ValueType::I32: value_.SetI32(in.ReadI32()); break;
    case ValueType::U32: value_.SetU32(in.ReadU32()); break;
    case ValueType::BOL: value_.SetBool(in.ReadBOL()); break;
    case ValueType::I64: value_.SetI64(in.ReadI64()); break;
    case ValueType::U64: value_.SetU64(in.ReadU64()); break;
    case ValueType::VEC:
    {
        Vec4Value vector{};
        in.ReadVEC(vector);
        value_.SetVector(vector);
        break;
    }
    case ValueType::MAT:
    {
        float matrix[16];
        in.ReadMAT(matrix);
        value_.SetMatrix(matrix);
        break;
    }
    case ValueType::GID:
    {
        GuidValue guid{};
        in.ReadGID(guid);
        value_.SetGuid(guid);
        break;
    }
    case ValueType::ENM:
    case ValueType::STR:
    {
        std::string_view text;
        if (!pool_.Get(in.ReadU32(), text))
            return false;
        // Both types share this case, and SetStringValue is given only the characters, so the type
        // must be set separately.
        value_.SetType(type);
        value_.SetStringValue(text.data(), static_cast<std::uint32_t>(text.size()));
        break;
    }
    default: return false;
    }
    if (in.HasFailed() || stream_->Tell() > poolOffset_)
        return false;
    if (asText && type != ValueType::ENM && type != ValueType::STR)
    {
        char text[kValueTextCapacity];
        // When formatting fails, the value stays without text and the read still counts as good.
        if (FormatValue(value_.GetValueBytes(), type, text, kValueTextCapacity, true))
            value_.SetStringValue(text, static_cast<std::uint32_t>(std::strlen(text)));
    }
    return true;
}

bool BinaryDataCodec::ReadElementStart(std::uint32_t word, ElementStart& start)
{
    start = {word, 0, ValueType::Unknown};
    // The size and the reserved word are read past without being used, as the end word marks where
    // the element stops.
    valueReader_->ReadU32();
    valueReader_->ReadU32();
    const bool raw = (word & kRawDataBit) != 0;
    const bool array = (word & kArrayBit) != 0;
    if (raw || array)
    {
        // The length counts bytes, not values: for I32, 12 means three values, while 10 is refused
        // below.
        start.dataLength = valueReader_->ReadU32();
        if (array)
            start.dataType = WordType(word);
        // One kind of block only; an array needs whole values of a fixed
        // width; the block must end before the pool.
        if ((raw && array) || (array && !IsArrayType(start.dataType)) ||
            (array && start.dataLength % ValueTypeSize(start.dataType) != 0) ||
            start.dataLength > RemainingBeforePool())
            return false;
    }
    return !valueReader_->HasFailed() && stream_->Tell() <= poolOffset_;
}

// Copies the block into the buffer that the handler or the caller of Next supplied, which must
// have room for dataLength bytes. The record then points at that buffer and its lent pointer is
// null; LendElementData does the reverse.
bool BinaryDataCodec::ReadElementData(const ElementStart& start, void* buffer)
{
    const std::uint32_t count = start.dataLength / ValueTypeSize(start.dataType);
    const bool read = start.dataType == ValueType::BOL
                          ? ReadBoolArray(static_cast<std::uint8_t*>(buffer), count)
                          : valueReader_->ReadArray(start.dataType, buffer, count, start.dataLength);
    if (!read || stream_->Tell() > poolOffset_)
        return false;
    elementData_.byteCount = start.dataLength;
    elementData_.byteLength = start.dataLength;
    elementData_.dataType = start.dataType;
    elementData_.data = buffer;
    elementData_.lent = nullptr;
    elementData_.reversedUnit = 1;
    return true;
}

const std::uint8_t* BinaryDataCodec::StreamMemory() const
{
    auto* memory = dynamic_cast<EventStream*>(stream_);
    // Only an EventStream opened for reading has memory to point into; for any other stream null
    // sends the block down the copying path.
    if (memory == nullptr || memory->GetOpenMode() != OpenMode::kRead)
        return nullptr;
    return static_cast<const std::uint8_t*>(memory->GetData());
}

bool BinaryDataCodec::LendsBlock(ValueType type)
{
    // Booleans are turned into 0 or 1 as they are read, so their stored bytes cannot be handed out
    // as they are; GID blocks are copied as well.
    const bool storedAsValues =
        type == ValueType::Unknown || (IsArrayType(type) && type != ValueType::BOL && type != ValueType::GID);
    return storedAsValues && StreamMemory() != nullptr;
}

// Steps over the block as a read would and points the record at its bytes.
bool BinaryDataCodec::LendElementData(const ElementStart& start)
{
    const std::uint8_t* memory = StreamMemory();
    // The room is tested again after Align, because padding moves the position and
    // ReadElementStart measured before it.
    if (memory == nullptr || !valueReader_->Align(ValueTypeAlignment(start.dataType)) ||
        start.dataLength > RemainingBeforePool())
        return false;
    const std::uint64_t at = stream_->Tell();
    if (at + start.dataLength > stream_->Size() || !stream_->SeekRelative(start.dataLength))
        return false;
    elementData_.byteCount = start.dataLength;
    elementData_.byteLength = start.dataLength;
    elementData_.dataType = start.dataType;
    elementData_.data = nullptr;
    // Points into the stream's own memory, so it is good only as long as that memory is. The bytes
    // are as stored, and reversedUnit goes with them for whoever reads them.
    elementData_.lent = memory + at;
    elementData_.reversedUnit = static_cast<std::uint32_t>(ReversedUnitOf(start.dataType));
    return true;
}

// Fills the whole block: four bytes, 0 or 1, per boolean.
bool BinaryDataCodec::ReadBoolArray(std::uint8_t* values, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count && !valueReader_->HasFailed(); ++i)
    {
        const std::uint32_t value = valueReader_->ReadBOL() ? 1 : 0;
        std::memcpy(values + std::size_t{i} * sizeof(value), &value, sizeof(value));
    }
    return !valueReader_->HasFailed();
}

bool BinaryDataCodec::SkipElementData(const ElementStart& start)
{
    // Padding comes before the first value: an empty block has none.
    if (start.dataLength == 0)
        return true;
    // Align has to come first: with 16 bytes left before the pool and 4 of padding, a block of 16
    // no longer fits.
    return valueReader_->Align(ValueTypeAlignment(start.dataType)) && start.dataLength <= RemainingBeforePool() &&
           stream_->SeekRelative(start.dataLength);
}

// Tells whether a word may come at this point. Below depth 0 FILE has ended and nothing may
// follow; a text takes no content, only its end word; an attribute needs an open element or text,
// which FILE itself is not.
bool BinaryDataCodec::WordFits(std::uint32_t word) const
{
    if (depth_ < 0)
        return false;
    if (insideText_)
        return word == 0;
    // The text bit is tested first, in the same order as in Parse and Next, so a word with both
    // bits is judged as the text they will take it for.
    const bool attribute = (word & kTextBit) == 0 && (word & kAttributeBit) != 0;
    return !attribute || depth_ > 0;
}

void BinaryDataCodec::AnnounceElement(const ElementStart& start)
{
    elementInfo_.hasData = (start.word & (kRawDataBit | kArrayBit)) != 0;
    elementInfo_.dataLength = start.dataLength;
    elementInfo_.dataType = start.dataType;
    // Cleared for each element, so that a buffer or a wish to lend given for an earlier block is
    // not applied to this one.
    elementInfo_.buffer = nullptr;
    elementInfo_.lend = false;
    value_.attributeIndex = DataValue::kBeforeFirstAttribute;
    ++depth_;
}

// Reads the whole document in one go and returns 1 only when every level was closed. Handler calls
// made before a failure are not taken back, so a handler may have seen part of a damaged document.
int BinaryDataCodec::Parse(DataHandler* handler)
{
    if (handler == nullptr || !ReadHeader())
        return 0;
    handler->OnDocument(documentInfo_, 0);
    depth_ = 0;
    // One counter per open level, beginning with FILE; attributes that follow a child element
    // therefore go on with their own element's numbering.
    attributeCounts_.push_back(0);
    while (stream_->Tell() < poolOffset_)
    {
        nodeStart_ = stream_->Tell();
        std::uint32_t word = 0;
        if (!ReadWord(word) || !WordFits(word))
            return Fail();
        if (word & kTextBit)
        {
            if (!TakeName(word))
                return Fail();
            attributeCounts_.push_back(0);
            ++depth_;
            insideText_ = true;
            handler->OnText(textInfo_, depth_);
        }
        else if (word & kAttributeBit)
        {
            if (attributeCounts_.empty() || !TakeName(word) ||
                !ReadAttributeValue(WordType(word), handler->textValues))
                return Fail();
            value_.attributeIndex = static_cast<std::uint8_t>(attributeCounts_.back()++);
            handler->OnAttribute(value_, depth_);
        }
        else if (word & kElementBit)
        {
            ElementStart start{};
            if (!TakeName(word) || !ReadElementStart(word, start))
                return Fail();
            attributeCounts_.push_back(0);
            AnnounceElement(start);
            // During this call the handler may put a buffer into elementInfo_. Without one the
            // block is skipped, and OnElementData is not called for an empty block either.
            handler->OnElement(elementInfo_, depth_);
            if (elementInfo_.hasData)
            {
                if (elementInfo_.buffer != nullptr && start.dataLength != 0)
                {
                    if (!ReadElementData(start, elementInfo_.buffer))
                        return Fail();
                    handler->OnElementData(elementData_, depth_);
                }
                else if (!SkipElementData(start))
                    return Fail();
            }
        }
        else
        {
            // Only the end word closes a level; a word that says nothing is corrupt.
            if (word != 0)
                return Fail();
            --depth_;
            // Needs no stack: a text cannot contain another node, so the word that ends it also
            // ends the text state.
            insideText_ = false;
            attributeCounts_.pop_back();
        }
    }
    // The end word of FILE must have come: levels left open mean a cut file.
    nodeStart_ = poolOffset_;
    // An element with a text inside goes 0, 1, 2, and its three end words lead to 1, 0 and -1. Any
    // other final depth is reported at the pool's position.
    if (depth_ != -1)
        return Fail();
    return 1;
}

// Delivers one step per call, with its kind in nodeType_. A result of 1 with kNone means that a
// level was closed or a block was skipped. A result of 0 means the end or a failure, which
// GetFailure tells apart.
int BinaryDataCodec::Next()
{
    // The first call reads only the header and delivers the document; the nodes start with the
    // second.
    if (!headerSeen_)
    {
        if (!ReadHeader())
            return 0;
        nodeType_ = DataPullNode::kDocument;
        return 1;
    }
    nodeType_ = DataPullNode::kNone;
    if (failed_ || stream_ == nullptr)
        return 0;
    nodeStart_ = stream_->Tell();
    if (stream_->Tell() >= poolOffset_)
    {
        // Levels left open at the pool mean a cut file.
        if (depth_ >= 0)
            Fail();
        return 0;
    }

    // The block is left until the call after its element, which gives the caller time to set a
    // buffer or ask for lending in elementInfo_. A caller that does neither has it skipped.
    if (pending_)
    {
        pending_ = false;
        // When lending is asked for but not possible, a buffer is used if there is one, so a
        // caller may set both.
        if (elementInfo_.lend && pendingStart_.dataLength != 0 && LendsBlock(pendingStart_.dataType))
        {
            if (!LendElementData(pendingStart_))
                return Fail();
            nodeType_ = DataPullNode::kElementData;
        }
        else if (elementInfo_.buffer != nullptr && pendingStart_.dataLength != 0)
        {
            if (!ReadElementData(pendingStart_, elementInfo_.buffer))
                return Fail();
            nodeType_ = DataPullNode::kElementData;
        }
        else if (!SkipElementData(pendingStart_))
            return Fail();
        return 1;
    }

    std::uint32_t word = 0;
    if (!ReadWord(word) || !WordFits(word))
        return Fail();
    if (word & kTextBit)
    {
        if (!TakeName(word))
            return Fail();
        ++depth_;
        insideText_ = true;
        value_.attributeIndex = DataValue::kBeforeFirstAttribute;
        nodeType_ = DataPullNode::kText;
    }
    else if (word & kAttributeBit)
    {
        if (!TakeName(word) || !ReadAttributeValue(WordType(word), false))
            return Fail();
        // Counts on from kBeforeFirstAttribute, which the element or text before it has set.
        ++value_.attributeIndex;
        nodeType_ = DataPullNode::kAttribute;
    }
    else if (word & kElementBit)
    {
        if (!TakeName(word) || !ReadElementStart(word, pendingStart_))
            return Fail();
        AnnounceElement(pendingStart_);
        // Keeps the stream standing at the block, so the next call must deal with it before it can
        // read another word.
        pending_ = elementInfo_.hasData;
        nodeType_ = DataPullNode::kElement;
    }
    else
    {
        if (word != 0)
            return Fail();
        --depth_;
        insideText_ = false;
    }
    return 1;
}

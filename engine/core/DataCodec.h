#pragma once

#include "core/DataDocumentInfo.h"
#include "core/DataElementData.h"
#include "core/DataElementInfo.h"
#include "core/DataTextInfo.h"
#include "core/DataValue.h"
#include "core/String.h"
#include "core/ValueType.h"

#include <cstdint>
#include <string>

class DataHandler;
class Stream;

// What a pull reader's current node is.
namespace DataPullNode
{
    // The end of an element, or a step with nothing to report.
    constexpr std::uint32_t kNone = 0;
    constexpr std::uint32_t kDocument = 1;
    constexpr std::uint32_t kText = 2;
    constexpr std::uint32_t kElement = 3;
    // Only when the caller gave a buffer for the element's data.
    constexpr std::uint32_t kElementData = 4;
    constexpr std::uint32_t kAttribute = 5;
}

// Encodes and decodes one document in one form, on a stream it does not
// own. Writing: BeginDocument (which opens the header level), then per
// element Begin..., PushDepth, its attributes and children, EndElement;
// Finish. Reading: Next node by node, or Parse into a handler. Results are
// 1 for success and 0 for a refusal.
class DataCodec
{
public:
    DataCodec() = default;
    virtual ~DataCodec() = default;
    DataCodec(const DataCodec&) = delete;
    DataCodec& operator=(const DataCodec&) = delete;

    virtual int BeginDocument(const char* kind, std::uint64_t certificate, const char* author,
                              const char* lastModified, std::uint32_t version, std::uint32_t format,
                              std::uint32_t engine) = 0;
    virtual int Finish() = 0;
    virtual int BeginElement(const char* name) = 0;
    virtual int BeginElementArray(const char* name, ValueType dataType, const void* data, std::uint32_t length) = 0;
    virtual int BeginElementData(const char* name, const void* data, std::uint32_t length) = 0;
    virtual int AddText(const char* text) = 0;
    virtual int WriteChr(const char* name, std::int8_t value) = 0;
    virtual int WriteByte(const char* name, std::uint8_t value) = 0;
    virtual int WriteI16(const char* name, std::int16_t value) = 0;
    virtual int WriteU16(const char* name, std::uint16_t value) = 0;
    virtual int WriteHf1(const char* name, std::uint16_t pattern) = 0;
    // Half patterns, the first in the low bits.
    virtual int WriteHf2(const char* name, std::uint32_t patterns) = 0;
    virtual int WriteHf4(const char* name, std::uint64_t patterns) = 0;
    virtual int WriteFloat(const char* name, float value) = 0;
    virtual int WriteI32(const char* name, std::int32_t value) = 0;
    virtual int WriteU32(const char* name, std::uint32_t value) = 0;
    virtual int WriteBool(const char* name, bool value) = 0;
    virtual int WriteString(const char* name, const char* text) = 0;
    virtual int WriteI64(const char* name, std::int64_t value) = 0;
    virtual int WriteU64(const char* name, std::uint64_t value) = 0;
    virtual int WriteVector(const char* name, Vec4Value value) = 0;
    // Sixteen floats.
    virtual int WriteMatrix(const char* name, const float* values) = 0;
    virtual int WriteEnum(const char* name, const char* text) = 0;
    virtual int WriteGuid(const char* name, GuidValue value) = 0;
    // Dispatches by type to the typed writers: the value's bytes in machine
    // order, or the text itself for STR and ENM. 0 for a null name or value
    // and for a type outside CHR .. GID.
    virtual int WriteValue(const char* name, const void* value, ValueType type);
    virtual int PushDepth();
    // Never goes below depth 0.
    virtual int EndElement();

    // Attaches the stream once; 0 for null or when one is attached.
    virtual int Open(Stream* stream);
    virtual int Parse(DataHandler* handler);
    virtual int Next();
    // Whether the pull reader can lend a block of the type where it lies
    // (see DataElementInfo::lend).
    virtual bool LendsBlock(ValueType) { return false; }
    // Why the last read stopped short of the document's end, with the byte
    // where it went wrong when known; empty when it did not.
    virtual std::string GetFailure() const { return {}; }

    int GetDepth() const { return depth_; }
    Stream* GetStream() const { return stream_; }
    // Closes and destroys the attached stream, for fronts that own it; false
    // when the stream's close failed.
    bool DestroyStream();
    bool IsFinished() const { return finished_; }
    std::uint32_t GetNodeType() const { return nodeType_; }

    DataDocumentInfo& GetDocumentInfo() { return documentInfo_; }
    DataElementInfo& GetElementInfo() { return elementInfo_; }
    DataElementData& GetElementData() { return elementData_; }
    DataTextInfo& GetTextInfo() { return textInfo_; }
    DataValue& GetValue() { return value_; }

protected:
    bool headerWritten_ = false;
    bool finished_ = false;
    // The name every record reads; declared before them.
    String name_;
    DataDocumentInfo documentInfo_{name_};
    DataElementInfo elementInfo_{name_};
    DataElementData elementData_{name_};
    DataTextInfo textInfo_{name_};
    DataValue value_{name_};
    std::int32_t depth_ = 0;
    Stream* stream_ = nullptr;
    std::uint32_t nodeType_ = DataPullNode::kNone;
};

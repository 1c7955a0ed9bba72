#pragma once

#include "core/DataCodec.h"
#include "core/XmlDataForm.h"
#include "core/XmlNode.h"

#include <cstdint>
#include <memory>
#include <string>

// The readable form of documents (".tml", and the engine's ini files): UTF-8
// XML under a "FILE" element, attribute values as tagged text, data blocks
// as Base64 in memory order. Writing builds the XML tree and prints it at
// Finish; reading parses the whole stream first. Text nodes are comments.
class XmlDataCodec : public DataCodec
{
public:
    // Floats are written with six decimals unless asked to come back exactly.
    explicit XmlDataCodec(FloatText floats = FloatText::kSixDecimals);
    ~XmlDataCodec() override;

    int BeginDocument(const char* kind, std::uint64_t certificate, const char* author, const char* lastModified,
                      std::uint32_t version, std::uint32_t format, std::uint32_t engine) override;
    // 0 when elements are left open: then nothing is written.
    int Finish() override;
    // The element is appended to the current one; PushDepth enters it.
    int BeginElement(const char* name) override;
    int BeginElementArray(const char* name, ValueType dataType, const void* data, std::uint32_t length) override;
    int BeginElementData(const char* name, const void* data, std::uint32_t length) override;
    // Neither PushDepth nor EndElement goes with a text.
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
    // Refuses a null text. An empty one is written as the bare tag
    // ("STR: "), which reads back as the empty text, so that readers that
    // take attributes by position see every one of them.
    int WriteString(const char* name, const char* text) override;
    int WriteI64(const char* name, std::int64_t value) override;
    int WriteU64(const char* name, std::uint64_t value) override;
    int WriteVector(const char* name, Vec4Value value) override;
    int WriteMatrix(const char* name, const float* values) override;
    int WriteEnum(const char* name, const char* text) override;
    int WriteGuid(const char* name, GuidValue value) override;
    // Enters the last child of the current element; 0 when it has none.
    int PushDepth() override;
    int EndElement() override;

    // Always 1 for a stream with bytes, even when they do not parse.
    int Parse(DataHandler* handler) override;
    int Next() override;
    // Where the text is not well-formed, or that it holds no element.
    std::string GetFailure() const override { return failure_; }

private:
    // Sets the tagged text as an attribute of the current element.
    int WriteAttribute(const char* name, const void* value, ValueType type);
    int AppendElement(const char* name, const void* data, std::uint32_t length, ValueType type);
    // Parses the whole stream; null when it is empty or does not parse.
    std::unique_ptr<XmlNode> ParseStream();
    void ReadHeader(const XmlNode& node);
    XmlDataBlock ReadBlockInfo(const XmlNode& element);
    void DeliverBlock(const XmlDataBlock& block);
    // The attribute's name and value into the shared records; false when it
    // is untagged.
    bool ReadValue(const XmlAttribute& attribute, bool keepText);
    void ReportPullNode();
    void ReportPullElement();

    FloatText floats_;
    std::unique_ptr<XmlNode> document_;
    XmlNode* current_ = nullptr;
    std::uint32_t attributeCursor_ = 0;
    XmlDataBlock dataText_;
    void* dataDone_ = nullptr;
    // The key of the read document's data blocks, 0 when unmasked.
    std::uint32_t blockMask_ = 0;
    bool headerSeen_ = false;
    bool started_ = false;
    bool pending_ = false;
    // The current element's start has been reported.
    bool elementReported_ = false;
    std::string failure_;
};

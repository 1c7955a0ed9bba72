#pragma once

#include "core/DataCodec.h"

#include <cstdint>
#include <memory>
#include <string>

class DataHandler;
class Stream;

// Reads a document through a codec, node by node (Next, then the record of
// GetNodeType) or in one push parse. Takes only streams opened exactly for
// synchronous reading.
class DataReader
{
public:
    // Keeps no codec when the stream's mode is not OpenMode::kRead; leaves
    // the codec unopened for an empty stream.
    DataReader(Stream* stream, std::unique_ptr<DataCodec> codec);
    virtual ~DataReader() = default;
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;

    bool IsOpen() const { return open_; }
    // False at the end of the document.
    bool Next();
    // The next Next stays on the node the reader stands on and reports it
    // again: for a reader of one element that stepped onto the node after
    // it, which its caller's loop must still see.
    void HoldNode() { held_ = codec_ != nullptr; }
    int Parse(DataHandler* handler);
    // Why the reading stopped short of the document's end (see
    // DataCodec::GetFailure); empty when it did not, or nothing was read.
    std::string GetFailure() const { return codec_ != nullptr ? codec_->GetFailure() : std::string(); }
    // Whether an element block of the type can be lent rather than copied.
    bool LendsBlock(ValueType type) const { return codec_ != nullptr && codec_->LendsBlock(type); }
    // Closes and destroys the codec's stream; afterwards the reader is only
    // destroyed.
    void Close();

    std::uint32_t GetNodeType() const { return nodeType_; }
    int GetDepth() const { return codec_ != nullptr ? codec_->GetDepth() : 0; }
    // Each null when the reader has no codec. GetName's record also reads
    // the name of any other node.
    const DataDocumentInfo* GetDocumentInfo() const { return codec_ ? &codec_->GetDocumentInfo() : nullptr; }
    DataElementInfo* GetName() const { return codec_ ? &codec_->GetElementInfo() : nullptr; }
    const DataElementData* GetElementData() const { return codec_ ? &codec_->GetElementData() : nullptr; }
    const DataTextInfo* GetText() const { return codec_ ? &codec_->GetTextInfo() : nullptr; }
    const DataValue* GetValue() const { return codec_ ? &codec_->GetValue() : nullptr; }

private:
    bool open_ = false;
    std::unique_ptr<DataCodec> codec_;
    std::uint32_t nodeType_ = DataPullNode::kNone;
    bool held_ = false;
};

#pragma once

#include "core/DataNode.h"
#include "core/DataVisitor.h"

#include <cstdint>

class Stream;

// The root of a document tree. Its direct children are the one header node
// and texts; elements live under the header. Each form of document loads
// and saves itself, saving by walking its own tree as the visitor.
class DataDocument : public DataNode, public DataVisitor
{
public:
    DataDocument() : DataNode(DataNodeType::kDocument) {}

    // 1 on success, 0 on refusal or failure.
    virtual int Load(Stream* stream) = 0;
    virtual int Save(Stream* stream) = 0;

    // Refuses null, documents, elements and a second header node.
    bool AppendChild(DataNode* child);
    bool RemoveChild(DataNode* child);

    bool HasHeader() const { return hasHeader_; }
    // Asks a loader to keep the text form of every attribute value.
    bool GetKeepValueText() const { return keepValueText_; }
    void SetKeepValueText(bool keep) { keepValueText_ = keep; }

protected:
    bool headerRead_ = false;
    // Depth of the last node a saving walk emitted or a loader placed.
    std::int32_t writeDepth_ = 0;

private:
    bool keepValueText_ = false;
    bool hasHeader_ = false;
};

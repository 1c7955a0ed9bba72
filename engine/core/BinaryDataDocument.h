#pragma once

#include "core/DataDocument.h"
#include "core/DataHandler.h"

#include <cstdint>
#include <memory>

class DataElement;
class DataReader;
class DataWriter;
class Stream;

// A document in the chunk form. Loading rebuilds the tree from a push parse
// of the stream, placing each node by its depth; saving walks the tree into
// a writer. The reader or writer of the last load or save stays until the
// next one or the document's end.
class BinaryDataDocument : public DataDocument, public DataHandler
{
public:
    BinaryDataDocument();
    ~BinaryDataDocument() override;

    // 0 for a stream not opened exactly for reading, an empty one, or bytes
    // that do not form a document; nodes read before a failure stay.
    int Load(Stream* stream) override;
    // 0 for a stream not opened exactly for writing. A document without a
    // header is written in the headerless layout, which readers refuse.
    int Save(Stream* stream) override;
    int Visit(DataNode& node, int depth) override;

    // The tree building callbacks; any parser may feed them, so a document
    // in another form can be read into this one.
    int OnDocument(DataDocumentInfo& header, int depth) override;
    int OnElement(DataElementInfo& element, int depth) override;
    int OnElementData(DataElementData& data, int depth) override;
    int OnText(DataTextInfo& text, int depth) override;
    int OnAttribute(DataValue& value, int depth) override;

private:
    // The node a new node at that depth goes under, climbing from the last
    // element placed; null when the depth skips a level.
    DataNode* FindParent(int depth);
    void ReleasePendingBlock();
    void EmitElement(const DataElement& element);

    DataNode* parent_ = nullptr;
    DataElement* lastElement_ = nullptr;
    std::unique_ptr<DataWriter> writer_;
    std::unique_ptr<DataReader> reader_;
    // The block handed to the parser for the element just placed, until
    // the element takes it.
    void* pendingBlock_ = nullptr;
    // Set while the nodes of a dropped element arrive: its attributes are
    // dropped too.
    bool discarding_ = false;
    // The stream of the load in progress; null when another parser feeds
    // the document.
    Stream* loadStream_ = nullptr;
};

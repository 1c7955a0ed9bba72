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
// a writer. The reader of the last load stays until the next one or the
// document's end.
class BinaryDataDocument : public DataDocument, public DataHandler
{
public:
    BinaryDataDocument();
    ~BinaryDataDocument() override;

    // 0 for a stream not opened exactly for reading, an empty one, bytes
    // that do not form a document, a node with no place in the tree or
    // nesting deeper than the tree may go; the document is then left as it
    // was. A document that has a header keeps it and takes nothing from the
    // stream.
    int Load(Stream* stream) override;
    // 0 for a stream not opened exactly for writing, and when the writer
    // refuses any node of the tree; the stream is then left as it was. A
    // document without a header is written in the headerless layout, which
    // readers refuse.
    int Save(Stream* stream) override;
    int Visit(DataNode& node, int depth) override;

    // The tree building callbacks; any parser may feed them, so a document
    // in another form can be read into this one. Once one refuses a node,
    // the rest of that parse is refused too.
    int OnDocument(DataDocumentInfo& header, int depth) override;
    int OnElement(DataElementInfo& element, int depth) override;
    int OnElementData(DataElementData& data, int depth) override;
    int OnText(DataTextInfo& text, int depth) override;
    int OnAttribute(DataValue& value, int depth) override;

private:
    // The node a new node at that depth goes under, climbing from the last
    // element placed; null when the depth skips a level or reaches the
    // document itself.
    DataNode* FindParent(int depth);
    int Refuse();
    void ReleasePendingBlock();
    void EmitElement(const DataElement& element);
    // The writer's result; a refusal marks the save failed.
    int Checked(int result);

    DataNode* parent_ = nullptr;
    DataElement* lastElement_ = nullptr;
    std::unique_ptr<DataWriter> writer_;
    std::unique_ptr<DataReader> reader_;
    // The block handed to the parser for the element just placed, until
    // the element takes it.
    void* pendingBlock_ = nullptr;
    // The stream of the load in progress; null when another parser feeds
    // the document.
    Stream* loadStream_ = nullptr;
    // The header this load added, removed again when the load fails.
    DataNode* loadedHeader_ = nullptr;
    // A node had no place in the tree.
    bool loadFailed_ = false;
    // The document already had a header: what the parse brings is dropped.
    bool ignoringLoad_ = false;
    bool saveFailed_ = false;
};

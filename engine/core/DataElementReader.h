#pragma once

#include "core/DataReader.h"

#include <cstdint>

class DataValue;

// Whether a node or attribute name is the text, byte for byte over the
// whole name, as document readers compare names.
bool DataNameIs(const String& name, const char* text);

// Walks the nodes of one element of a document being pulled: its own
// attributes, its children and their contents. Made while the reader stands
// on the element's start node. Once Next (or Resume) answers false, the
// reader stands on the first node that does not belong to the element (a
// sibling, or the end of its parent), which the caller examines before
// advancing, or the document has ended.
class DataElementReader
{
public:
    explicit DataElementReader(DataReader& reader);

    // Steps to the element's next node.
    bool Next();
    // After a child's reader finished: whether the node it left the reader
    // on still belongs to this element.
    bool Resume(const DataElementReader& child);

    // On an attribute of the element itself.
    bool OnAttribute() const;
    // On the start of a direct child with this name (compared byte for
    // byte).
    bool OnChild(const char* name) const;
    // The current node's name: the attribute's or the child's.
    const String& GetName() const { return reader_.GetName()->GetName(); }
    const DataValue& GetValue() const { return *reader_.GetValue(); }
    DataReader& GetReader() const { return reader_; }
    // False once the document has ended.
    bool HasNode() const { return hasNode_; }

private:
    bool BelongsHere() const;

    DataReader& reader_;
    int depth_;
    bool hasNode_;
};

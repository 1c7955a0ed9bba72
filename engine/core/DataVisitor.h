#pragma once

class DataNode;

// A walk over a document tree (DataNode::Accept) calls Visit once per node.
class DataVisitor
{
public:
    virtual ~DataVisitor() = default;
    virtual int Visit(DataNode& node, int depth) = 0;
};
